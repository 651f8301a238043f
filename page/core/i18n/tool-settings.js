// Texts of the outside-tool settings: the path fields, their status notes and the working-folder
// displays. One row per key: [hu, en, es, de, nl].
import { addTranslationRows } from './translations.js';

(function () {
  var rows = {
    viceNotConfigured: ['A VICE nincs beállítva', 'VICE not configured', 'VICE no configurado', 'VICE nicht eingerichtet',
      'VICE niet ingesteld'],
    exomizerNotConfigured: ['Az Exomizer nincs beállítva', 'Exomizer not configured', 'Exomizer no configurado',
      'Exomizer nicht eingerichtet', 'Exomizer niet ingesteld'],
    exomizerStatusReady: ['Az Exomizer kész: {path}', 'Exomizer ready: {path}', 'Exomizer listo: {path}',
      'Exomizer bereit: {path}', 'Exomizer gereed: {path}'],
    exomizerStatusPending: ['Válaszd ki az Exomizer futtatható fájlt.', 'Choose the Exomizer executable.',
      'Elige el ejecutable de Exomizer.', 'Wähle die ausführbare Exomizer-Datei.', 'Kies het Exomizer-programma.'],
    debuggerStatusReady: ['A RetroDebugger kész: {path}', 'RetroDebugger ready: {path}', 'RetroDebugger listo: {path}',
      'RetroDebugger bereit: {path}', 'RetroDebugger gereed: {path}'],
    debuggerStatusPending: ['Válaszd ki a RetroDebugger futtatható fájlt.', 'Choose the RetroDebugger executable.',
      'Elige el ejecutable de RetroDebugger.', 'Wähle die ausführbare RetroDebugger-Datei.',
      'Kies het RetroDebugger-programma.'],
    workingFolderStatusLabel: ['Munkamappa', 'Working folder', 'Carpeta de trabajo', 'Arbeitsordner', 'Werkmap'],
    workingFolderStatusPending: ['Nincs munkamappa beállítva.', 'Working folder is not set.',
      'No hay carpeta de trabajo.', 'Kein Arbeitsordner festgelegt.', 'Er is geen werkmap ingesteld.'],
    viceSelectionIsOnlyAvailableInTheElectro: ['A VICE kiválasztása csak az asztali alkalmazásban érhető el.',
      'Choosing VICE is only available in the desktop app.', 'Elegir VICE solo es posible en la aplicación de escritorio.',
      'VICE kann nur in der Desktop-App ausgewählt werden.', 'VICE kiezen kan alleen in de desktop-app.'],
    exomizerSelectionIsOnlyAvailableInTheDes: ['Az Exomizer kiválasztása csak az asztali alkalmazásban érhető el.',
      'Exomizer selection is only available in the desktop app.',
      'Elegir Exomizer solo es posible en la aplicación de escritorio.',
      'Exomizer kann nur in der Desktop-App ausgewählt werden.', 'Exomizer kiezen kan alleen in de desktop-app.'],
    qdWorkingFolderRestartRequired: ['Indítsd újra az alkalmazást a QD munkamappa-választó betöltéséhez',
      'Restart the application to load the QD working-folder selector',
      'Reinicia la aplicación para cargar el selector de carpeta de trabajo QD',
      'Starte die Anwendung neu, um die QD-Arbeitsordnerauswahl zu laden',
      'Start de toepassing opnieuw om de QD-werkmapkiezer te laden'],
    qdWorkingFolderFailed: ['Nem sikerült kiválasztani a Quendel munkamappát', 'Failed to choose the Quendel working folder',
      'No se pudo elegir la carpeta de trabajo de Quendel', 'Der Quendel-Arbeitsordner konnte nicht gewählt werden',
      'Kiezen van de Quendel-werkmap is mislukt'],
  };
  addTranslationRows(rows);
})();
