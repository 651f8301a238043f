// Texts of the expert editor's views: the breakpoints button, the formatter's messages and the
// build-info dialog.
// One row per key: [hu, en, es, de, nl].
import { addTranslationRows } from './translations.js';

(function () {
  var rows = {
    alreadyFormatted: ['Már formázva', 'Already formatted', 'Ya formateado', 'Bereits formatiert', 'Al opgemaakt'],
    expertBreakpoints: ['Töréspontok', 'Breakpoints', 'Puntos de interrupción', 'Haltepunkte', 'Breekpunten'],
    formatted: ['Formázva', 'Formatted', 'Formateado', 'Formatiert', 'Opgemaakt'],
    buildInfoTitle: ['Fordítási infó', 'Build info', 'Información de compilación', 'Build-Info', 'Build-info'],
    buildInfoOrigin: ['Kezdőcím', 'Origin', 'Origen', 'Startadresse', 'Beginadres'],
    buildInfoEnd: ['Végcím', 'End address', 'Dirección final', 'Endadresse', 'Eindadres'],
    buildInfoSize: ['Méret', 'Size', 'Tamaño', 'Größe', 'Grootte'],
    buildInfoErrors: ['Hibák', 'Errors', 'Errores', 'Fehler', 'Fouten'],
    buildInfoLabels: ['Címkék', 'Labels', 'Etiquetas', 'Labels', 'Labels'],
    buildInfoConsts: ['Konstansok', 'Constants', 'Constantes', 'Konstanten', 'Constanten'],
    buildInfoMacros: ['Makrók', 'Macros', 'Macros', 'Makros', "Macro's"],
    buildInfoNoErrors: ['Nincs hiba', 'No errors', 'Sin errores', 'Keine Fehler', 'Geen fouten'],
    qdBuildInfoBuildFirst: ['Előbb fordítsd le a Quendel programot.', 'Build the Quendel program first.',
      'Compila primero el programa Quendel.', 'Erst das Quendel-Programm bauen.', 'Bouw eerst het Quendel-programma.'],
    qdBuildInfoSummary: ['Quendel fordítás', 'Quendel build', 'Compilación Quendel', 'Quendel-Build', 'Quendel-build'],
    qdBuildInfoPrgSize: ['PRG méret', 'PRG size', 'Tamaño del PRG', 'PRG-Größe', 'PRG-grootte'],
    qdBuildInfoVariables: ['Változók', 'Variables', 'Variables', 'Variablen', 'Variabelen'],
    qdBuildInfoArrays: ['Tömbök', 'Arrays', 'Arreglos', 'Arrays', 'Arrays'],
    qdBuildInfoSubroutines: ['Szubrutinok', 'Subroutines', 'Subrutinas', 'Unterprogramme', 'Subroutines'],
  };
  addTranslationRows(rows);
})();
