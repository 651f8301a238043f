// Translation tables of the page: one object per UI language. Each feature's file adds its own
// keys for all five languages with addTranslationRows (below) or Object.assign(translations.<lang>, ...).
var translations = { hu: {}, en: {}, es: {}, de: {}, nl: {} };

// Adds a feature's texts given as rows: key -> [hu, en, es, de, nl].
function addTranslationRows(rows) {
  ['hu', 'en', 'es', 'de', 'nl'].forEach(function (lang, i) {
    Object.keys(rows).forEach(function (key) { translations[lang][key] = rows[key][i]; });
  });
}

export { translations, addTranslationRows };
