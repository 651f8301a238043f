// Texts of the question before the application exits with unsaved work, and of controls that are
// not available yet. One row per key: [hu, en, es, de, nl].
import { addTranslationRows } from './translations.js';

(function () {
  addTranslationRows({
    exitUnsavedTitle: ['Nem mentett változások', 'Unsaved changes', 'Cambios sin guardar', 'Ungespeicherte Änderungen',
      'Niet-opgeslagen wijzigingen'],
    exitUnsavedOne: ['A(z) "{name}" fül nincs mentve. Mented kilépés előtt?', 'The tab "{name}" is not saved. Save it before exiting?',
      'La pestaña "{name}" no está guardada. ¿Guardarla antes de salir?',
      'Der Tab "{name}" ist nicht gespeichert. Vor dem Beenden speichern?',
      'Het tabblad "{name}" is niet opgeslagen. Opslaan voor het afsluiten?'],
    exitUnsavedMany: ['{count} fül nincs mentve. Mented őket kilépés előtt?', '{count} tabs are not saved. Save them before exiting?',
      '{count} pestañas no están guardadas. ¿Guardarlas antes de salir?',
      '{count} Tabs sind nicht gespeichert. Vor dem Beenden speichern?',
      '{count} tabbladen zijn niet opgeslagen. Opslaan voor het afsluiten?'],
    exitSave: ['Mentés', 'Save', 'Guardar', 'Speichern', 'Opslaan'],
    exitDiscard: ['Elvetés', 'Discard', 'Descartar', 'Verwerfen', 'Verwerpen'],
    exitCancel: ['Mégse', 'Cancel', 'Cancelar', 'Abbrechen', 'Annuleren'],
    notYetAvailable: ['Ez a funkció még nem érhető el.', 'This feature is not available yet.',
      'Esta función aún no está disponible.', 'Diese Funktion ist noch nicht verfügbar.',
      'Deze functie is nog niet beschikbaar.'],
  });
})();
