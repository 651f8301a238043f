// Texts of the expert text mode: new-program dialog, status line and the assembly export.
// One row per key: [hu, en, es, de, nl].
import { addTranslationRows } from './translations.js';

(function () {
  var rows = {
    newProgramConfirmMsg: ['Új programot hozol létre? A nem mentett változások elvesznek.',
      'Create a new program? Unsaved changes will be lost.', '¿Crear un programa nuevo? Se perderán los cambios no guardados.',
      'Ein neues Programm anlegen? Nicht gespeicherte Änderungen gehen verloren.',
      'Een nieuw programma maken? Niet-opgeslagen wijzigingen gaan verloren.'],
    newProgramConfirmBtn: ['Új program', 'New program', 'Programa nuevo', 'Neues Programm', 'Nieuw programma'],
    cancel: ['Mégse', 'Cancel', 'Cancelar', 'Abbrechen', 'Annuleren'],
    expertBlock1: ['blokk', 'block', 'bloque', 'Block', 'blok'],
    expertBlockN: ['blokk', 'blocks', 'bloques', 'Blöcke', 'blokken'],
    asmCopied: ['ASM vágólapra másolva', 'ASM copied', 'ASM copiado', 'ASM kopiert', 'ASM gekopieerd'],
    copyFailed: ['A másolás sikertelen', 'Copy failed', 'Error al copiar', 'Kopieren fehlgeschlagen', 'Kopiëren mislukt'],
    remoteMemoryData: ['Távoli memóriaadatok', 'Remote memory data', 'Datos de memoria remota', 'Entfernte Speicherdaten',
      'Externe geheugengegevens'],
  };
  addTranslationRows(rows);
})();
