// The tutorial data: lesson categories and the sixteen lessons with their steps, in five languages.
// Texts are written here as "hu|en|es|de|nl" and expanded into the fields titleHu ... descNl that
// the tutorial dialog and the guided tour read. Tour steps name their target (a CSS selector, or
// null for a centred card), whether the main menu must be open, a delay before placing, and an
// action run when the step shows; interactive steps name the event that advances them.

export var TUTORIAL_DATA = (function () {
  var SUFFIXES = ['Hu', 'En', 'Es', 'De', 'Nl'];

  function put(record, field, text) {
    var parts = text.split('|');
    if (parts.length !== 5) throw new Error('tutorial text needs five languages: ' + text.slice(0, 60));
    SUFFIXES.forEach(function (suffix, i) { record[field + suffix] = parts[i]; });
    return record;
  }

  function step(title, desc, extra) {
    var s = put(put({}, 'title', title), 'desc', desc);
    Object.keys(extra || {}).forEach(function (key) { s[key] = extra[key]; });
    return s;
  }

  function lesson(id, category, type, difficulty, title, desc, steps, interactive) {
    var l = { id: id, category: category, type: type };
    if (interactive) l.interactive = true;
    l.difficulty = difficulty;
    put(put(l, 'title', title), 'desc', desc);
    l.steps = steps;
    return l;
  }

  // Interactive steps: select a mnemonic, type an operand, press Add.
  function pick(mnemonic, action) {
    return step(
      mnemonic + ' kiválasztása|Select ' + mnemonic + '|Elige ' + mnemonic + '|' + mnemonic + ' wählen|Kies ' + mnemonic,
      'Válaszd ki a(z) ' + mnemonic + ' elemet a Mnemonik listában.|Choose ' + mnemonic + ' in the Mnemonic list.|' +
        'Elige ' + mnemonic + ' en la lista Mnemónico.|Wähle ' + mnemonic + ' in der Mnemonic-Liste.|' +
        'Kies ' + mnemonic + ' in de lijst Mnemonic.',
      { target: '#mnemonic-select', onEnterActionId: action, advanceOnTargetChange: true, targetValue: mnemonic });
  }

  function type(value, why) {
    return step(
      'Operandus: ' + value + '|Operand: ' + value + '|Operando: ' + value + '|Operand: ' + value + '|Operand: ' + value,
      'Írd be az operandus mezőbe: ' + value + '\n' + why[0] + '|Type into the operand field: ' + value + '\n' + why[1] + '|' +
        'Escribe en el campo de operando: ' + value + '\n' + why[2] + '|Tippe in das Operandenfeld: ' + value + '\n' + why[3] + '|' +
        'Typ in het operandveld: ' + value + '\n' + why[4],
      { target: '#operand-input', advanceOnTargetInput: true, targetValue: value });
  }

  function add() {
    return step('Hozzáadás|Add it|Añádelo|Hinzufügen|Toevoegen',
      'Kattints a "Kiválasztott blokk hozzáadása" gombra: a blokk a program végére kerül.|' +
        'Click "Add selected block": the block goes to the end of the program.|' +
        'Pulsa "Añadir el bloque seleccionado": el bloque se añade al final del programa.|' +
        'Klicke auf "Ausgewählten Block hinzufügen": der Block kommt ans Ende des Programms.|' +
        'Klik op "Geselecteerd blok toevoegen": het blok komt aan het eind van het programma.',
      { target: '#add-selected', advanceOnTargetClick: true });
  }

  var guidedFirstText = [
    step('Első szöveges programod|Your first text program|Tu primer programa de texto|Dein erstes Textprogramm|Je eerste tekstprogramma',
      'Blokkról blokkra felépítünk egy programot: fekete keret és háttér, képernyőtörlés, két szöveg, visszatérés.\nMinden lépés magától továbblép, ha elvégezted.|' +
      'Block by block you build a program: black border and background, a cleared screen, two texts, and a return.\nEach step moves on by itself once you have done it.|' +
      'Bloque a bloque construirás un programa: borde y fondo negros, pantalla borrada, dos textos y un retorno.\nCada paso avanza solo cuando lo hayas hecho.|' +
      'Block für Block baust du ein Programm: schwarzer Rahmen und Hintergrund, leerer Bildschirm, zwei Texte und ein Rücksprung.\nJeder Schritt geht von selbst weiter, sobald du ihn erledigt hast.|' +
      'Blok voor blok bouw je een programma: zwarte rand en achtergrond, een leeg scherm, twee teksten en een terugkeer.\nElke stap gaat vanzelf verder zodra je hem gedaan hebt.',
      { target: null, onEnterActionId: 'prepare-guided-color-text' }),
    pick('SEI', 'prep-sei'), add(),
    pick('LDA', 'prep-lda-black'),
    type('00', ['A 0 a fekete szín kódja.', '0 is the colour code of black.', '0 es el código del color negro.',
      '0 ist der Farbcode für Schwarz.', '0 is de kleurcode van zwart.']),
    add(),
    pick('STA', 'prep-sta-border'),
    type('D020', ['$D020 a keret színregisztere.', '$D020 is the border colour register.', '$D020 es el registro de color del borde.',
      '$D020 ist das Rahmenfarbregister.', '$D020 is het randkleurregister.']),
    add(),
    pick('STA', 'prep-sta-background'),
    type('D021', ['$D021 a háttér színregisztere.', '$D021 is the background colour register.', '$D021 es el registro de color del fondo.',
      '$D021 ist das Hintergrundfarbregister.', '$D021 is het achtergrondkleurregister.']),
    add(),
    pick('JSR', 'prep-jsr-clearscreen'),
    type('E544', ['$E544 a KERNAL képernyőtörlő rutinja.', '$E544 is the KERNAL routine that clears the screen.',
      '$E544 es la rutina del KERNAL que borra la pantalla.', '$E544 ist die KERNAL-Routine, die den Bildschirm löscht.',
      '$E544 is de KERNAL-routine die het scherm wist.']),
    add(),
    pick('TEXT', 'prep-text-hello-c64'),
    type('hello c64', ['Pontosan így, kisbetűkkel.', 'Exactly like this, in lower case.', 'Exactamente así, en minúsculas.',
      'Genau so, in Kleinbuchstaben.', 'Precies zo, in kleine letters.']),
    add(),
    pick('TEXT', 'prep-text-brightloom'),
    type('brightloom', ['A második sor szövege.', 'The text of the second line.', 'El texto de la segunda línea.',
      'Der Text der zweiten Zeile.', 'De tekst van de tweede regel.']),
    add(),
    pick('RTS', 'prep-rts-block'), add(),
    step('Az első szöveg kinyitása|Open the first text|Abre el primer texto|Den ersten Text öffnen|Open de eerste tekst',
      'Kattints a HELLO C64 blokk nyitó gombjára.|Click the expand toggle of the HELLO C64 block.|' +
      'Pulsa el botón de despliegue del bloque HELLO C64.|Klicke auf den Aufklappschalter des Blocks HELLO C64.|' +
      'Klik op de uitklapknop van het blok HELLO C64.',
      { target: '[data-index="6"] .collapse-toggle', advanceOnTargetClick: true }),
    step('Hely: X 12, Y 8|Position: X 12, Y 8|Posición: X 12, Y 8|Position: X 12, Y 8|Positie: X 12, Y 8',
      'Állítsd az X oszlopot 12-re, az Y sort 8-ra, majd nyomd meg a Tovább gombot.|Set column X to 12 and row Y to 8, then press Next.|' +
      'Pon la columna X en 12 y la fila Y en 8, y pulsa Siguiente.|Setze Spalte X auf 12 und Zeile Y auf 8, dann drücke Weiter.|' +
      'Zet kolom X op 12 en rij Y op 8 en druk dan op Volgende.',
      { target: '[data-index="6"] .macro-grid' }),
    step('A második szöveg kinyitása|Open the second text|Abre el segundo texto|Den zweiten Text öffnen|Open de tweede tekst',
      'Kattints a BRIGHTLOOM blokk nyitó gombjára.|Click the expand toggle of the BRIGHTLOOM block.|' +
      'Pulsa el botón de despliegue del bloque BRIGHTLOOM.|Klicke auf den Aufklappschalter des Blocks BRIGHTLOOM.|' +
      'Klik op de uitklapknop van het blok BRIGHTLOOM.',
      { target: '[data-index="7"] .collapse-toggle', advanceOnTargetClick: true }),
    step('Hely: X 8, Y 10|Position: X 8, Y 10|Posición: X 8, Y 10|Position: X 8, Y 10|Positie: X 8, Y 10',
      'Állítsd az X oszlopot 8-ra, az Y sort 10-re, majd nyomd meg a Tovább gombot.|Set column X to 8 and row Y to 10, then press Next.|' +
      'Pon la columna X en 8 y la fila Y en 10, y pulsa Siguiente.|Setze Spalte X auf 8 und Zeile Y auf 10, dann drücke Weiter.|' +
      'Zet kolom X op 8 en rij Y op 10 en druk dan op Volgende.',
      { target: '[data-index="7"] .macro-grid' }),
    step('Futtatás|Run it|Ejecútalo|Ausführen|Uitvoeren',
      'Kész a program! A Futtatás gomb elindítja a VICE emulátorban.|Your program is ready! The Run button starts it in the VICE emulator.|' +
      '¡Tu programa está listo! El botón Ejecutar lo inicia en el emulador VICE.|Dein Programm ist fertig! Der Ausführen-Knopf startet es im VICE-Emulator.|' +
      'Je programma is klaar! De knop Uitvoeren start het in de VICE-emulator.',
      { target: '#run-emulator' }),
  ];

  var appTour = [
    step('Üdv a C64 Brightloomban!|Welcome to C64 Brightloom!|¡Bienvenido a C64 Brightloom!|Willkommen bei C64 Brightloom!|Welkom bij C64 Brightloom!',
      'Ez a bemutató végigvezet a főablakon.|This tour walks you through the main window.|Este recorrido te muestra la ventana principal.|' +
      'Diese Tour führt dich durch das Hauptfenster.|Deze rondleiding laat je het hoofdvenster zien.', { target: null }),
    step('Paletta|Palette|Paleta|Palette|Palet',
      'Innen választod ki az utasításokat és makrókat.|Here you choose instructions and macros.|Aquí eliges instrucciones y macros.|' +
      'Hier wählst du Befehle und Makros.|Hier kies je instructies en macro\'s.', { target: '.palette-panel' }),
    step('Kategória|Category|Categoría|Kategorie|Categorie',
      'Az utasítások csoportjai: adatmozgatás, aritmetika, ugrások, makrók...|Groups of instructions: data moves, arithmetic, jumps, macros...|' +
      'Grupos de instrucciones: movimiento de datos, aritmética, saltos, macros...|Befehlsgruppen: Datentransfer, Arithmetik, Sprünge, Makros...|' +
      'Groepen instructies: gegevens verplaatsen, rekenen, sprongen, macro\'s...', { target: '#category-select' }),
    step('Mnemonik|Mnemonic|Mnemónico|Mnemonic|Mnemonic',
      'A kategória utasításai; alatta a címzési mód és az operandus.|The instructions of the category; below them the addressing mode and operand.|' +
      'Las instrucciones de la categoría; debajo, el modo de direccionamiento y el operando.|Die Befehle der Kategorie; darunter Adressierungsart und Operand.|' +
      'De instructies van de categorie; daaronder de adresseermodus en de operand.', { target: '#mnemonic-select' }),
    step('Blokklista|Block list|Lista de bloques|Blockliste|Blokkenlijst',
      'Húzz egy elemet innen a programba.|Drag an item from here into the program.|Arrastra un elemento de aquí al programa.|' +
      'Ziehe ein Element von hier ins Programm.|Sleep een element van hier naar het programma.', { target: '#palette-list' }),
    step('Program|Program|Programa|Programm|Programma',
      'A program blokkjai kártyákon: szerkesztheted, mozgathatod, másolhatod őket.|Your program\'s blocks on cards: edit, move and copy them.|' +
      'Los bloques de tu programa en tarjetas: edítalos, muévelos y cópialos.|Die Blöcke deines Programms auf Karten: bearbeiten, verschieben, kopieren.|' +
      'De blokken van je programma op kaarten: bewerk, verplaats en kopieer ze.', { target: '.program-panel' }),
    step('Assembly kimenet|Assembly output|Salida de ensamblador|Assembler-Ausgabe|Assembly-uitvoer',
      'A lefordított kód címekkel és bájtokkal.|The assembled code with addresses and bytes.|El código ensamblado con direcciones y bytes.|' +
      'Der assemblierte Code mit Adressen und Bytes.|De geassembleerde code met adressen en bytes.', { target: '.output-panel' }),
    step('Mintaprogramok|Sample programs|Programas de ejemplo|Beispielprogramme|Voorbeeldprogramma\'s',
      'A menüben 36 mintaprogram közül tölthetsz be.|In the menu you can load one of 36 sample programs.|En el menú puedes cargar uno de 36 programas de ejemplo.|' +
      'Im Menü lädst du eines von 36 Beispielprogrammen.|In het menu laad je een van de 36 voorbeeldprogramma\'s.',
      { target: '#sample-programs-group', openMenu: true }),
    step('Futtatás|Run|Ejecutar|Ausführen|Uitvoeren',
      'Ez a gomb lefordítja és elindítja a programot.|This button assembles and starts your program.|Este botón ensambla e inicia tu programa.|' +
      'Dieser Knopf assembliert und startet dein Programm.|Deze knop assembleert en start je programma.', { target: '#run-emulator' }),
  ];

  var setupTour = [
    step('Emulátorok beállítása|Setting up emulators|Configurar emuladores|Emulatoren einrichten|Emulators instellen',
      'A futtatáshoz a VICE, a hibakereséshez a RetroDebugger útvonala kell.|Running needs the path of VICE, debugging that of RetroDebugger.|' +
      'Para ejecutar hace falta la ruta de VICE; para depurar, la de RetroDebugger.|Zum Ausführen braucht es den Pfad von VICE, zum Debuggen den von RetroDebugger.|' +
      'Om uit te voeren is het pad van VICE nodig, om te debuggen dat van RetroDebugger.', { target: null }),
    step('Menü|Menu|Menú|Menü|Menu',
      'A beállítások a főmenüben vannak.|The settings are in the main menu.|Los ajustes están en el menú principal.|' +
      'Die Einstellungen sind im Hauptmenü.|De instellingen staan in het hoofdmenu.', { target: '.control-menu-trigger' }),
    step('Beállítások|Settings|Ajustes|Einstellungen|Instellingen',
      'Ez a menüpont nyitja meg a beállításokat.|This item opens the settings.|Esta opción abre los ajustes.|' +
      'Dieser Eintrag öffnet die Einstellungen.|Dit item opent de instellingen.', { target: '#hardware-settings-btn', openMenu: true }),
    step('VICE kiválasztása|Choose VICE|Elegir VICE|VICE wählen|VICE kiezen',
      'Ezzel a gombbal keresd meg az x64sc programot.|Use this button to find the x64sc program.|Usa este botón para buscar el programa x64sc.|' +
      'Mit diesem Knopf suchst du das Programm x64sc.|Zoek met deze knop het programma x64sc.',
      { target: '#choose-vice', onEnterActionId: 'open-settings-dialog', positionDelay: 300 }),
    step('VICE útvonal|VICE path|Ruta de VICE|VICE-Pfad|VICE-pad',
      'Itt látod a kiválasztott útvonalat.|The chosen path shows here.|Aquí se ve la ruta elegida.|Hier steht der gewählte Pfad.|' +
      'Hier staat het gekozen pad.', { target: '#vice-path' }),
    step('RetroDebugger kiválasztása|Choose RetroDebugger|Elegir RetroDebugger|RetroDebugger wählen|RetroDebugger kiezen',
      'A hibakereső programja ugyanígy állítható be.|The debugger is set up the same way.|El depurador se configura de la misma forma.|' +
      'Der Debugger wird genauso eingerichtet.|De debugger stel je op dezelfde manier in.', { target: '#choose-debugger' }),
    step('RetroDebugger útvonal|RetroDebugger path|Ruta de RetroDebugger|RetroDebugger-Pfad|RetroDebugger-pad',
      'Itt látod a hibakereső útvonalát.|The debugger\'s path shows here.|Aquí se ve la ruta del depurador.|Hier steht der Pfad des Debuggers.|' +
      'Hier staat het pad van de debugger.', { target: '#debugger-path' }),
    step('Kész|All set|Listo|Fertig|Klaar',
      'Most már futtathatod és debuggolhatod a programjaidat.|Now you can run and debug your programs.|Ahora puedes ejecutar y depurar tus programas.|' +
      'Jetzt kannst du deine Programme ausführen und debuggen.|Nu kun je je programma\'s uitvoeren en debuggen.',
      { target: null, centerCard: true, onEnterActionId: 'close-settings-dialog' }),
  ];

  // Plain lessons: [title, desc, sample id or ''] per step.
  function plain(rows) {
    return rows.map(function (r) { return step(r[0], r[1], r[2] ? { loadSample: r[2] } : {}); });
  }

  return {
    categories: [
      { id: 'featured', labelHu: 'Kiemelt', labelEn: 'Featured', labelEs: 'Destacados', labelDe: 'Empfohlen', labelNl: 'Uitgelicht' },
      { id: 'tour', labelHu: 'Bemutató', labelEn: 'Tour', labelEs: 'Recorrido', labelDe: 'Tour', labelNl: 'Rondleiding' },
      { id: 'basics', labelHu: 'Kezdőknek', labelEn: 'Beginners', labelEs: 'Principiantes', labelDe: 'Einsteiger', labelNl: 'Beginners' },
      { id: 'fundamentals', labelHu: 'Alapok', labelEn: 'Fundamentals', labelEs: 'Fundamentos', labelDe: 'Grundlagen', labelNl: 'Basis' },
      { id: 'advanced', labelHu: 'Haladó', labelEn: 'Advanced', labelEs: 'Avanzado', labelDe: 'Fortgeschritten', labelNl: 'Gevorderd' },
    ],
    lessons: [
      lesson('guided-first-text', 'basics', 'lesson', 0,
        'Építsd meg: első szöveges programod|Build: Your First Text Program|Construye: tu primer programa de texto|Bau: dein erstes Textprogramm|Bouw: je eerste tekstprogramma',
        'Interaktív lecke: a palettából blokkról blokkra összerakod a programot, elhelyezed a szövegeket és lefuttatod.|' +
        'Interactive lesson: build the program block by block from the palette, place the texts and run it.|' +
        'Lección interactiva: construye el programa bloque a bloque desde la paleta, coloca los textos y ejecútalo.|' +
        'Interaktive Lektion: baue das Programm Block für Block aus der Palette, platziere die Texte und starte es.|' +
        'Interactieve les: bouw het programma blok voor blok uit het palet, plaats de teksten en voer het uit.',
        guidedFirstText, true),
      lesson('app-tour', 'tour', 'tour', 0,
        'A főablak bemutatása|Tour of the main window|Recorrido por la ventana principal|Tour durch das Hauptfenster|Rondleiding door het hoofdvenster',
        'Paletta, program, kimenet, mintaprogramok és a Futtatás gomb.|Palette, program, output, sample programs and the Run button.|' +
        'Paleta, programa, salida, programas de ejemplo y el botón Ejecutar.|Palette, Programm, Ausgabe, Beispielprogramme und der Ausführen-Knopf.|' +
        'Palet, programma, uitvoer, voorbeeldprogramma\'s en de knop Uitvoeren.', appTour),
      lesson('setup-emulators-tour', 'tour', 'tour', 0,
        'Emulátorok beállítása|Setting up emulators|Configurar emuladores|Emulatoren einrichten|Emulators instellen',
        'A VICE és a RetroDebugger útvonalának megadása.|Setting the paths of VICE and RetroDebugger.|Indicar las rutas de VICE y RetroDebugger.|' +
        'Die Pfade von VICE und RetroDebugger festlegen.|De paden van VICE en RetroDebugger instellen.', setupTour),
      lesson('first-program', 'basics', 'lesson', 1,
        'Az első programod|Your first program|Tu primer programa|Dein erstes Programm|Je eerste programma',
        'Memória, LDA és STA: színek a képernyőn.|Memory, LDA and STA: colours on the screen.|Memoria, LDA y STA: colores en pantalla.|' +
        'Speicher, LDA und STA: Farben auf dem Bildschirm.|Geheugen, LDA en STA: kleuren op het scherm.',
        plain([
          ['A memóriatérkép|The memory map|El mapa de memoria|Die Speicherkarte|De geheugenkaart',
            'A C64 64 KB memóriája címekből áll ($0000-$FFFF).\nA programok általában $0801-től kezdődnek; $D020 a keret, $D021 a háttér színe.|' +
            'The C64\'s 64 KB of memory is a row of addresses ($0000-$FFFF).\nPrograms usually start at $0801; $D020 holds the border colour, $D021 the background.|' +
            'Los 64 KB de memoria del C64 son una fila de direcciones ($0000-$FFFF).\nLos programas suelen empezar en $0801; $D020 es el color del borde, $D021 el del fondo.|' +
            'Die 64 KB Speicher des C64 sind eine Reihe von Adressen ($0000-$FFFF).\nProgramme beginnen meist bei $0801; $D020 ist die Rahmenfarbe, $D021 der Hintergrund.|' +
            'Het 64 KB geheugen van de C64 is een rij adressen ($0000-$FFFF).\nProgramma\'s beginnen meestal bij $0801; $D020 is de randkleur, $D021 de achtergrond.'],
          ['LDA és STA|LDA and STA|LDA y STA|LDA und STA|LDA en STA',
            'LDA #$02 betölti a 2-t az akkumulátorba, STA $D020 kiírja a keret regiszterébe.\n  LDA #$02\n  STA $D020|' +
            'LDA #$02 loads 2 into the accumulator, STA $D020 stores it in the border register.\n  LDA #$02\n  STA $D020|' +
            'LDA #$02 carga 2 en el acumulador, STA $D020 lo guarda en el registro del borde.\n  LDA #$02\n  STA $D020|' +
            'LDA #$02 lädt 2 in den Akkumulator, STA $D020 schreibt ihn ins Rahmenregister.\n  LDA #$02\n  STA $D020|' +
            'LDA #$02 laadt 2 in de accumulator, STA $D020 schrijft hem in het randregister.\n  LDA #$02\n  STA $D020'],
          ['Nézd meg a mintát|Try the sample|Prueba el ejemplo|Probiere das Beispiel|Probeer het voorbeeld',
            'Töltsd be a színes mintaprogramot, és futtasd.|Load the colour sample and run it.|Carga el ejemplo de colores y ejecútalo.|' +
            'Lade das Farbbeispiel und starte es.|Laad het kleurvoorbeeld en voer het uit.', 'basic-colors'],
          ['Gyakorlat|Exercise|Ejercicio|Übung|Oefening',
            'Változtasd meg a színkódokat (0-15), és figyeld a keretet és a hátteret.|Change the colour codes (0-15) and watch the border and background.|' +
            'Cambia los códigos de color (0-15) y observa el borde y el fondo.|Ändere die Farbcodes (0-15) und beobachte Rahmen und Hintergrund.|' +
            'Verander de kleurcodes (0-15) en kijk naar de rand en de achtergrond.', ''],
        ])),
      lesson('registers', 'basics', 'lesson', 1,
        'A 6502 regiszterei|The 6502 registers|Los registros del 6502|Die Register des 6502|De registers van de 6502',
        'A, X, Y, betöltés, átvitel regiszterek között és a zero page.|A, X, Y, loading, transfers between registers and the zero page.|' +
        'A, X, Y, carga, transferencias entre registros y la página cero.|A, X, Y, Laden, Transfers zwischen Registern und die Zero Page.|' +
        'A, X, Y, laden, overdracht tussen registers en de zero page.',
        plain([
          ['Regiszterek|Registers|Registros|Register|Registers',
            'A 6502-nek három 8 bites regisztere van: A (akkumulátor), X és Y (indexek), plusz a veremmutató és a státuszregiszter.|' +
            'The 6502 has three 8-bit registers: A (accumulator), X and Y (index registers), plus the stack pointer and the status register.|' +
            'El 6502 tiene tres registros de 8 bits: A (acumulador), X e Y (índices), además del puntero de pila y el registro de estado.|' +
            'Der 6502 hat drei 8-Bit-Register: A (Akkumulator), X und Y (Indexregister), dazu Stapelzeiger und Statusregister.|' +
            'De 6502 heeft drie 8-bits registers: A (accumulator), X en Y (indexregisters), plus de stackpointer en het statusregister.'],
          ['Adatok betöltése|Loading data|Cargar datos|Daten laden|Gegevens laden',
            'LDA, LDX, LDY: közvetlen értékkel (#$10) vagy memóriából ($C000).\n  LDX #$10\n  LDY $C000|' +
            'LDA, LDX, LDY: with an immediate value (#$10) or from memory ($C000).\n  LDX #$10\n  LDY $C000|' +
            'LDA, LDX, LDY: con un valor inmediato (#$10) o desde memoria ($C000).\n  LDX #$10\n  LDY $C000|' +
            'LDA, LDX, LDY: mit einem Direktwert (#$10) oder aus dem Speicher ($C000).\n  LDX #$10\n  LDY $C000|' +
            'LDA, LDX, LDY: met een directe waarde (#$10) of uit het geheugen ($C000).\n  LDX #$10\n  LDY $C000'],
          ['Átvitel|Transfers|Transferencias|Transfers|Overdracht',
            'TAX, TAY, TXA, TYA másolnak a regiszterek között; INX, DEX, INY, DEY eggyel változtatnak.|' +
            'TAX, TAY, TXA, TYA copy between registers; INX, DEX, INY, DEY change them by one.|' +
            'TAX, TAY, TXA, TYA copian entre registros; INX, DEX, INY, DEY los cambian en uno.|' +
            'TAX, TAY, TXA, TYA kopieren zwischen Registern; INX, DEX, INY, DEY ändern sie um eins.|' +
            'TAX, TAY, TXA, TYA kopiëren tussen registers; INX, DEX, INY, DEY veranderen ze met één.'],
          ['Zero page|Zero page|Página cero|Zero Page|Zero page',
            'A $00-$FF címek rövidebb és gyorsabb utasításokkal érhetők el: LDA $FB két bájt, LDA $C000 három.|' +
            'Addresses $00-$FF are reached with shorter, faster instructions: LDA $FB takes two bytes, LDA $C000 three.|' +
            'Las direcciones $00-$FF se alcanzan con instrucciones más cortas y rápidas: LDA $FB ocupa dos bytes, LDA $C000 tres.|' +
            'Die Adressen $00-$FF erreicht man mit kürzeren, schnelleren Befehlen: LDA $FB braucht zwei Bytes, LDA $C000 drei.|' +
            'Adressen $00-$FF bereik je met kortere, snellere instructies: LDA $FB kost twee bytes, LDA $C000 drie.'],
        ])),
      lesson('loops', 'basics', 'lesson', 1,
        'Ciklusok|Loops|Bucles|Schleifen|Lussen',
        'Ugrások, státuszjelzők, számlált ciklusok és a LOOP/NEXT makró.|Jumps, status flags, counted loops and the LOOP/NEXT macro.|' +
        'Saltos, indicadores de estado, bucles contados y la macro LOOP/NEXT.|Sprünge, Statusflags, Zählschleifen und das LOOP/NEXT-Makro.|' +
        'Sprongen, statusvlaggen, getelde lussen en de macro LOOP/NEXT.',
        plain([
          ['JMP|JMP|JMP|JMP|JMP',
            'JMP egy címre vagy címkére ugrik; JMP önmagára végtelen ciklus.|JMP jumps to an address or label; a JMP to itself is an endless loop.|' +
            'JMP salta a una dirección o etiqueta; un JMP a sí mismo es un bucle infinito.|JMP springt zu einer Adresse oder Marke; ein JMP auf sich selbst ist eine Endlosschleife.|' +
            'JMP springt naar een adres of label; een JMP naar zichzelf is een eindeloze lus.'],
          ['Jelzők és CMP|Flags and CMP|Indicadores y CMP|Flags und CMP|Vlaggen en CMP',
            'CMP összehasonlít és beállítja a Z, C, N jelzőket; BEQ, BNE, BCC, BCS ezek szerint ágazik el.|' +
            'CMP compares and sets the Z, C and N flags; BEQ, BNE, BCC and BCS branch on them.|' +
            'CMP compara y pone los indicadores Z, C y N; BEQ, BNE, BCC y BCS saltan según ellos.|' +
            'CMP vergleicht und setzt die Flags Z, C und N; BEQ, BNE, BCC und BCS verzweigen danach.|' +
            'CMP vergelijkt en zet de vlaggen Z, C en N; BEQ, BNE, BCC en BCS springen erop.'],
          ['Számlált ciklus|Counted loop|Bucle contado|Zählschleife|Getelde lus',
            '  LDX #$0A\nloop:\n  DEX\n  BNE loop\nAz X tízszer csökken, aztán a ciklus véget ér.|' +
            '  LDX #$0A\nloop:\n  DEX\n  BNE loop\nX counts down ten times, then the loop ends.|' +
            '  LDX #$0A\nloop:\n  DEX\n  BNE loop\nX cuenta hacia atrás diez veces y el bucle termina.|' +
            '  LDX #$0A\nloop:\n  DEX\n  BNE loop\nX zählt zehnmal herunter, dann endet die Schleife.|' +
            '  LDX #$0A\nloop:\n  DEX\n  BNE loop\nX telt tien keer af, dan eindigt de lus.'],
          ['LOOP / NEXT|LOOP / NEXT|LOOP / NEXT|LOOP / NEXT|LOOP / NEXT',
            'A LOOP és NEXT blokkpár ugyanezt a ciklust írja meg helyetted.|The LOOP and NEXT pair writes the same loop for you.|' +
            'El par LOOP y NEXT escribe ese mismo bucle por ti.|Das Paar LOOP und NEXT schreibt dieselbe Schleife für dich.|' +
            'Het paar LOOP en NEXT schrijft dezelfde lus voor je.', 'loop-demo'],
        ])),
      lesson('macros-intro', 'fundamentals', 'lesson', 2,
        'Bevezetés a makrókba|Introduction to macros|Introducción a las macros|Einführung in Makros|Inleiding tot macro\'s',
        'Mi a makró; TEXT, CONST, BYTE és RAWBYTES.|What a macro is; TEXT, CONST, BYTE and RAWBYTES.|Qué es una macro; TEXT, CONST, BYTE y RAWBYTES.|' +
        'Was ein Makro ist; TEXT, CONST, BYTE und RAWBYTES.|Wat een macro is; TEXT, CONST, BYTE en RAWBYTES.',
        plain([
          ['Mi a makró?|What is a macro?|¿Qué es una macro?|Was ist ein Makro?|Wat is een macro?',
            'Egy makró blokk több utasítást vagy adatot állít elő; a listában látod, mivé fordul.|' +
            'A macro block produces several instructions or data; the listing shows what it becomes.|' +
            'Un bloque macro produce varias instrucciones o datos; el listado muestra en qué se convierte.|' +
            'Ein Makroblock erzeugt mehrere Befehle oder Daten; das Listing zeigt, was daraus wird.|' +
            'Een macroblok maakt meerdere instructies of gegevens; de listing toont wat het wordt.'],
          ['TEXT|TEXT|TEXT|TEXT|TEXT',
            'Szöveget ír a képernyő egy oszlopába és sorába.|Writes a text at a column and row of the screen.|Escribe un texto en una columna y fila de la pantalla.|' +
            'Schreibt einen Text an eine Spalte und Zeile des Bildschirms.|Schrijft een tekst op een kolom en rij van het scherm.'],
          ['CONST|CONST|CONST|CONST|CONST',
            'Nevet ad egy értéknek: BORDER = $D020, aztán STA BORDER.|Names a value: BORDER = $D020, then STA BORDER.|Da nombre a un valor: BORDER = $D020 y luego STA BORDER.|' +
            'Gibt einem Wert einen Namen: BORDER = $D020, dann STA BORDER.|Geeft een waarde een naam: BORDER = $D020, dan STA BORDER.'],
          ['BYTE és RAWBYTES|BYTE and RAWBYTES|BYTE y RAWBYTES|BYTE und RAWBYTES|BYTE en RAWBYTES',
            'BYTE bájtokat tesz a kódba; RAWBYTES egy megadott címre, kód nélkül.|BYTE puts bytes into the code; RAWBYTES at a given address, without code.|' +
            'BYTE pone bytes en el código; RAWBYTES en una dirección dada, sin código.|BYTE legt Bytes in den Code; RAWBYTES an eine feste Adresse, ohne Code.|' +
            'BYTE zet bytes in de code; RAWBYTES op een gegeven adres, zonder code.'],
        ])),
      lesson('text-macro', 'fundamentals', 'lesson', 2,
        'A TEXT makró|The TEXT macro|La macro TEXT|Das TEXT-Makro|De macro TEXT',
        'Szöveg közvetlenül a képernyőmemóriába.|Text straight into screen memory.|Texto directo a la memoria de pantalla.|' +
        'Text direkt in den Bildschirmspeicher.|Tekst rechtstreeks in het schermgeheugen.',
        plain([
          ['Képernyőmemória|Screen memory|Memoria de pantalla|Bildschirmspeicher|Schermgeheugen',
            'A képernyő 40x25 karaktere $0400-tól van; a színek $D800-tól.|The screen\'s 40x25 characters start at $0400; their colours at $D800.|' +
            'Los 40x25 caracteres de la pantalla empiezan en $0400; sus colores en $D800.|Die 40x25 Zeichen des Bildschirms beginnen bei $0400, ihre Farben bei $D800.|' +
            'De 40x25 tekens van het scherm beginnen bij $0400; hun kleuren bij $D800.'],
          ['Hely és szöveg|Position and text|Posición y texto|Position und Text|Positie en tekst',
            'A TEXT kártyán add meg az X oszlopot, az Y sort és a szöveget.|On the TEXT card set column X, row Y and the text.|' +
            'En la tarjeta TEXT indica la columna X, la fila Y y el texto.|Auf der TEXT-Karte setzt du Spalte X, Zeile Y und den Text.|' +
            'Op de TEXT-kaart zet je kolom X, rij Y en de tekst.'],
          ['Minta|Sample|Ejemplo|Beispiel|Voorbeeld',
            'Töltsd be a TEXT példát.|Load the TEXT example.|Carga el ejemplo TEXT.|Lade das TEXT-Beispiel.|Laad het TEXT-voorbeeld.', 'text-demo'],
        ])),
      lesson('petscii-macro', 'fundamentals', 'lesson', 2,
        'A PETSCII makró|The PETSCII macro|La macro PETSCII|Das PETSCII-Makro|De macro PETSCII',
        'PETSCII szöveg a CHROUT rutinnak, egy fix címen.|PETSCII text for CHROUT at a fixed address.|Texto PETSCII para CHROUT en una dirección fija.|' +
        'PETSCII-Text für CHROUT an einer festen Adresse.|PETSCII-tekst voor CHROUT op een vast adres.',
        plain([
          ['PETSCII|PETSCII|PETSCII|PETSCII|PETSCII',
            'A KERNAL CHROUT ($FFD2) rutinja PETSCII kódokat ír ki a kurzor helyére.|The KERNAL routine CHROUT ($FFD2) prints PETSCII codes at the cursor.|' +
            'La rutina CHROUT del KERNAL ($FFD2) imprime códigos PETSCII en el cursor.|Die KERNAL-Routine CHROUT ($FFD2) gibt PETSCII-Codes am Cursor aus.|' +
            'De KERNAL-routine CHROUT ($FFD2) drukt PETSCII-codes af op de cursor.'],
          ['Szöveg egy címen|Text at an address|Texto en una dirección|Text an einer Adresse|Tekst op een adres',
            'A PETSCII blokk a szöveget egy megadott címre teszi, igény szerint nulla bájttal a végén.|The PETSCII block puts the text at a given address, with a zero byte at the end if you want.|' +
            'El bloque PETSCII coloca el texto en una dirección dada, con un byte cero al final si quieres.|Der PETSCII-Block legt den Text an eine Adresse, auf Wunsch mit Nullbyte am Ende.|' +
            'Het PETSCII-blok zet de tekst op een gegeven adres, desgewenst met een nulbyte aan het eind.'],
          ['Minta|Sample|Ejemplo|Beispiel|Voorbeeld',
            'A görgető szöveg példa PETSCII szöveget használ.|The scrolling text example uses PETSCII text.|El ejemplo de texto con desplazamiento usa texto PETSCII.|' +
            'Das Lauftext-Beispiel nutzt PETSCII-Text.|Het voorbeeld met scrollende tekst gebruikt PETSCII-tekst.', 'scroll-text-demo'],
        ])),
      lesson('loop-next-macro', 'fundamentals', 'lesson', 2,
        'LOOP / NEXT makró|The LOOP / NEXT macro|La macro LOOP / NEXT|Das LOOP / NEXT-Makro|De macro LOOP / NEXT',
        'Számlált ciklusok X-ben vagy Y-ban.|Counted loops in X or Y.|Bucles contados en X o Y.|Zählschleifen in X oder Y.|Getelde lussen in X of Y.',
        plain([
          ['LOOP|LOOP|LOOP|LOOP|LOOP',
            'A LOOP betölti a számlálót (X vagy Y) és címkét tesz a ciklus elejére.|LOOP loads the counter (X or Y) and labels the start of the loop.|' +
            'LOOP carga el contador (X o Y) y etiqueta el inicio del bucle.|LOOP lädt den Zähler (X oder Y) und markiert den Schleifenanfang.|' +
            'LOOP laadt de teller (X of Y) en markeert het begin van de lus.'],
          ['NEXT|NEXT|NEXT|NEXT|NEXT',
            'A NEXT csökkenti a számlálót és visszaugrik, amíg nem nulla.|NEXT counts down and jumps back until the counter is zero.|' +
            'NEXT cuenta hacia atrás y vuelve hasta que el contador es cero.|NEXT zählt herunter und springt zurück, bis der Zähler null ist.|' +
            'NEXT telt af en springt terug tot de teller nul is.'],
          ['Minta|Sample|Ejemplo|Beispiel|Voorbeeld',
            'A Hello World 1-40 példa a számlálót használja.|The Hello World 1-40 example uses the counter.|El ejemplo Hello World 1-40 usa el contador.|' +
            'Das Beispiel Hello World 1-40 nutzt den Zähler.|Het voorbeeld Hello World 1-40 gebruikt de teller.', 'hello-loop-demo'],
        ])),
      lesson('org-macro', 'fundamentals', 'lesson', 1,
        'Az ORG makró|The ORG macro|La macro ORG|Das ORG-Makro|De macro ORG',
        'ORG és a memória elrendezése.|ORG and the memory layout.|ORG y la distribución de la memoria.|ORG und die Speicheraufteilung.|ORG en de geheugenindeling.',
        plain([
          ['Kezdőcím|Start address|Dirección inicial|Startadresse|Beginadres',
            'Az első ORG adja a program kezdőcímét, általában $0801, BASIC SYS sorral.|The first ORG gives the program\'s start address, usually $0801 with a BASIC SYS line.|' +
            'El primer ORG da la dirección inicial, normalmente $0801 con una línea BASIC SYS.|Das erste ORG gibt die Startadresse, meist $0801 mit einer BASIC-SYS-Zeile.|' +
            'De eerste ORG geeft het beginadres, meestal $0801 met een BASIC SYS-regel.'],
          ['További ORG blokkok|More ORG blocks|Más bloques ORG|Weitere ORG-Blöcke|Meer ORG-blokken',
            'Egy későbbi ORG máshová teszi a következő blokkokat, például adatot $2000-re.|A later ORG moves the following blocks elsewhere, for example data to $2000.|' +
            'Un ORG posterior mueve los bloques siguientes, por ejemplo datos a $2000.|Ein späteres ORG legt die folgenden Blöcke woandershin, etwa Daten nach $2000.|' +
            'Een latere ORG zet de volgende blokken elders, bijvoorbeeld gegevens op $2000.'],
          ['Minta|Sample|Ejemplo|Beispiel|Voorbeeld',
            'Nézd meg a memóriatérképet a mintaprogramnál.|Look at the memory map of the sample program.|Mira el mapa de memoria del programa de ejemplo.|' +
            'Sieh dir die Speicherkarte des Beispielprogramms an.|Bekijk de geheugenkaart van het voorbeeldprogramma.', 'basic-colors'],
        ])),
      lesson('label-macro', 'fundamentals', 'lesson', 1,
        'Címkék|Labels|Etiquetas|Marken|Labels',
        'Címkék mint ugrási célok.|Labels as jump targets.|Etiquetas como destinos de salto.|Marken als Sprungziele.|Labels als sprongdoelen.',
        plain([
          ['Címke|Label|Etiqueta|Marke|Label',
            'A címke a következő blokk címének neve.|A label names the address of the next block.|Una etiqueta nombra la dirección del bloque siguiente.|' +
            'Eine Marke benennt die Adresse des nächsten Blocks.|Een label geeft het adres van het volgende blok een naam.'],
          ['Ugrás címkére|Jumping to a label|Saltar a una etiqueta|Zu einer Marke springen|Naar een label springen',
            'JMP loop vagy BNE loop: a címet az assembler számolja ki.|JMP loop or BNE loop: the assembler works out the address.|' +
            'JMP loop o BNE loop: el ensamblador calcula la dirección.|JMP loop oder BNE loop: der Assembler berechnet die Adresse.|' +
            'JMP loop of BNE loop: de assembler rekent het adres uit.'],
          ['Minta|Sample|Ejemplo|Beispiel|Voorbeeld',
            'A címke példa a keret színét villogtatja.|The label example flashes the border colour.|El ejemplo de etiqueta hace parpadear el borde.|' +
            'Das Marken-Beispiel lässt den Rahmen blinken.|Het labelvoorbeeld laat de rand knipperen.', 'label-border'],
        ])),
      lesson('table-macro', 'fundamentals', 'lesson', 2,
        'A TABLE makró|The TABLE macro|La macro TABLE|Das TABLE-Makro|De macro TABLE',
        'Keresőtáblák.|Lookup tables.|Tablas de consulta.|Nachschlagetabellen.|Opzoektabellen.',
        plain([
          ['Tábla|Table|Tabla|Tabelle|Tabel',
            'A TABLE címkét tesz egy fix címre; utána BYTE sorok adják a tábla értékeit.|TABLE puts a label at a fixed address; BYTE rows after it hold the table\'s values.|' +
            'TABLE pone una etiqueta en una dirección fija; las filas BYTE siguientes guardan los valores.|TABLE setzt eine Marke an eine feste Adresse; BYTE-Zeilen danach enthalten die Werte.|' +
            'TABLE zet een label op een vast adres; BYTE-regels erna bevatten de waarden.'],
          ['Indexelt olvasás|Indexed reads|Lectura indexada|Indiziertes Lesen|Geïndexeerd lezen',
            'LDA table,X a tábla X-edik elemét tölti be.|LDA table,X loads entry X of the table.|LDA table,X carga la entrada X de la tabla.|' +
            'LDA table,X lädt Eintrag X der Tabelle.|LDA table,X laadt element X van de tabel.'],
          ['Minta|Sample|Ejemplo|Beispiel|Voorbeeld',
            'A Hello World 1-40 példában egy ciklus táblát olvas.|In the Hello World 1-40 example a loop reads a table.|En el ejemplo Hello World 1-40 un bucle lee una tabla.|' +
            'Im Beispiel Hello World 1-40 liest eine Schleife eine Tabelle.|In het voorbeeld Hello World 1-40 leest een lus een tabel.', 'hello-loop-demo'],
        ])),
      lesson('sprites', 'fundamentals', 'lesson', 2,
        'Sprite-ok|Sprites|Sprites|Sprites|Sprites',
        'Sprite alapok, SPRITE_INIT, SPRITE_POS és a sprite adatok helye.|Sprite basics, SPRITE_INIT, SPRITE_POS and where sprite data goes.|' +
        'Nociones de sprites, SPRITE_INIT, SPRITE_POS y dónde van sus datos.|Sprite-Grundlagen, SPRITE_INIT, SPRITE_POS und wohin die Daten kommen.|' +
        'Basis van sprites, SPRITE_INIT, SPRITE_POS en waar de spritegegevens staan.',
        plain([
          ['Sprite alapok|Sprite basics|Nociones de sprites|Sprite-Grundlagen|Basis van sprites',
            'A VIC-II nyolc 24x21 pontos sprite-ot mozgat a képernyő fölött.|The VIC-II moves eight 24x21 pixel sprites over the screen.|' +
            'El VIC-II mueve ocho sprites de 24x21 píxeles sobre la pantalla.|Der VIC-II bewegt acht Sprites mit 24x21 Pixeln über den Bildschirm.|' +
            'De VIC-II beweegt acht sprites van 24x21 pixels over het scherm.'],
          ['SPRITE_INIT|SPRITE_INIT|SPRITE_INIT|SPRITE_INIT|SPRITE_INIT',
            'Beállítja a sprite mutatóját, bekapcsolja és színt ad neki.|Sets the sprite\'s pointer, switches it on and gives it a colour.|' +
            'Ajusta el puntero del sprite, lo activa y le da un color.|Setzt den Zeiger des Sprites, schaltet es ein und gibt ihm eine Farbe.|' +
            'Zet de pointer van de sprite, zet hem aan en geeft hem een kleur.'],
          ['SPRITE_POS|SPRITE_POS|SPRITE_POS|SPRITE_POS|SPRITE_POS',
            'X és Y pozíció; 255 fölötti X-nél a kilencedik bitet is beállítja.|X and Y position; for X above 255 it also sets the ninth bit.|' +
            'Posición X e Y; para X mayor que 255 también pone el noveno bit.|X- und Y-Position; bei X über 255 setzt es auch das neunte Bit.|' +
            'X- en Y-positie; bij X boven 255 zet het ook de negende bit.'],
          ['Sprite adatok|Sprite data|Datos del sprite|Sprite-Daten|Spritegegevens',
            'A 63 bájtos alak 64-gyel osztható címen álljon ($2000 = 128. blokk).|The 63-byte shape must sit at an address divisible by 64 ($2000 = block 128).|' +
            'La forma de 63 bytes debe estar en una dirección divisible por 64 ($2000 = bloque 128).|Die 63-Byte-Form muss an einer durch 64 teilbaren Adresse liegen ($2000 = Block 128).|' +
            'De vorm van 63 bytes moet op een adres deelbaar door 64 staan ($2000 = blok 128).', 'sprite-macro-demo'],
        ])),
      lesson('sound-sid', 'advanced', 'lesson', 3,
        'Hang a SID-del|Sound with the SID|Sonido con el SID|Klang mit dem SID|Geluid met de SID',
        'A 6581 SID, közvetlen regiszterírás, a SID makró és az INCBIN.|The 6581 SID, direct register writes, the SID macro and INCBIN.|' +
        'El SID 6581, escritura directa de registros, la macro SID e INCBIN.|Der 6581 SID, direkte Registerzugriffe, das SID-Makro und INCBIN.|' +
        'De 6581 SID, registers rechtstreeks schrijven, de macro SID en INCBIN.',
        plain([
          ['A SID|The SID|El SID|Der SID|De SID',
            'Három hang, mindegyik saját frekvenciával, hullámformával és burkológörbével ($D400-$D418).|Three voices, each with its own frequency, waveform and envelope ($D400-$D418).|' +
            'Tres voces, cada una con su frecuencia, forma de onda y envolvente ($D400-$D418).|Drei Stimmen mit eigener Frequenz, Wellenform und Hüllkurve ($D400-$D418).|' +
            'Drie stemmen, elk met eigen frequentie, golfvorm en envelop ($D400-$D418).'],
          ['Regiszterek írása|Writing registers|Escribir registros|Register schreiben|Registers schrijven',
            'Hangerő: LDA #$0F / STA $D418. Utána frekvencia, ADSR és a vezérlőbájt a kapuval.|Volume: LDA #$0F / STA $D418. Then frequency, ADSR and the control byte with the gate.|' +
            'Volumen: LDA #$0F / STA $D418. Después frecuencia, ADSR y el byte de control con la puerta.|Lautstärke: LDA #$0F / STA $D418. Dann Frequenz, ADSR und das Steuerbyte mit Gate.|' +
            'Volume: LDA #$0F / STA $D418. Dan frequentie, ADSR en de controlebyte met de gate.'],
          ['SID zene|SID music|Música SID|SID-Musik|SID-muziek',
            'A SID blokk egy PSID dalt tölt a saját címére; az INCBIN nyers bájtokat tölt be.|The SID block places a PSID tune at its own address; INCBIN places raw bytes.|' +
            'El bloque SID coloca una canción PSID en su dirección; INCBIN coloca bytes en bruto.|Der SID-Block legt einen PSID-Song an seine Adresse; INCBIN legt rohe Bytes ab.|' +
            'Het SID-blok zet een PSID-deuntje op zijn eigen adres; INCBIN zet ruwe bytes.', 'sid-demo'],
        ])),
      lesson('irq-raster', 'advanced', 'lesson', 3,
        'Megszakítások és raszter|Interrupts and the raster|Interrupciones y ráster|Interrupts und Raster|Interrupts en de raster',
        'IRQ-k, beállításuk és a WAIT_RASTER.|IRQs, setting them up, and WAIT_RASTER.|Las IRQ, su configuración y WAIT_RASTER.|IRQs, ihre Einrichtung und WAIT_RASTER.|' +
        'IRQ\'s, hoe je ze instelt, en WAIT_RASTER.',
        plain([
          ['Mi az IRQ?|What is an IRQ?|¿Qué es una IRQ?|Was ist ein IRQ?|Wat is een IRQ?',
            'A megszakítás félbeszakítja a programot, lefuttat egy rutint, majd visszatér (RTI).|An interrupt stops the program, runs a routine and returns (RTI).|' +
            'Una interrupción detiene el programa, ejecuta una rutina y vuelve (RTI).|Ein Interrupt hält das Programm an, führt eine Routine aus und kehrt zurück (RTI).|' +
            'Een interrupt onderbreekt het programma, voert een routine uit en keert terug (RTI).'],
          ['Beállítás|Setting it up|Configuración|Einrichtung|Instellen',
            'SEI, a vektor ($0314/$0315) átírása, a raszter sor beállítása ($D012) és a VIC IRQ engedélyezése, majd CLI.|' +
            'SEI, set the vector ($0314/$0315), the raster line ($D012) and enable the VIC IRQ, then CLI.|' +
            'SEI, ajusta el vector ($0314/$0315), la línea ráster ($D012) y activa la IRQ del VIC, luego CLI.|' +
            'SEI, Vektor ($0314/$0315) und Rasterzeile ($D012) setzen, VIC-IRQ freigeben, dann CLI.|' +
            'SEI, zet de vector ($0314/$0315) en de rasterregel ($D012), schakel de VIC-IRQ in en dan CLI.'],
          ['WAIT_RASTER|WAIT_RASTER|WAIT_RASTER|WAIT_RASTER|WAIT_RASTER',
            'Egyszerűbb út: WAIT_RASTER megvár egy sort megszakítás nélkül.|A simpler way: WAIT_RASTER waits for a line without an interrupt.|' +
            'Un camino más sencillo: WAIT_RASTER espera una línea sin interrupción.|Einfacher: WAIT_RASTER wartet ohne Interrupt auf eine Zeile.|' +
            'Eenvoudiger: WAIT_RASTER wacht op een regel zonder interrupt.', 'irq-demo'],
        ])),
    ],
  };
})();
