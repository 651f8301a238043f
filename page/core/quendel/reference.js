// The Quendel command reference: one table of the language's statements, functions and topics, each
// [name, syntax, description]. The Command help view lists and searches it; the autocomplete popup
// takes its descriptions from it. The compiler does not read it.

var _QD_COMMAND_REFERENCE = [
  ['var', 'var name[: type] = expression', 'Declares a byte, word, float, string, or array variable.'],
  ['const', 'const NAME = expression', 'Declares a named constant that is folded into the code at compile time.'],
  ['print', 'print [expression [, expression ...]]\nprint spc(count)\nprint tab(column)\nprint chr$(code)',
    'Prints values and formatting helpers through the C64 KERNAL output routine.'],
  ['print at', 'print at column, row [, expression ...]', 'Prints values at a screen position (column 0-39, row 0-24).'],
  ['input', 'input ["prompt",] variable', 'Reads a line typed on the keyboard into a number or string variable.'],
  ['if', 'if condition then\n  statements\n[else\n  statements]\nend', 'Conditional execution with an optional else branch.'],
  ['for', 'for variable = start to limit [step amount]\n  statements\nnext', 'Counts a variable from start to limit, running the body once per value.'],
  ['while', 'while condition\n  statements\nend', 'Repeats the body as long as the condition is true.'],
  ['repeat', 'repeat\n  statements\nuntil condition', 'Runs the body, then repeats it until the condition becomes true.'],
  ['loop', 'loop [count]\n  statements\nend', 'Repeats the body forever, or the given number of times (1-255).'],
  ['break', 'break', 'Leaves the innermost loop at once.'],
  ['continue', 'continue', 'Skips to the next pass of the innermost loop.'],
  ['sub', 'sub name[(parameter [, parameter ...])]\n  statements\nend', 'Defines a subroutine that call runs.'],
  ['fn', 'fn name(parameter [, parameter ...])[: type]\n  statements\n  return expression\nend', 'Defines a function that returns a value to an expression.'],
  ['call', 'call name[(argument [, argument ...])]', 'Runs a subroutine; a bare name or name(...) does the same.'],
  ['goto', 'goto label', 'Jumps to a label.'],
  ['label', 'label name', 'Marks a place in the program for goto and gosub.'],
  ['graphics', 'graphics [on] [multi | block | double]\ngraphics off', 'Switches the hires, multicolour, block or double-buffered bitmap mode on, or back to text.'],
  ['plot', 'plot [erase | xor] x, y', 'Sets, erases or flips one point of the bitmap.'],
  ['line', 'line [erase | xor] x1, y1, x2, y2', 'Draws, erases or flips a line between two points of the bitmap.'],
  ['circle', 'circle x, y, radius', 'Draws a circle on the bitmap.'],
  ['rect', 'rect [erase | xor] x1, y1, x2, y2', 'Draws, erases or flips the outline of a rectangle on the bitmap.'],
  ['gcls', 'gcls', 'Clears the bitmap.'],
  ['flip', 'flip', 'Shows the drawing buffer and draws into the other one (double-buffered mode).'],
  ['sprite', 'sprite id, x, y [, data address]', 'Places a hardware sprite (0-7) at a screen position; x may exceed 255.'],
  ['sprdef', 'sprdef id\n  byte, byte, byte ...\nend', 'Defines the 63 bytes of a sprite shape.'],
  ['sound', 'sound channel, frequency, duration', 'Plays a note on a SID voice for a number of frames.'],
  ['load sid', 'load sid "tune.sid" [, address]', 'Places a PSID tune in memory and defines sid_init and sid_play.'],
  ['music', 'music play [song]\nmusic stop | pause | resume', 'Plays the loaded SID tune from an interrupt, or stops, pauses and resumes it.'],
  ['irq', 'irq handler [, raster line]', 'Runs a subroutine on every raster interrupt.'],
  ['irq_exit', 'irq_exit', 'Ends an interrupt handler and returns to the interrupted program.'],
  ['poke', 'poke address, value\npoke16 address, value', 'Writes one byte, or a 16-bit word low byte first, into memory.'],
  ['peek', 'peek(address)', 'Reads one byte of memory.'],
  ['sys', 'sys address [, value]', 'Calls machine code at an address, with an optional value in the accumulator.'],
  ['asm', 'asm byte [, byte ...]\nasm {\n  6502 instructions\n}', 'Embeds raw bytes or a full inline 6502 assembly block.'],
  ['include', 'include "file.qd"', 'Includes another Quendel source file.'],
  ['incbin', 'incbin "file.bin" [, address]', 'Embeds the bytes of a file, at its own address when one is given.'],
  ['data', 'data value [, value ...]\nread variable\nrestore', 'Stores constant values that read takes one by one into a variable.'],
  ['reu', 'reu stash | fetch | swap c64 address, bank, reu address, length', 'Moves memory to, from or between a RAM expansion unit and the C64.'],
  ['turbo', 'turbo()', 'Answers whether a turbo (2 MHz) mode is available.'],
  ['wait', 'wait frames\nwait raster line\nwait key', 'Waits for frames, for a raster line, or for a key press.'],
  ['bye', 'bye', 'Ends the program and returns to BASIC.'],
  ['exit', 'exit', 'Ends the program and returns to BASIC (same as bye).'],
  ['comments', '# comment\nrem comment\nstatement # inline comment', 'Adds full-line or inline source comments.'],
  ['compound assignment', 'name += expression\nname -= expression\nname *= expression\nname /= expression', 'Changes a variable by an operator and a value in one statement.'],
  ['arrays', 'var name = array(size)\nvar name = array_word(size)\nname[index] = value', 'Declares byte or word arrays and reads or writes their elements by index.'],
  ['times', 'times count\n  statements\nend', 'Repeats the body the given number of times.'],
  ['select', 'select expression\ncase value\n  statements\n[else\n  statements]\nend', 'Runs the body of the case whose value equals the expression.'],
  ['return', 'return [expression]', 'Leaves a subroutine or function, handing back a value from a function.'],
  ['gosub', 'gosub label', 'Calls the code at a label as a subroutine.'],
  ['cls', 'cls\ncls fast', 'Clears the text screen.'],
  ['display', 'display on | off', 'Switches the screen display on or off.'],
  ['color', 'color [text] value\ncolor border value\ncolor bg value\ncolor screen column, row, value', 'Sets the text, border or background colour, or one cell of colour memory.'],
  ['text', 'color text value', 'Selects the colour of the printed text.'],
  ['screen', 'screen column, row, character [, colour]', 'Writes a screen code (and a colour) at a position of the text screen.'],
  ['cursor', 'cursor column, row', 'Moves the text cursor.'],
  ['lowercase', 'lowercase', 'Switches to the lower-case character set; string literals after it are written in lower case.'],
  ['uppercase', 'uppercase', 'Switches to the upper-case and graphics character set.'],
  ['plot4', 'plot4 [erase] x, y', 'Sets or erases one 4x4 block of the block graphics mode.'],
  ['mplot', 'mplot x, y, colour', 'Sets one multicolour point (colour 0-3).'],
  ['circle4', 'circle4 x, y, radius', 'Draws a circle in the block graphics mode.'],
  ['paint', 'paint x, y', 'Flood-fills the area around a point of the bitmap.'],
  ['fill', 'fill address, length, value\nfill screen value\nfill color value', 'Fills memory, the whole text screen or the whole colour memory with one value.'],
  ['sprite control', 'sprite on | off id\nsprite color id, colour\nsprite multi id, on | off\nsprite expand x | y id, on | off\nsprite priority id, on | off',
    'Switches a sprite on or off and sets its colour, multicolour mode, expansion and priority.'],
  ['sprite_frame', 'sprite_frame id, address [, frame]', 'Points a sprite at a shape in memory.'],
  ['sprite collision', 'sprhit(id) | sprite_hit(id)\nsprbghit(id) | sprite_bg_hit(id)', 'Answers whether a sprite touched another sprite or the background.'],
  ['sprite position', 'sprite_x(id)\nsprite_y(id)', 'Answers a sprite\'s current position.'],
  ['chardef', 'chardef code\n  byte, byte, byte, byte, byte, byte, byte, byte\nend', 'Redefines the eight bytes of one character of the character set.'],
  ['charset', 'charset address', 'Makes the character set at an address the one the screen shows.'],
  ['sid volume', 'sid volume value\nsid stop', 'Sets the SID master volume (0-15), or silences every voice.'],
  ['nmi', 'nmi handler', 'Runs a subroutine on every non-maskable interrupt (RESTORE key, CIA 2).'],
  ['nmi_exit', 'nmi_exit', 'Ends an NMI handler and returns to the interrupted program.'],
  ['cia_timer', 'cia_timer period, handler', 'Runs a subroutine from the CIA 1 timer interrupt with the given period in cycles.'],
  ['onerr', 'onerr goto label', 'Jumps to a label when a run-time error happens.'],
  ['open', 'open channel, device, secondary [, "name"]', 'Opens a file or device channel through the KERNAL.'],
  ['close', 'close channel', 'Closes an open channel.'],
  ['print#', 'print# channel, expression [, expression ...]', 'Writes values to an open channel.'],
  ['load', 'load "name" [, address]', 'Loads a file from disk, to its own or the given address.'],
  ['save', 'save "name", address, length', 'Saves a memory range to disk as a program file.'],
  ['memcopy', 'memcopy source, destination, length', 'Copies a block of memory.'],
  ['drawmem', 'drawmem source, destination, width, height, stride', 'Copies a rectangle of bytes, row by row, for example onto the screen.'],
  ['map', 'map load "file"\nmap draw x, y\nmap set x, y, tile\nmap color x, y, colour', 'Loads a tile map and draws it, or changes one of its cells.'],
  ['map query', 'map_tile(x, y)\nmap_color(x, y)', 'Answers the tile or colour of a map cell.'],
  ['koala', 'koala load "picture.koa"\nkoala show\nkoala hide', 'Loads a Koala multicolour picture and shows or hides it.'],
  ['collision', 'box_hit(x1, y1, w1, h1, x2, y2, w2, h2)', 'Answers whether two rectangles overlap.'],
  ['delay', 'delay frames', 'Waits for a number of frames.'],
  ['raster', 'wait raster line', 'Waits until the beam reaches a raster line.'],
  ['scroll', 'scroll x amount [wide | narrow]\nscroll y amount\nscroll row row left', 'Sets the fine scroll of the screen or shifts one text row.'],
  ['badlines', 'badlines on | off', 'Switches the VIC-II bad lines on or off.'],
  ['speed', 'speed value\nspeed max\nspeed off', 'Sets the program speed of a turbo-capable machine.'],
  ['fast', 'cls fast', 'Clears the screen with the faster, larger clearing routine.'],
  ['getch', 'getch()', 'Answers the key being pressed, or 0 when none is.'],
  ['inkey', 'inkey()', 'Answers the next key from the keyboard buffer, or 0 when it is empty.'],
  ['waitkey', 'waitkey', 'Waits until a key is pressed.'],
  ['joy', 'joy(port)', 'Answers the bits of a joystick port (1 or 2).'],
  ['mouse', 'mouse_x()\nmouse_x_hi()\nmouse_y()\nmouse_btn()', 'Answers the position and buttons of a 1351 mouse in port 1.'],
  ['reu detect', 'reudet()\nreu_present()', 'Answers whether a RAM expansion unit is attached.'],
  ['turbo detect', 'turbo()', 'Answers whether the machine can run faster than 1 MHz.'],
  ['types', 'int | word | float | string | array | array_word', 'Quendel variable and array types.'],
  ['string conversion', 'str$(value)\nval(text)\nstr_to_int(text)\nchr$(code)\nasc(text)', 'Converts between numbers, characters and strings.'],
  ['numstr', 'numstr variable, address', 'Writes a number as text into memory.'],
  ['string functions', 'len(text)\nhex(value)\nbin(value)', 'Answers a string\'s length or a number written in hexadecimal or binary.'],
  ['math', 'abs(x)\nmin(a, b)\nmax(a, b)\nclamp(x, low, high)\nsgn(x)\npeek16(address)', 'Numeric helper functions.'],
  ['random', 'rnd(limit)', 'Answers a random number below the limit.'],
  ['trigonometry', 'sin(angle)\ncos(angle)', 'Answers sine and cosine from a table of 256 steps per turn.'],
  ['number formatting', 'print hex(value)\nprint bin(value)\nprint str$(value)', 'Prints numbers in hexadecimal, binary or fixed-width decimal.'],
  ['operators', 'and or xor not bnot mod shl shr', 'Logical, bitwise, modulo, and shift operators.'],
  ['inc/dec', 'inc variable\ndec variable', 'Adds or subtracts one.'],
  ['type', 'type TypeName\n  var field1: type\n  var field2: type\nendtype',
    'Defines a record type with fields of type int (1 byte), word (2 bytes) or float (2 bytes, Q8.8 fixed-point); instances are declared with var name: TypeName, fields are accessed as name.field, and the fields are laid out contiguously in zero-page memory.'],
];

var _qdSelectedCommand = 'print';

function _qdRefEl(tag, cls, text) {
  var el = document.createElement(tag);
  if (cls) el.className = cls;
  if (text !== undefined) el.textContent = text;
  return el;
}

/** Entries whose name, syntax or description holds `term` (all of them for an empty term). */
function _qdCommandMatches(term) {
  if (!term) return _QD_COMMAND_REFERENCE.slice();
  return _QD_COMMAND_REFERENCE.filter(function (entry) {
    return entry[0].indexOf(term) >= 0 || entry[1].toLowerCase().indexOf(term) >= 0 ||
      entry[2].toLowerCase().indexOf(term) >= 0;
  });
}

/** Redraws the list and the detail card from the search field. */
function _qdRenderCommandReference() {
  var list = document.getElementById('qd-command-list');
  var detail = document.getElementById('qd-command-detail');
  var search = document.getElementById('qd-command-search');
  if (!list || !detail) return;
  var term = search ? String(search.value || '').trim().toLowerCase() : '';
  var matches = _qdCommandMatches(term);
  list.textContent = '';
  detail.textContent = '';
  if (!matches.length) {
    list.appendChild(_qdRefEl('p', 'qd-command-empty', 'No matching commands'));
    detail.appendChild(_qdRefEl('code', 'qd-command-detail-title', 'No command selected'));
    detail.appendChild(_qdRefEl('p', '', 'Try a different search term.'));
    return;
  }
  var selected = null;
  for (var i = 0; i < matches.length; i++) if (matches[i][0] === _qdSelectedCommand) selected = matches[i];
  if (!selected) {
    selected = matches[0];
    _qdSelectedCommand = selected[0];
  }
  matches.forEach(function (entry) {
    var active = entry === selected;
    var btn = _qdRefEl('button', 'qd-command-item palette-item' + (active ? ' qd-command-item--active palette-item--active' : ''));
    btn.type = 'button';
    btn.appendChild(_qdRefEl('strong', 'qd-command-name', entry[0]));
    btn.appendChild(_qdRefEl('span', 'qd-command-syntax', entry[1].split('\n')[0]));
    btn.addEventListener('click', function () {
      _qdSelectedCommand = entry[0];
      _qdRenderCommandReference();
    });
    list.appendChild(btn);
  });
  detail.appendChild(_qdRefEl('h4', 'qd-command-detail-title', selected[0].toUpperCase()));
  detail.appendChild(_qdRefEl('span', 'qd-command-detail-label', t('qdDescriptionLabel')));
  detail.appendChild(_qdRefEl('p', 'qd-command-detail-text', selected[2]));
  detail.appendChild(_qdRefEl('span', 'qd-command-detail-label', t('qdSyntaxLabel')));
  detail.appendChild(_qdRefEl('pre', 'qd-command-detail-syntax', selected[1]));
  detail.appendChild(_qdRefEl('span', 'qd-command-detail-label', t('qdUsageLabel')));
  var hint = selected[1].indexOf('\n') >= 0 ? 'qdBlockCommandHint' : 'qdSingleCommandHint';
  detail.appendChild(_qdRefEl('p', 'qd-command-detail-text', t(hint)));
}
