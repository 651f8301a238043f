#!/usr/bin/env node
// Assembles a program document with the page's own assembler, from a shell.
//
//   node tools/blasm.mjs DOC.json [-o OUT.prg] [--no-basic-sys] [--plain]
//
// DOC.json is a program document ({"app": "c64-brightloom", "program": [...]}). The PRG is built
// as the Run button builds it (BASIC SYS line on unless --no-basic-sys); --plain assembles the
// program alone with no code-start override. The PRG goes to OUT.prg, or to standard output as
// hexadecimal bytes. Exit codes: 0 built, 1 assembly errors (one line each on standard error),
// 2 bad command line or unreadable document (not a regular file, over 24 MiB, not JSON, nested
// more than 256 levels deep, not a program document).
import fs from 'node:fs';
import path from 'node:path';
import { assemble } from '../page/core/asm/assemble.js';
import { normalizeProgramOperands } from '../page/core/model/blocks.js';

const USAGE = 'usage: node tools/blasm.mjs DOC.json [-o OUT.prg] [--no-basic-sys] [--plain]';

function fail(message) {
  process.stderr.write(`blasm: ${message}\n`);
  process.exit(2);
}

function parseArgs(argv) {
  const opts = { doc: null, out: null, basicSys: true, plain: false };
  for (let i = 0; i < argv.length; i++) {
    const a = argv[i];
    if (a === '-o') {
      if (i + 1 >= argv.length) fail(`-o needs a file name\n${USAGE}`);
      opts.out = argv[++i];
    } else if (a === '--no-basic-sys') opts.basicSys = false;
    else if (a === '--plain') opts.plain = true;
    else if (a === '-h' || a === '--help') { process.stdout.write(USAGE + '\n'); process.exit(0); }
    else if (a.startsWith('-')) fail(`unknown option ${a}\n${USAGE}`);
    else if (opts.doc === null) opts.doc = a;
    else fail(`more than one document given\n${USAGE}`);
  }
  if (opts.doc === null) fail(USAGE);
  return opts;
}

// A document is a regular file of at most 24 MiB (as the program opens: the largest program fills
// the address space with one-byte instructions, 65,536 blocks as saved) whose JSON nests at most
// 256 levels deep.
const DOCUMENT_BYTES_LIMIT = 24 * 1024 * 1024;
const DOCUMENT_DEPTH_LIMIT = 256;

/** The file's text; a FIFO, device or folder is refused without waiting on it. */
function readDocumentText(file) {
  let fd;
  try {
    fd = fs.openSync(file, fs.constants.O_RDONLY | fs.constants.O_NONBLOCK);
  } catch (e) {
    fail(`${file}: ${e.message}`);
  }
  try {
    if (!fs.fstatSync(fd).isFile()) fail(`${file}: not a regular file`);
    const buffer = Buffer.alloc(DOCUMENT_BYTES_LIMIT + 1);
    let length = 0;
    for (let n; length < buffer.length && (n = fs.readSync(fd, buffer, length, buffer.length - length, null)) > 0;) length += n;
    if (length > DOCUMENT_BYTES_LIMIT) fail(`${file}: larger than 24 MiB`);
    return buffer.toString('utf8', 0, length);
  } catch (e) {
    fail(`${file}: ${e.message}`);
  } finally {
    fs.closeSync(fd);
  }
}

/** True when a JSON value nests deeper than the limit (walked without recursion). */
function nestsTooDeep(value, limit) {
  const stack = [[value, 1]];
  while (stack.length) {
    const [v, depth] = stack.pop();
    if (!v || typeof v !== 'object') continue;
    if (depth > limit) return true;
    for (const child of Object.values(v)) stack.push([child, depth + 1]);
  }
  return false;
}

function readDocument(file) {
  const text = readDocumentText(file);
  let doc;
  try {
    doc = JSON.parse(text.replace(/^\uFEFF/, ''));
  } catch (e) {
    fail(`${file}: not JSON (${e.message})`);
  }
  if (nestsTooDeep(doc, DOCUMENT_DEPTH_LIMIT)) fail(`${file}: nested more than ${DOCUMENT_DEPTH_LIMIT} levels deep`);
  if (!doc || typeof doc !== 'object' || doc.app !== 'c64-brightloom') fail(`${file}: not a program document (field "app" must be "c64-brightloom")`);
  if (!Array.isArray(doc.program)) fail(`${file}: not a program document (field "program" must be a list)`);
  if (!doc.program.every((b) => b && typeof b === 'object' && !Array.isArray(b))) fail(`${file}: every entry of "program" must be an object`);
  return doc;
}

// Writes through a temporary file renamed over the target, so a failed write leaves an earlier
// file as it was; the new file keeps the earlier one's mode. An existing target that is not a regular file (a device, a FIFO: "-o
// /dev/stdout") is written into instead, since renaming would replace it by a regular file; a link
// to a regular file stays a link and the file it leads to is replaced. A name of one of this
// process's descriptors ("/dev/stdout") is always written through the descriptor.
function writeAtomically(file, bytes) {
  let target = file;
  let mode = null;
  try {
    if (descriptorOf(file) !== null || !fs.statSync(file).isFile()) {
      writeInto(file, bytes);
      return;
    }
    mode = fs.statSync(file).mode & 0o7777;
    if (fs.lstatSync(file).isSymbolicLink()) target = fs.realpathSync(file);
  } catch (e) {
    if (e.code !== 'ENOENT') fail(`${file}: ${e.message}`);
  }
  const dir = path.dirname(path.resolve(target));
  const tmp = path.join(dir, `.${path.basename(target)}.${process.pid}.tmp`);
  try {
    fs.writeFileSync(tmp, Buffer.from(bytes), { flag: 'wx' });
    if (mode !== null) fs.chmodSync(tmp, mode);
    fs.renameSync(tmp, target);
  } catch (e) {
    try { fs.unlinkSync(tmp); } catch { /* nothing to remove */ }
    fail(`${file}: ${e.message}`);
  }
}

// "/dev/stdout", "/dev/stderr" and "/dev/fd/N" name this process's own descriptors: written
// through the descriptor, they work whatever it is (a socket cannot be opened by name).
function descriptorOf(file) {
  const m = /^\/dev\/(?:(stdout)|(stderr)|fd\/(\d+))$/.exec(file);
  if (!m) return null;
  return m[1] ? 1 : m[2] ? 2 : Number(m[3]);
}

function writeInto(file, bytes) {
  try {
    const fd = descriptorOf(file);
    const data = Buffer.from(bytes);
    if (fd === null) {
      fs.writeFileSync(file, data);
      return;
    }
    for (let done = 0; done < data.length;) {
      try {
        done += fs.writeSync(fd, data, done);
      } catch (e) {
        if (e.code !== 'EAGAIN') throw e;  // a full pipe that does not block: try again
      }
    }
  } catch (e) {
    fail(`${file}: ${e.message}`);
  }
}

function hexLines(bytes) {
  const lines = [];
  for (let i = 0; i < bytes.length; i += 16) {
    lines.push(bytes.slice(i, i + 16).map((b) => b.toString(16).toUpperCase().padStart(2, '0')).join(' '));
  }
  return lines.join('\n') + '\n';
}

const opts = parseArgs(process.argv.slice(2));
const doc = readDocument(opts.doc);
const result = assemble(normalizeProgramOperands(doc.program), { run: !opts.plain, basicSys: opts.basicSys });
if (!result.ok) {
  // One line per error: a line break from a document's text must not start another.
  for (const e of result.errors) process.stderr.write(e.text.replace(/[\u0000-\u001f\u007f]/g, ' ') + '\n');
  process.exit(1);
}
const bytes = Array.from(result.bytes);
if (opts.out) writeAtomically(opts.out, bytes);
else process.stdout.write(hexLines(bytes));
