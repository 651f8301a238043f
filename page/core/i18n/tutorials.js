// Texts of the tutorial dialog, the guided tour and the knowledge base.
// One row per key: [hu, en, es, de, nl].
import { addTranslationRows } from './translations.js';

(function () {
  var rows = {
    tutorialDialogTitle: ['Oktatóanyagok', 'Tutorials', 'Tutoriales', 'Tutorials', 'Tutorials'],
    tutorialSelectHint: ['Válassz egy leckét a listából', 'Select a lesson from the list', 'Elige una lección de la lista',
      'Wähle eine Lektion aus der Liste', 'Kies een les uit de lijst'],
    tutorialMarkDone: ['Megjelölés befejezettként', 'Mark as Completed', 'Marcar como completada', 'Als erledigt markieren',
      'Markeren als voltooid'],
    tutorialMarkDoneCompleted: ['Kész', 'Done', 'Hecho', 'Erledigt', 'Klaar'],
    tutorialLoadSample: ['Mintaprogram betöltése', 'Load Sample Program', 'Cargar programa de ejemplo',
      'Beispielprogramm laden', 'Voorbeeldprogramma laden'],
    tutorialStartTour: ['Interaktív bemutató indítása', 'Start Interactive Tour', 'Iniciar recorrido interactivo',
      'Interaktive Tour starten', 'Interactieve rondleiding starten'],
    tourNext: ['Tovább >', 'Next >', 'Siguiente >', 'Weiter >', 'Volgende >'],
    tourPrev: ['< Vissza', '< Prev', '< Anterior', '< Zurück', '< Vorige'],
    tourSkip: ['Kihagyás', 'Skip', 'Omitir', 'Überspringen', 'Overslaan'],
    tourFinish: ['Befejezés', 'Finish', 'Terminar', 'Fertig', 'Voltooien'],
    knowledgeBaseSubtitle: ['6502 és C64 referencia linkek', '6502 & C64 reference links', 'Enlaces de referencia de 6502 y C64',
      '6502- und C64-Referenzlinks', '6502- en C64-referentielinks'],
  };
  addTranslationRows(rows);
})();
