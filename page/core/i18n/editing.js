// Texts of block-list editing, the memory map and the disassembly view. One row per key:
// [hu, en, es, de, nl].
import { addTranslationRows } from './translations.js';

(function () {
  var rows = {
    expand: ['Kibontás', 'Expand', 'Expandir', 'Ausklappen', 'Uitklappen'],
    collapse: ['Összecsukás', 'Collapse', 'Contraer', 'Einklappen', 'Inklappen'],
    disassemblyWillAppearHere: ['Itt jelenik meg a visszafejtett kód', 'Disassembly will appear here',
      'El desensamblado aparecerá aquí', 'Hier erscheint die Disassemblierung', 'Hier verschijnt de disassemblage'],
    memoryOverlapSingle: ['átfedés található', 'overlap found', 'solapamiento encontrado', 'Überlappung gefunden',
      'overlapping gevonden'],
    memoryOverlapMultiple: ['átfedés található', 'overlaps found', 'solapamientos encontrados', 'Überlappungen gefunden',
      'overlappingen gevonden'],
    memoryOverlapTitle: ['Memória-átfedés', 'Memory overlap', 'Solapamiento de memoria', 'Speicherüberlappung',
      'Geheugenoverlapping'],
    memoryOverlapWarning: ['Figyelem: a területek átfedik egymást!', 'Warning: regions overlap!',
      'Atención: ¡las regiones se solapan!', 'Achtung: Bereiche überlappen sich!', 'Let op: gebieden overlappen!'],
    memoryOverlapBytes: ['bájt átfedés', 'byte overlap', 'bytes solapados', 'Byte Überlappung', 'byte overlapping'],
    memoryOverlapCode: ['Kód', 'Code', 'Código', 'Code', 'Code'],
    memoryOccupied: ['foglalt', 'used', 'en uso', 'belegt', 'gebruikt'],
    memorySegmentStatusFree: ['Szabad RAM', 'Free RAM', 'RAM libre', 'Freier RAM', 'Vrij RAM'],
    memoryUsedRange: ['Foglalt tartomány', 'Used range', 'Rango usado', 'Belegter Bereich', 'Gebruikt bereik'],
    memoryFreeInSegment: ['Szabad ebben a RAM-szakaszban', 'Free in this RAM segment', 'Libre en este segmento de RAM',
      'Frei in diesem RAM-Abschnitt', 'Vrij in dit RAM-segment'],
    memoryNoUsage: ['Ezt a szakaszt nem használja a program.', 'No usage in this segment.', 'Sin uso en este segmento.',
      'Keine Nutzung in diesem Abschnitt.', 'Geen gebruik in dit segment.'],
    memorySensitive: ['A program ebbe az érzékeny tartományba ír.', 'The program overlaps this sensitive range.',
      'El programa se solapa con este rango sensible.', 'Das Programm überlappt diesen empfindlichen Bereich.',
      'Het programma overlapt dit gevoelige bereik.'],
  };
  addTranslationRows(rows);
})();
