// Texts of Quendel files, builds and runs: the status bar and the progress dialog.
// One row per key: [hu, en, es, de, nl].
(function () {
  var rows = {
    qdBuildSuccessful: ['Sikeres fordítás', 'Build successful', 'Compilación correcta', 'Build erfolgreich', 'Build geslaagd'],
    qdBuildProgress: ['Quendel forrás fordítása…', 'Compiling Quendel source…', 'Compilando el código Quendel…',
      'Quendel-Quelltext wird kompiliert…', 'Quendel-broncode compileren…'],
    qdBuildProgressDone: ['A Quendel fordítás elkészült.', 'Quendel build completed.', 'Compilación de Quendel terminada.',
      'Quendel-Build abgeschlossen.', 'Quendel-build voltooid.'],
    qdRunProgress: ['Quendel fordítása és futtatása…', 'Compiling and running Quendel…', 'Compilando y ejecutando Quendel…',
      'Quendel wird kompiliert und gestartet…', 'Quendel compileren en uitvoeren…'],
    qdRunProgressDone: ['A Quendel program elindult.', 'Quendel program started.', 'Programa Quendel iniciado.',
      'Quendel-Programm gestartet.', 'Quendel-programma gestart.'],
    qdLoaded: ['Betöltve', 'Loaded', 'Cargado', 'Geladen', 'Geladen'],
    qdSaved: ['Mentve ✓', 'Saved ✓', 'Guardado ✓', 'Gespeichert ✓', 'Opgeslagen ✓'],
  };
  addTranslationRows(rows);
})();
