// Texts of the files a program names and of projects: the INCLUDE, INCBIN and SID cards, the
// expert project panel with its symbol list, and the assembly files of the expert editor.
// One row per key: [hu, en, es, de, nl].
import { addTranslationRows } from './translations.js';

(function () {
  var rows = {
    // asset cards
    fieldIncBinFile: ['Fájl', 'File', 'Archivo', 'Datei', 'Bestand'],
    incBinNoFile: ['Nincs kiválasztott fájl', 'No file selected', 'Ningún archivo seleccionado', 'Keine Datei ausgewählt',
      'Geen bestand gekozen'],
    incBinBrowse: ['Tallózás...', 'Browse...', 'Examinar...', 'Durchsuchen...', 'Bladeren...'],
    sidFileLabel: ['SID fájl', 'SID file', 'Archivo SID', 'SID-Datei', 'SID-bestand'],
    sidFilePlaceholder: ['Nincs kiválasztott SID fájl', 'No SID file selected', 'Ningún archivo SID seleccionado',
      'Keine SID-Datei ausgewählt', 'Geen SID-bestand gekozen'],
    sidFileBrowse: ['SID fájl tallózása', 'Browse SID file', 'Examinar archivo SID', 'SID-Datei suchen', 'SID-bestand zoeken'],
    fieldIncludeFile: ['Projektfájl', 'Project file', 'Archivo de proyecto', 'Projektdatei', 'Projectbestand'],
    includeNoFile: ['Nincs kiválasztott fájl', 'No file selected', 'Ningún archivo seleccionado', 'Keine Datei ausgewählt',
      'Geen bestand gekozen'],
    includeBrowse: ['Tallózás', 'Browse', 'Examinar', 'Durchsuchen', 'Bladeren'],
    sidCustomAddress: ['Betöltési cím (felülírás)', 'Load address (override)', 'Dirección de carga (sustituir)',
      'Ladeadresse (überschreiben)', 'Laadadres (overschrijven)'],
    sidCustomAddressPlaceholder: ['pl. C000 (üres = a SID fejlécéből)', 'e.g. C000 (empty = from SID header)',
      'p. ej. C000 (vacío = de la cabecera SID)', 'z. B. C000 (leer = aus dem SID-Kopf)', 'bijv. C000 (leeg = uit de SID-header)'],
    loadAddressOptional: ['Betöltési cím (nem kötelező)', 'Load address (optional)', 'Dirección de carga (opcional)',
      'Ladeadresse (optional)', 'Laadadres (optioneel)'],
    eGC000: ['pl. C000', 'e.g. C000', 'p. ej. C000', 'z. B. C000', 'bijv. C000'],
    sidRelocated: ['(áthelyezve)', '(relocated)', '(reubicado)', '(verschoben)', '(verplaatst)'],
    // project panel and symbol list
    projRegions: ['Régiók', 'Regions', 'Regiones', 'Regionen', 'Regio\u2019s'],
    projMacros: ['Makrók', 'Macros', 'Macros', 'Makros', 'Macro\u2019s'],
    projAddFileHint: ['Fájlok hozzáadása a + gombbal', 'Add files with the + button', 'Añade archivos con el botón +',
      'Dateien mit der Schaltfläche + hinzufügen', 'Voeg bestanden toe met de knop +'],
    projOpened: ['Projekt megnyitva', 'Project opened', 'Proyecto abierto', 'Projekt geöffnet', 'Project geopend'],
    projSaved: ['Projekt mentve', 'Project saved', 'Proyecto guardado', 'Projekt gespeichert', 'Project opgeslagen'],
    projSaveError: ['Mentési hiba', 'Save error', 'Error al guardar', 'Fehler beim Speichern', 'Fout bij opslaan'],
    projError: ['Projekt hiba', 'Project error', 'Error de proyecto', 'Projektfehler', 'Projectfout'],
    projOpenFile: ['Megnyitva', 'Opened', 'Abierto', 'Geöffnet', 'Geopend'],
    cannotOpen: ['A fájl nem nyitható meg: {error}', 'Cannot open the file: {error}', 'No se puede abrir el archivo: {error}',
      'Die Datei kann nicht geöffnet werden: {error}', 'Het bestand kan niet worden geopend: {error}'],
    invalidJson: ['Érvénytelen JSON: {error}', 'Invalid JSON: {error}', 'JSON no válido: {error}', 'Ungültiges JSON: {error}',
      'Ongeldige JSON: {error}'],
    notProjectFile: ['{name} nem C64 Brightloom program', '{name} is not a C64 Brightloom program',
      '{name} no es un programa de C64 Brightloom', '{name} ist kein C64-Brightloom-Programm', '{name} is geen C64 Brightloom-programma'],
    // assembly files
    blasmSavedStatus: ['Mentve', 'Saved', 'Guardado', 'Gespeichert', 'Opgeslagen'],
    blasmSaveError: ['Mentési hiba', 'Save error', 'Error al guardar', 'Fehler beim Speichern', 'Fout bij opslaan'],
    blasmLoadedStatus: ['Betöltve', 'Loaded', 'Cargado', 'Geladen', 'Geladen'],
    blasmLoadError: ['Betöltési hiba', 'Load error', 'Error al cargar', 'Fehler beim Laden', 'Fout bij laden'],
    asmReadingProgress: ['{name} beolvasása: {n}%', 'Reading {name}: {n}%', 'Leyendo {name}: {n}%',
      '{name} wird gelesen: {n}%', '{name} lezen: {n}%'],
    asmStillReading: ['Még tart a(z) {name} beolvasása; a következő fájlt utána nyisd meg',
      'Still reading {name}; open the next file once it is done',
      'Todavía se está leyendo {name}; abre el siguiente archivo cuando termine',
      '{name} wird noch gelesen; die nächste Datei bitte danach öffnen',
      '{name} wordt nog gelezen; open het volgende bestand daarna'],
    asmTooLongForEditor: ['{name}: {count} sor, túl hosszú a szövegszerkesztőhöz, ezért blokkokként nyílik meg',
      '{name} has {count} lines, too long for the text editor: it opens as blocks',
      '{name} tiene {count} líneas, demasiado largo para el editor de texto: se abre como bloques',
      '{name} hat {count} Zeilen, zu lang für den Texteditor: die Datei wird als Blöcke geöffnet',
      '{name} heeft {count} regels, te lang voor de teksteditor: het wordt als blokken geopend'],
    expertTooLongForEditor: ['A program {count} sor, túl hosszú a szövegszerkesztőhöz (legfeljebb {max} sor): blokkokként marad',
      'The program has {count} lines, too long for the text editor (at most {max}): it stays as blocks',
      'El programa tiene {count} líneas, demasiado largo para el editor de texto (como máximo {max}): se queda como bloques',
      'Das Programm hat {count} Zeilen, zu lang für den Texteditor (höchstens {max}): es bleibt als Blöcke',
      'Het programma heeft {count} regels, te lang voor de teksteditor (hoogstens {max}): het blijft als blokken'],
  };
  addTranslationRows(rows);
})();
