// Nested translation tables: the memory map's segment labels and notes (memorySegments) and the
// instruction palette's category names (categoryNames), in all five languages.
import { translations } from './translations.js';

Object.assign(translations.hu, {
  memorySegments: {
    zeroPageLabel: 'Nullás lap', zeroPageNote: 'Gyors elérésű változók és mutatók.',
    stackLabel: 'Verem', stackNote: 'A 6502 veremterülete.',
    systemRamLabel: 'Rendszer-RAM', systemRamNote: 'KERNAL/BASIC munkaterületek.',
    basicRamLabel: 'BASIC / felhasználói RAM', basicRamNote: 'Tipikus programterület a BASIC kezdete közelében.',
    basicRomLabel: 'BASIC ROM', basicRomNote: 'ROM-bank, nem mindig írható.',
    freeRamLabel: 'Szabad RAM', freeRamNote: 'Gyakori gépi kódú terület.',
    vicLabel: 'VIC-II', vicNote: 'Videóregiszterek.',
    sidLabel: 'SID', sidNote: 'Hanggenerátor-regiszterek.',
    colorRamLabel: 'Színmemória', colorRamNote: 'Karakterszínek.',
    cia1Label: 'CIA 1', cia1Note: 'I/O, billentyűzet, joystick.',
    cia2Label: 'CIA 2', cia2Note: 'I/O, soros busz és bankváltás.',
    ioCartLabel: 'I/O / bővítőmodul', ioCartNote: 'A bővítőmodulok címtartománya.',
    kernalRomLabel: 'KERNAL ROM', kernalRomNote: 'Rendszer-ROM rutinok.',
  },
  categoryNames: {
    Adatmozgas: 'Adatmozgás', Aritmetika: 'Aritmetika', Logika: 'Logika', Ugrasok: 'Ugrások',
    Regiszterek: 'Regiszterek', ShiftEsRotate: 'Shift és rotate', Stack: 'Stack', Rendszer: 'Rendszer',
    Makrok: 'Makrók', Illegalis: 'Illegális opkódok', Szerkezet: 'Szerkezet',
  },
});

Object.assign(translations.en, {
  memorySegments: {
    zeroPageLabel: 'Zero page', zeroPageNote: 'Fast-access variables and pointers.',
    stackLabel: 'Stack', stackNote: '6502 stack area.',
    systemRamLabel: 'System RAM', systemRamNote: 'KERNAL/BASIC work areas.',
    basicRamLabel: 'BASIC / user RAM', basicRamNote: 'Typical program area near the BASIC start.',
    basicRomLabel: 'BASIC ROM', basicRomNote: 'ROM bank, not always writable.',
    freeRamLabel: 'Free RAM', freeRamNote: 'Common machine-code area.',
    vicLabel: 'VIC-II', vicNote: 'Video registers.',
    sidLabel: 'SID', sidNote: 'Sound generator registers.',
    colorRamLabel: 'Color RAM', colorRamNote: 'Character colors.',
    cia1Label: 'CIA 1', cia1Note: 'I/O, keyboard, joystick.',
    cia2Label: 'CIA 2', cia2Note: 'I/O, serial bus and banking.',
    ioCartLabel: 'I/O / cartridge', ioCartNote: 'Expansion cartridge range.',
    kernalRomLabel: 'KERNAL ROM', kernalRomNote: 'System ROM routines.',
  },
  categoryNames: {
    Adatmozgas: 'Data movement', Aritmetika: 'Arithmetic', Logika: 'Logic', Ugrasok: 'Branches',
    Regiszterek: 'Registers', ShiftEsRotate: 'Shift and rotate', Stack: 'Stack', Rendszer: 'System',
    Makrok: 'Macros', Illegalis: 'Illegal opcodes', Szerkezet: 'Structure',
  },
});

Object.assign(translations.es, {
  memorySegments: {
    zeroPageLabel: 'Página cero', zeroPageNote: 'Variables y punteros de acceso rápido.',
    stackLabel: 'Pila', stackNote: 'Área de pila del 6502.',
    systemRamLabel: 'RAM del sistema', systemRamNote: 'Áreas de trabajo de KERNAL/BASIC.',
    basicRamLabel: 'RAM de BASIC / usuario', basicRamNote: 'Zona típica de programas cerca del inicio de BASIC.',
    basicRomLabel: 'ROM de BASIC', basicRomNote: 'Banco de ROM, no siempre escribible.',
    freeRamLabel: 'RAM libre', freeRamNote: 'Zona habitual para código máquina.',
    vicLabel: 'VIC-II', vicNote: 'Registros de vídeo.',
    sidLabel: 'SID', sidNote: 'Registros del generador de sonido.',
    colorRamLabel: 'RAM de color', colorRamNote: 'Colores de los caracteres.',
    cia1Label: 'CIA 1', cia1Note: 'E/S, teclado, joystick.',
    cia2Label: 'CIA 2', cia2Note: 'E/S, bus serie y cambio de bancos.',
    ioCartLabel: 'E/S / cartucho', ioCartNote: 'Rango del cartucho de expansión.',
    kernalRomLabel: 'ROM KERNAL', kernalRomNote: 'Rutinas de la ROM del sistema.',
  },
  categoryNames: {
    Adatmozgas: 'Movimiento de datos', Aritmetika: 'Aritmética', Logika: 'Lógica', Ugrasok: 'Saltos',
    Regiszterek: 'Registros', ShiftEsRotate: 'Desplazamiento y rotación', Stack: 'Pila', Rendszer: 'Sistema',
    Makrok: 'Macros', Illegalis: 'Opcodes ilegales', Szerkezet: 'Estructura',
  },
});

Object.assign(translations.de, {
  memorySegments: {
    zeroPageLabel: 'Zeropage', zeroPageNote: 'Variablen und Zeiger mit schnellem Zugriff.',
    stackLabel: 'Stapel', stackNote: 'Stapelbereich des 6502.',
    systemRamLabel: 'System-RAM', systemRamNote: 'Arbeitsbereiche von KERNAL/BASIC.',
    basicRamLabel: 'BASIC- / Benutzer-RAM', basicRamNote: 'Typischer Programmbereich nahe dem BASIC-Start.',
    basicRomLabel: 'BASIC-ROM', basicRomNote: 'ROM-Bank, nicht immer beschreibbar.',
    freeRamLabel: 'Freier RAM', freeRamNote: 'Üblicher Bereich für Maschinencode.',
    vicLabel: 'VIC-II', vicNote: 'Videoregister.',
    sidLabel: 'SID', sidNote: 'Register des Klangerzeugers.',
    colorRamLabel: 'Farb-RAM', colorRamNote: 'Zeichenfarben.',
    cia1Label: 'CIA 1', cia1Note: 'E/A, Tastatur, Joystick.',
    cia2Label: 'CIA 2', cia2Note: 'E/A, serieller Bus und Bankumschaltung.',
    ioCartLabel: 'E/A / Modul', ioCartNote: 'Bereich für Erweiterungsmodule.',
    kernalRomLabel: 'KERNAL-ROM', kernalRomNote: 'Routinen des System-ROMs.',
  },
  categoryNames: {
    Adatmozgas: 'Datentransfer', Aritmetika: 'Arithmetik', Logika: 'Logik', Ugrasok: 'Sprünge',
    Regiszterek: 'Register', ShiftEsRotate: 'Schieben und Rotieren', Stack: 'Stapel', Rendszer: 'System',
    Makrok: 'Makros', Illegalis: 'Illegale Opcodes', Szerkezet: 'Struktur',
  },
});

Object.assign(translations.nl, {
  memorySegments: {
    zeroPageLabel: 'Nulpagina', zeroPageNote: 'Snel toegankelijke variabelen en pointers.',
    stackLabel: 'Stack', stackNote: 'Stackgebied van de 6502.',
    systemRamLabel: 'Systeem-RAM', systemRamNote: 'Werkgebieden van KERNAL/BASIC.',
    basicRamLabel: 'BASIC- / gebruikers-RAM', basicRamNote: 'Gebruikelijk programmagebied bij de start van BASIC.',
    basicRomLabel: 'BASIC-ROM', basicRomNote: 'ROM-bank, niet altijd beschrijfbaar.',
    freeRamLabel: 'Vrij RAM', freeRamNote: 'Gangbaar gebied voor machinecode.',
    vicLabel: 'VIC-II', vicNote: 'Videoregisters.',
    sidLabel: 'SID', sidNote: 'Registers van de geluidsgenerator.',
    colorRamLabel: 'Kleuren-RAM', colorRamNote: 'Tekenkleuren.',
    cia1Label: 'CIA 1', cia1Note: 'I/O, toetsenbord, joystick.',
    cia2Label: 'CIA 2', cia2Note: 'I/O, seriële bus en bankwisseling.',
    ioCartLabel: 'I/O / insteekmodule', ioCartNote: 'Bereik van uitbreidingsmodules.',
    kernalRomLabel: 'KERNAL-ROM', kernalRomNote: 'Routines van de systeem-ROM.',
  },
  categoryNames: {
    Adatmozgas: 'Gegevensverplaatsing', Aritmetika: 'Rekenkunde', Logika: 'Logica', Ugrasok: 'Sprongen',
    Regiszterek: 'Registers', ShiftEsRotate: 'Schuiven en roteren', Stack: 'Stack', Rendszer: 'Systeem',
    Makrok: "Macro's", Illegalis: 'Illegale opcodes', Szerkezet: 'Structuur',
  },
});
