// Import ASM and Load .asm of a source written for acme: the files its lines name are read from
// the source's folder before the tab is shown (a file that cannot be read is an error on its
// line), Run builds acme's PRG and the program runs; the note of the lines not read names the
// lines of the text the editor shows. The host stands in with the files of a temporary folder.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { freshPage } from './page-markup.mjs';
import { simPath, simSkip } from './generators-support.mjs';
import { toHost } from '../support/host-values.mjs';
import { _bridgeCreate, bridgeState } from '../../page/bridge.js';
import { buildAutostartPrgForEmulator } from '../../page/asm/autostart.js';
import { _expertLoadAsm, importAsmFile } from '../../page/expert/asm-files.js';
import { _expertRunIncludeReload, setExpertMode } from '../../page/expert/mode.js';
import { program } from '../../page/model/blocks.js';

const DATA = [0x08, 0x05, 0x0C, 0x0C, 0x0F, 0x21, 0x20, 0x2A];

// Its own BASIC line, then a copy of eight bytes of the included file to the screen.
const SOURCE = '*=$0801\n!byte $0b,$08,$0a,$00,$9e,$32,$30,$36,$31,$00,$00,$00\n  ldx #0\n' +
  '- lda table,x\n  sta $0400,x\n  inx\n  cpx #8\n  bne -\n  rts\ntable:\n!binary "gfx/data.bin"\n';

/** A folder holding src/demo.asm (the text), src/gfx/data.bin and src/gfx/more.bin; the path of the text. */
function sourceFolder(text) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'bl-import-'));
  fs.mkdirSync(path.join(dir, 'src', 'gfx'), { recursive: true });
  fs.writeFileSync(path.join(dir, 'src', 'gfx', 'data.bin'), Buffer.from(DATA));
  fs.writeFileSync(path.join(dir, 'src', 'gfx', 'more.bin'), Buffer.from([1, 2, 3]));
  fs.writeFileSync(path.join(dir, 'src', 'demo.asm'), text);
  return path.join(dir, 'src', 'demo.asm');
}

/** The host: the file dialog answers `file`; a file a block names is read from its base folder, as the host does. */
function hostOf(file) {
  const reads = [];
  const invoke = async (cmd, args) => {
    let value = {};
    if (cmd === 'choose_asm_file') value = { ok: true, filePath: file, content: fs.readFileSync(file, 'utf8') };
    if (cmd === 'reload_include_file') {
      const at = path.join(args.baseDir || '', args.filePath);
      value = fs.existsSync(at) ? { fileName: path.basename(at), filePath: at, text: fs.readFileSync(at, 'utf8') } : { error: 'not found' };
    }
    if (cmd === 'reload_incbin_file') {
      reads.push(toHost(args));
      const at = path.isAbsolute(args.filePath) ? args.filePath : path.join(args.baseDir || '', args.filePath);
      value = fs.existsSync(at) ? { fileName: path.basename(at), filePath: at, bytes: Array.from(fs.readFileSync(at)) }
        : { error: `The system cannot find the file specified. (os error 2): ${args.filePath}` };
    }
    return JSON.stringify({ ok: true, value });
  };
  return { shell: { invoke }, reads };
}

function acme(file) {
  const out = path.join(path.dirname(file), 'out.prg');
  execFileSync('acme', ['--format', 'cbm', '-o', out, path.basename(file)], { cwd: path.dirname(file), stdio: ['ignore', 'ignore', 'pipe'] });
  return Array.from(fs.readFileSync(out));
}

function run(prg) {
  const file = path.join(fs.mkdtempSync(path.join(os.tmpdir(), 'bl-import-sim-')), 'p.prg');
  fs.writeFileSync(file, Buffer.from(prg));
  return JSON.parse(execFileSync(simPath, [file, '--json', '--dump', '$0400:8'], { encoding: 'utf8' }));
}

const OPENERS = [['Import ASM', importAsmFile], ['Load .asm', _expertLoadAsm]];

test('Import ASM and Load .asm read the files the lines name from the source\'s folder; Run builds what acme builds', { skip: simSkip }, async () => {
  const file = sourceFolder(SOURCE);
  const expected = acme(file);
  for (const [name, open] of OPENERS) {
    for (const expert of [false, true]) {
      const what = `${name}${expert ? ' in expert mode' : ''}`;
      freshPage();
      const host = hostOf(file);
      bridgeState.electronAPI = _bridgeCreate(host.shell);
      if (expert) setExpertMode(true);
      await open();
      assert.deepEqual(host.reads.slice(0, 1), [{ filePath: 'gfx/data.bin', baseDir: path.dirname(file) }], what);
      assert.deepEqual(toHost(program.find((b) => b.isIncBinMacro).incBinBytes), DATA, what);
      const prg = buildAutostartPrgForEmulator();
      assert.ok(prg.ok, `${what}: ${prg.error}`);
      assert.deepEqual(Array.from(prg.bytes), expected, what);
      assert.deepEqual(run(prg.bytes).dumps[0].bytes, DATA, what);
      if (!expert) continue;
      // a file named by an edit is read from the same folder (an imported tab has no file of its own)
      const editor = document.getElementById('expert-editor');
      editor.value += '\n.incbin "gfx/more.bin", $3000';
      await _expertRunIncludeReload();
      assert.deepEqual(host.reads.at(-1), { filePath: 'gfx/more.bin', baseDir: path.dirname(file) }, what);
      assert.deepEqual(program.filter((b) => b.isIncBinMacro).map((b) => toHost(b.incBinBytes)), [DATA, [1, 2, 3]], what);
    }
  }
});

/**
 * Opens `file` by each button, in block mode and in expert mode, each time in a fresh page, and
 * calls check(what, opener, expert, note) after each: note is the text the page shows of it.
 */
async function openEachWay(file, check) {
  for (const [name, open] of OPENERS) {
    for (const expert of [false, true]) {
      freshPage();
      bridgeState.electronAPI = _bridgeCreate(hostOf(file).shell);
      if (expert) setExpertMode(true);
      await open();
      const note = document.getElementById(expert ? 'expert-status' : 'vice-toast-text').textContent;
      check(`${name}${expert ? ' in expert mode' : ''}`, open, expert, note);
    }
  }
}

test('a file that cannot be read is an error on its line, named by the numbers of the text the editor shows', async () => {
  // The label before the instruction and the comment make the rewritten text of an import longer
  // than the file, so its line numbers differ from the file's: the note, the editor and the
  // compile-error dialog all name the lines of the text the editor shows.
  const file = sourceFolder('*=$c000\nstart: lda #1 ; one\n  sta $d020 ; two\n!binary "gone.bin"\n!source "x.a"\n  rts\n');
  await openEachWay(file, (what, open, expert, note) => {
    const bin = program.find((b) => b.isIncBinMacro);
    assert.match(bin.validationError, /cannot find the file specified.*gone\.bin/, what);
    const text = expert ? document.getElementById('expert-editor').value : fs.readFileSync(file, 'utf8');
    const lineOf = (pattern) => text.split('\n').findIndex((line) => pattern.test(line)) + 1;
    const lines = [lineOf(/gone\.bin/), lineOf(/x\.a/)];
    assert.deepEqual(lines, expert && open === importAsmFile ? [6, 7] : [4, 5], what);
    assert.equal(note, `Loaded: demo.asm \u2014 Lines not read (2): ${lines.join(', ')}`, what);
    const prg = buildAutostartPrgForEmulator();
    assert.equal(prg.ok, false, what);
    assert.match(prg.errors.map((e) => e.text).join('\n'), /gone\.bin/, what);
    if (expert) assert.deepEqual(prg.errors.map((e) => e.sourceLine + 1), lines, what);
  });
});

test('the note names a condition on a name that neither the file nor the files it includes define', async () => {
  // DEBUG is set in the included file, start is a label, NOPE is defined nowhere (acme and 64tass refuse it)
  const file = sourceFolder('* = $c000\n.include "cfg.asm"\n.if DEBUG\n  inc $d020\n.endif\nstart:\n.if start\n  nop\n.endif\n.if NOPE\n  iny\n.endif\n  rts\n');
  fs.writeFileSync(path.join(path.dirname(file), 'cfg.asm'), 'DEBUG = 1\n');
  await openEachWay(file, (what, open, expert, note) => {
    assert.equal(note, 'Loaded: demo.asm \u2014 Condition on a name nothing defines (1): 10', what);
    const prg = buildAutostartPrgForEmulator();
    assert.ok(prg.ok, `${what}: ${prg.error}`);
  });
});
