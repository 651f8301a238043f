// Translation tables of the page: one object per UI language. Each feature's file adds its own
// keys with Object.assign(translations.<lang>, {...}) for all five languages.
var translations = { hu: {}, en: {}, es: {}, de: {}, nl: {} };
