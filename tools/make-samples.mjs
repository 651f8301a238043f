#!/usr/bin/env node
// Writes the sample programs of the Examples menu and their data files into resources/samples/.
//
//   node tools/make-samples.mjs
//
// Each sample is written as assembly text in tools/samples/ID.asm; its document (ID.json) holds
// that text as its expert text and the blocks the page's own expert text reader makes of it. Two
// comment lines are expanded first: ";@splice NAME" puts in tools/samples/lib/NAME.asm, and
// ";@table NAME" a table of bytes computed here. The data files (pictures, maps, the sample tune
// as a PSID file and as a raw binary, a file for the disk image) are computed here as well.
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { assembleProgramToPrg } from '../page/core/asm/prg.js';
import { parseExpertText } from '../page/core/expert/reader.js';
import { useBlockIdSource } from '../page/core/model/blocks.js';
import { collapseLoadedProgram } from '../page/editor/palette.js';
import { modelState } from '../page/model/blocks.js';
import { parseUserMacros } from '../page/model/macros.js';
// The assembler builds the page's program (this module names where the page keeps it).
import '../page/asm/page-input.js';

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..');
const sourceDir = path.join(repoRoot, 'tools', 'samples');
const libDir = path.join(sourceDir, 'lib');
const outDir = path.join(repoRoot, 'resources', 'samples');

// The samples in the order of the Examples list, with the document fields beyond the program.
export const SAMPLE_LIST = [
  ['basic-colors'], ['clear-screen'], ['label-border'], ['text-demo'], ['lowercase-text-demo'], ['macro-demo'],
  ['sprite-demo'], ['setpixel-demo'], ['bitmap-demo'], ['macro-test'], ['loop-demo'], ['hello-loop-demo'],
  ['push-pull-demo'], ['if-else'], ['user-macro-demo'], ['incbin-demo'], ['map-copy-demo'],
  ['loadfile-demo', {
    ui: { runMode: 'd64' },
    d64: { diskName: 'LOADFILE DEMO', progName: 'LOADFILE DEMO',
      extras: [{ name: 'BARS', sourcePath: 'loadfile-bars.prg', loadAddress: '', decompressAddress: '', crunch: false }] },
  }],
  ['exo-multicolor-demo'], ['include-demo'], ['sid-demo'], ['sid-direct-demo'], ['sprite-macro-demo'],
  ['joystick-demo'], ['mouse-demo'], ['collision-demo'], ['10-print'], ['irq-demo'], ['overlapping-raster-demo'],
  ['memory-overlap-demo'], ['rand-lines-demo'], ['reu-demo'], ['scroll-text-demo'], ['name-input-demo'], ['box'],
  ['macro-showcase'],
];

// The sample tune: its PSID header texts and where its player sits.
export const SAMPLE_TUNE = { title: 'Brightloom Morning', author: 'C64 Brightloom', released: '2026 C64 Brightloom', load: 0x1000 };

// The packed picture of the EXODECRUNCH sample: where it lies and where it unpacks to.
export const PACKED_ADDRESS = 0x4800;
export const UNPACKED_ADDRESS = 0x2000;

// ---- byte tables -------------------------------------------------------------------------------

function byteLines(values) {
  const lines = [];
  for (let i = 0; i < values.length; i += 16) {
    lines.push('    .byte ' + values.slice(i, i + 16).map((v) => '$' + (v & 0xFF).toString(16).toUpperCase().padStart(2, '0')).join(', '));
  }
  return lines.join('\n');
}

// Bitmap offset of each pixel row, 32 pixels in from the left edge.
const rowOffset = (y) => 32 + (y >> 3) * 320 + (y & 7);

// The corners of a cube turning about two axes, seen in perspective: 32 frames of 8 points.
function cubeFrames() {
  const corners = [[-1, -1, -1], [1, -1, -1], [1, 1, -1], [-1, 1, -1], [-1, -1, 1], [1, -1, 1], [1, 1, 1], [-1, 1, 1]];
  const xs = [];
  const ys = [];
  for (let f = 0; f < 32; f++) {
    const a = (f / 32) * 2 * Math.PI;
    const b = a * 2;
    for (const [x, y, z] of corners) {
      const x1 = x * Math.cos(a) + z * Math.sin(a);
      const z1 = -x * Math.sin(a) + z * Math.cos(a);
      const y2 = y * Math.cos(b / 2) - z1 * Math.sin(b / 2);
      const z2 = y * Math.sin(b / 2) + z1 * Math.cos(b / 2);
      const scale = 220 / (z2 + 4.5);
      xs.push(Math.round(128 + x1 * scale));
      ys.push(Math.round(100 + y2 * scale));
    }
  }
  return { xs, ys };
}

const sine = (count, centre, amplitude) => Array.from({ length: count }, (_, i) => Math.round(centre + amplitude * Math.sin((i / count) * 2 * Math.PI)));

// The tune: a melody on voice 1 and a bass line on voice 2, one entry per step; 0 is a rest.
const NOTE_NAMES = ['C', 'C#', 'D', 'D#', 'E', 'F', 'F#', 'G', 'G#', 'A', 'A#', 'B'];
function noteNumber(name) {
  const m = /^([A-G]#?)([0-7])$/.exec(name);
  return NOTE_NAMES.indexOf(m[1]) + 12 * Number(m[2]);
}
const MELODY = ('E4 G4 A4 B4 A4 G4 E4 - D4 E4 G4 A4 G4 E4 D4 - C4 E4 G4 C5 B4 A4 G4 - A4 B4 C5 B4 A4 G4 E4 -').split(' ');
const BASS = ('C3 - C3 - G2 - G2 - D3 - D3 - A2 - A2 - F2 - F2 - C3 - C3 - F2 - G2 - C3 - C3 -').split(' ');
// SID frequency of a note on a PAL machine (985248 Hz clock), note 57 = A4 = 440 Hz.
const sidFrequency = (n) => Math.min(0xFFFF, Math.round((440 * Math.pow(2, (n - 57) / 12) * 16777216) / 985248));
function tuneTables() {
  const used = [...new Set([...MELODY, ...BASS].filter((n) => n !== '-'))].sort((a, b) => noteNumber(a) - noteNumber(b));
  const index = (n) => (n === '-' ? 0 : used.indexOf(n) + 1);
  const freqs = [0, ...used.map((n) => sidFrequency(noteNumber(n)))];
  return {
    melody: [...MELODY.map(index), 0xFF],
    bass: BASS.map(index),
    freq_lo: freqs.map((f) => f & 0xFF),
    freq_hi: freqs.map((f) => f >> 8),
  };
}

function tables() {
  const cube = cubeFrames();
  const tune = tuneTables();
  const packedEnd = PACKED_ADDRESS + packBackwards(multicolourPicture(), UNPACKED_ADDRESS).length;
  return {
    packed_end: [packedEnd & 0xFF, packedEnd >> 8],
    row_lo: Array.from({ length: 200 }, (_, y) => rowOffset(y) & 0xFF),
    row_hi: Array.from({ length: 200 }, (_, y) => rowOffset(y) >> 8),
    cube_x: cube.xs,
    cube_y: cube.ys,
    wave_y: sine(256, 100, 80),
    bar_pos: sine(64, 40, 38),
    ...tune,
  };
}

// ---- sources -----------------------------------------------------------------------------------

function expand(text, table, depth = 0) {
  if (depth > 8) throw new Error('splices nest too deep');
  return text.split('\n').map((line) => {
    const splice = /^;@splice\s+(\S+)\s*$/.exec(line.trim());
    if (splice) return expand(fs.readFileSync(path.join(libDir, splice[1] + '.asm'), 'utf8').replace(/\n$/, ''), table, depth + 1);
    const t = /^;@table\s+(\S+)\s*$/.exec(line.trim());
    if (t) {
      if (!table[t[1]]) throw new Error(`no table ${t[1]}`);
      return byteLines(table[t[1]]);
    }
    return line;
  }).join('\n');
}

export function sampleSourceText(id, table = tables()) {
  return expand(fs.readFileSync(path.join(sourceDir, id + '.asm'), 'utf8'), table);
}

/** The text of a library piece of tools/samples/lib, expanded. */
export function libSourceText(name, table = tables()) {
  return expand(fs.readFileSync(path.join(libDir, name + '.asm'), 'utf8'), table);
}

// The page's own modules: expert text reader and assembler, with block ids numbered from the
// document's name so that writing the samples again gives the same files.
function numberIdsFrom(stem) {
  let n = 0;
  useBlockIdSource(() => `${stem}-${String(++n).padStart(4, '0')}`);
}

function blocksOf(text) {
  return parseExpertText(text).map((b) => {
    const copy = { ...b };
    delete copy._srcLine;
    return copy;
  });
}

function documentOf(id, text, extra = {}, includes = {}) {
  numberIdsFrom(id);
  const program = blocksOf(text);
  for (const b of program) {
    if (b.isIncludeMacro && includes[b.includeFile]) b.includedBlocks = includes[b.includeFile];
  }
  return { version: 1, app: 'c64-brightloom', expertText: text, program, ...extra };
}

/** Assembles text at its own origin with no BASIC line: the bytes without the load address. */
export function assembleText(text, stem) {
  numberIdsFrom(stem);
  modelState.program = collapseLoadedProgram(parseExpertText(text));
  parseUserMacros();
  const r = assembleProgramToPrg();
  if (!r.ok) throw new Error(`${stem}: ${r.errors.map((e) => e.text).join('\n')}`);
  return Array.from(r.bytes).slice(2);
}

// ---- data files --------------------------------------------------------------------------------

function psid(code, { title, author, released, load }) {
  const header = Buffer.alloc(0x7C);
  header.write('PSID', 0, 'latin1');
  header.writeUInt16BE(2, 4);
  header.writeUInt16BE(0x7C, 6);
  header.writeUInt16BE(0, 8); // load address from the data's first two bytes
  header.writeUInt16BE(load, 0x0A);
  header.writeUInt16BE(load + 3, 0x0C);
  header.writeUInt16BE(1, 0x0E);
  header.writeUInt16BE(1, 0x10);
  header.writeUInt32BE(0, 0x12); // every song timed by the vertical blank
  header.write(title, 0x16, 'latin1');
  header.write(author, 0x36, 'latin1');
  header.write(released, 0x56, 'latin1');
  header.writeUInt16BE(0x0014, 0x76); // PAL, 6581
  return Buffer.concat([header, Buffer.from([load & 0xFF, load >> 8]), Buffer.from(code)]);
}

// A screen of colour stripes for the INCBIN sample: one colour per screen column position.
function demoColors() {
  return Buffer.from(Array.from({ length: 256 }, (_, i) => [2, 8, 7, 5, 14, 6, 4, 10][(i >> 3) & 7]));
}

// A 40x25 map: screen codes then colours (a framed field with a brick wall and a path).
function mapColor() {
  const screen = [];
  const colour = [];
  for (let y = 0; y < 25; y++) {
    for (let x = 0; x < 40; x++) {
      let code = 0x20;
      let c = 14;
      if (y === 0 || y === 24 || x === 0 || x === 39) { code = 0xA0; c = 6; }
      else if (y >= 16 && y <= 18) { code = 0x66; c = (x + y) % 2 ? 2 : 10; }
      else if (y === 12) { code = 0x2E; c = 7; }
      else if (y >= 4 && y <= 8 && x >= 14 && x <= 25) { code = 0xA0; c = 5 + ((y + x) & 1) * 8; }
      screen.push(code);
      colour.push(c);
    }
  }
  return Buffer.from([...screen, ...colour]);
}

// A multicolour picture (Koala layout: 8000 bitmap bytes, 1000 colour pairs, 1000 colours): a sun
// over green hills under a striped sky.
export function multicolourPicture() {
  const bitmap = new Array(8000).fill(0);
  const screen = new Array(1000).fill(0);
  const colour = new Array(1000).fill(0);
  const hill = (x) => 130 + Math.round(18 * Math.sin(x / 14) + 10 * Math.sin(x / 5));
  for (let row = 0; row < 25; row++) {
    for (let col = 0; col < 40; col++) {
      screen[row * 40 + col] = ((row < 8 ? 14 : 6) << 4) | 5; // sky band in 1, hills in 2
      colour[row * 40 + col] = 7; // the sun
      for (let line = 0; line < 8; line++) {
        const y = row * 8 + line;
        let byte = 0;
        for (let p = 0; p < 4; p++) {
          const x = col * 4 + p;
          let c = 0;
          if (y >= hill(x)) c = 2;
          else if ((x - 110) ** 2 + ((y - 60) / 2) ** 2 < 260) c = 3;
          else if (((y >> 3) & 1) === 0 || y < 64) c = 1;
          byte |= c << (6 - 2 * p);
        }
        bitmap[row * 320 + col * 8 + line] = byte;
      }
    }
  }
  return [...bitmap, ...screen, ...colour];
}

// Packs bytes for the sample's depacker, which reads the stream backwards from its end: first the
// end address of the output (high, low), then tokens from the output's end: 0 ends, $81-$FF repeats
// the next byte (count & $7F) times, $01-$7F copies that many bytes.
export function packBackwards(data, destination) {
  const read = [];
  const end = destination + data.length;
  read.push(end >> 8, end & 0xFF);
  let i = data.length - 1;
  while (i >= 0) {
    let run = 1;
    while (run < 127 && i - run >= 0 && data[i - run] === data[i]) run++;
    if (run >= 3) {
      read.push(0x80 | run, data[i]);
      i -= run;
      continue;
    }
    const literal = [];
    while (literal.length < 127 && i >= 0) {
      if (i >= 2 && data[i] === data[i - 1] && data[i] === data[i - 2]) break;
      literal.push(data[i--]);
    }
    read.push(literal.length, ...literal);
  }
  read.push(0);
  return read.reverse();
}

// The file the LOADFILE sample reads from the disk: a PRG at $3000 with 40 colour bar codes.
function loadfileBars() {
  const bars = Array.from({ length: 40 }, (_, i) => [2, 8, 7, 5, 3, 14, 4, 6][(i >> 2) & 7]);
  return Buffer.from([0x00, 0x30, ...bars]);
}

// ---- writing -----------------------------------------------------------------------------------

function writeIfChanged(file, content) {
  const buffer = Buffer.isBuffer(content) ? content : Buffer.from(content);
  if (fs.existsSync(file) && fs.readFileSync(file).equals(buffer)) return;
  const tmp = file + '.tmp';
  fs.writeFileSync(tmp, buffer);
  fs.renameSync(tmp, file);
}

export function makeAll() {
  fs.mkdirSync(outDir, { recursive: true });
  const table = tables();

  const player = assembleText(libSourceText('tune-player', table), 'tune-player');
  writeIfChanged(path.join(outDir, 'sample-tune.bin'), Buffer.from(player));
  writeIfChanged(path.join(outDir, 'sample-tune.sid'), psid(player, SAMPLE_TUNE));
  writeIfChanged(path.join(outDir, 'demo-colors.bin'), demoColors());
  writeIfChanged(path.join(outDir, 'map-color.bin'), mapColor());
  const packed = packBackwards(multicolourPicture(), UNPACKED_ADDRESS);
  writeIfChanged(path.join(outDir, 'exo-decrunch.bin'), Buffer.from(packed));
  writeIfChanged(path.join(outDir, 'loadfile-bars.prg'), loadfileBars());

  const includeText = expand(fs.readFileSync(path.join(sourceDir, 'include-lib.asm'), 'utf8'), table);
  const includeDoc = documentOf('include-lib', includeText);
  writeIfChanged(path.join(outDir, 'include-lib.json'), JSON.stringify(includeDoc, null, 1) + '\n');

  for (const [id, extra] of SAMPLE_LIST) {
    const text = sampleSourceText(id, table);
    const doc = documentOf(id, text, extra, { 'include-lib.json': includeDoc.program });
    writeIfChanged(path.join(outDir, id + '.json'), JSON.stringify(doc, null, 1) + '\n');
  }
}

if (process.argv[1] && path.resolve(process.argv[1]) === fileURLToPath(import.meta.url)) makeAll();
