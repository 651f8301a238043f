// Texts of the assembly listing view. One row per key: [hu, en, es, de, nl].
import { addTranslationRows } from './translations.js';

(function () {
  addTranslationRows({
    theC64AssemblySourceWillAppearHere: ['Itt jelenik meg a C64 assembly forrás', 'The C64 assembly source will appear here',
      'Aquí aparecerá el código fuente ensamblador del C64', 'Hier erscheint der C64-Assemblerquelltext', 'Hier verschijnt de C64-assemblybroncode'],
    warningLabel: ['FIGYELEM', 'WARNING', 'AVISO', 'WARNUNG', 'WAARSCHUWING'],
    noFileLoaded: ['nincs betöltött fájl', 'no file loaded', 'ningún archivo cargado', 'keine Datei geladen', 'geen bestand geladen'],
    noBlocksLoaded: ['nincs betöltött blokk', 'no blocks loaded', 'ningún bloque cargado', 'keine Blöcke geladen', 'geen blokken geladen'],
    includeBlocksCount: ['blokk', 'blocks', 'bloques', 'Blöcke', 'blokken'],
    includeBlockCount: ['blokk', 'block', 'bloque', 'Block', 'blok'],
  });
})();
