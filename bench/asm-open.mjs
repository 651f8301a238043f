#!/usr/bin/env node
// Benchmark: opening an assembly file of 10,000 and 100,000 lines in the whole page in headless
// Chromium (the test server of tests/browser/harness.mjs serves it), as Import ASM (the text read
// into the blocks of a new tab) and as Load .asm in expert mode (the text in a new tab's editor),
// each timed until the frame after it is painted, and the memory an imported tab holds once the
// garbage is collected. The peer, in the same page and run: the reader alone turning the same text
// into blocks (its time, and the memory of its blocks). Target: a
// 10,000-line file opens in about a second. Then the same for a file of a mebibyte of empty lines
// (each line a blank block), which should open in a few seconds with the memory in proportion.
// Then the path of a chosen file (the open of both buttons after the dialog): a long file is read a
// piece at a time; printed are its time and the longest the page went without drawing a frame while
// it read (the target: no more than a tenth of a second or so) and after (drawing the new tab and
// then, a slice at a time, its listing), the time until the listing shows the file, and
// the resident memory of the web process with the tab of either path open.
//   node bench/asm-open.mjs [RUNS] [LINES...]
import { execFileSync } from 'node:child_process';
import { openBenchPage } from './page-bench.mjs';

const runs = Number(process.argv[2]) || 3;
const sizes = process.argv.slice(3).map(Number).filter(Boolean);
if (!sizes.length) sizes.push(10000, 100000);

/** A source of about `lines` lines as programs are written: labels, loops, data and comments. */
function source(lines) {
  const out = ['* = $0801', ''];
  for (let k = 0; out.length < lines; k++) {
    out.push(`loop${k}:`, '  ldx #$00', `  lda text${k},x`, '  sta $0400,x', '  inx', '  cpx #$10', `  bne loop${k}+2`,
      `; part ${k}`, `text${k}: .byte $01,$02,$03,$04,$05,$06,$07,$08`, '');
  }
  return out.slice(0, lines).join('\n') + '\n';
}

const cases = sizes.map((lines) => ({ lines, text: source(lines), name: `${lines} lines` }));
cases.push({ lines: 1 << 20, text: '\n'.repeat(1 << 20), name: `${1 << 20} empty lines` });

const { page, close } = await openBenchPage();
const devtools = await page.context().newCDPSession(page);
async function heapAfterGc() {
  await devtools.send('HeapProfiler.collectGarbage');
  return page.evaluate(() => performance.memory.usedJSHeapSize);
}

/** The resident memory (MB) of the largest web process this bench started (its page's), once the garbage is collected. */
async function webProcessMb() {
  await devtools.send('HeapProfiler.collectGarbage');
  const rows = execFileSync('ps', ['-eo', 'pid=,ppid=,rss=,args=']).toString().trim().split('\n').map((line) => {
    const [pid, ppid, rss, ...args] = line.trim().split(/\s+/);
    return { pid: Number(pid), ppid: Number(ppid), rss: Number(rss), args: args.join(' ') };
  });
  const ours = new Set([process.pid]);
  for (let grew = true; grew;) {
    grew = false;
    for (const r of rows) if (ours.has(r.ppid) && !ours.has(r.pid)) { ours.add(r.pid); grew = true; }
  }
  return Math.max(0, ...rows.filter((r) => ours.has(r.pid) && r.args.includes('--type=renderer')).map((r) => r.rss)) / 1024;
}
const startMb = await webProcessMb();
try {
  for (const { lines, text, name } of cases) {
    const result = await page.evaluate(async ({ text, runs }) => {
      const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
      const painted = async () => {
        await new Promise((resolve) => requestAnimationFrame(resolve));
        await new Promise((resolve) => setTimeout(resolve, 0));
      };
      const timed = async (fn) => {
        await painted();
        const t0 = performance.now();
        await fn();
        await painted();
        return performance.now() - t0;
      };
      const reader = [], imported = [], loaded = [], chosen = { import: [], load: [] };
      // the chosen file's open: its time, and the longest gap between frames before and after the reading ended
      const openChosen = async (asImport) => {
        await painted();
        const toast = document.getElementById('vice-toast-text');
        let last = performance.now(), readGap = 0, drawGap = 0, reading = true, on = true;
        const tick = () => {
          const now = performance.now();
          // the first frame showing the whole text read ends a gap that held the new tab's drawing
          if (/: 100%$/.test(toast.textContent)) reading = false;
          if (reading) readGap = Math.max(readGap, now - last); else drawGap = Math.max(drawGap, now - last);
          last = now;
          if (on) requestAnimationFrame(tick);
        };
        requestAnimationFrame(tick);
        const t0 = performance.now();
        await _asmfOpenWithFiles('/bench/big.asm', text, asImport);
        await painted();
        const time = performance.now() - t0;
        // the listing, monitor and memory map of a long program follow the cards, a slice at a time
        while (asmOutputPending()) await new Promise((resolve) => setTimeout(resolve, 1));
        await painted();
        on = false;
        tick();
        return { time, followed: performance.now() - t0, readGap, drawGap };
      };
      const closeBenchTabs = async () => {
        setExpertMode(false);
        // as closing the tab shown does: it goes, and the first tab is shown with its own content
        tabs.splice(1);
        tabState.activeTabId = null;
        _tabActivate(tabs[0].id);
        await painted();
      };
      for (let r = 0; r < runs; r++) {
        reader.push(await timed(() => { const blocks = parseExpertText(text); _addSrcLineToBlocks(text, blocks); }));
        if (expertMode) setExpertMode(false);
        imported.push(await timed(() => _importAsmFromPath('/bench/big.asm', text, 'big.asm')));
        setExpertMode(true);
        await painted();
        loaded.push(await timed(() => _asmfOpenInTab('/bench/big.asm', text, 'big.asm', false)));
        setExpertMode(false);
        // the bench's tabs go again, so that each run opens into the same page
        await closeBenchTabs();
        chosen.import.push(await openChosen(true));
        await closeBenchTabs();
        setExpertMode(true);
        chosen.load.push(await openChosen(false));
        await closeBenchTabs();
      }
      const mid = (list) => ({
        time: median(list.map((o) => o.time)), followed: median(list.map((o) => o.followed)),
        readGap: median(list.map((o) => o.readGap)), drawGap: median(list.map((o) => o.drawGap)),
      });
      return { reader: median(reader), imported: median(imported), loaded: median(loaded), chosenImport: mid(chosen.import), chosenLoad: mid(chosen.load) };
    }, { text, runs });
    // the memory the imported tab holds once the garbage is collected, beside the reader's blocks alone
    const closeTabs = () => page.evaluate(() => { tabs.splice(1); _tabActivate(tabs[0].id); });
    const before = await heapAfterGc();
    await page.evaluate(async ({ text }) => {
      if (expertMode) setExpertMode(false);
      _importAsmFromPath('/bench/big.asm', text, 'big.asm');
      while (asmOutputPending()) await new Promise((resolve) => setTimeout(resolve, 1));
    }, { text });
    const withTab = await heapAfterGc();
    await closeTabs();
    const beforeBlocks = await heapAfterGc();
    await page.evaluate(({ text }) => { window.__benchBlocks = parseExpertText(text); }, { text });
    const withBlocks = await heapAfterGc();
    await page.evaluate(() => { delete window.__benchBlocks; });
    // the web process with the tab of each chosen-file path open, beside the page at its start
    const processMb = {};
    for (const [what, asImport] of [['import', true], ['load', false]]) {
      await page.evaluate(async ({ text, asImport }) => {
        setExpertMode(!asImport);
        await _asmfOpenWithFiles('/bench/big.asm', text, asImport);
        while (asmOutputPending()) await new Promise((resolve) => setTimeout(resolve, 1));
      }, { text, asImport });
      processMb[what] = await webProcessMb();
      await page.evaluate(() => setExpertMode(false));
      await closeTabs();
    }
    result.tabHeap = withTab - before;
    result.blocksHeap = withBlocks - beforeBlocks;
    const mb = (text.length / 1048576).toFixed(1);
    console.log(`${name} (${mb} MiB), median of ${runs} runs, until the frame after it is painted:`);
    console.log(`  peer: the reader alone ${result.reader.toFixed(0)} ms`);
    console.log(`  Import ASM ${result.imported.toFixed(0)} ms, ratio ${(result.imported / result.reader).toFixed(2)}`);
    console.log(`  Load .asm in expert mode ${result.loaded.toFixed(0)} ms, ratio ${(result.loaded / result.reader).toFixed(2)}`);
    for (const [what, o] of [['Import ASM', result.chosenImport], ['Load .asm in expert mode', result.chosenLoad]]) {
      console.log(`  ${what} of a chosen file ${o.time.toFixed(0)} ms, ratio ${(o.time / result.reader).toFixed(2)}; ` +
        `longest without a frame: ${o.readGap.toFixed(0)} ms while reading, ${o.drawGap.toFixed(0)} ms after; ` +
        `the listing, monitor and memory map follow at ${o.followed.toFixed(0)} ms`);
    }
    console.log(`  peer: the reader's blocks alone hold ${(result.blocksHeap / 1048576).toFixed(0)} MB of script heap`);
    console.log(`  the imported tab holds ${(result.tabHeap / 1048576).toFixed(0)} MB, ratio ${(result.tabHeap / result.blocksHeap).toFixed(2)}, ` +
      `${(result.tabHeap / text.length).toFixed(0)} bytes for each byte of the text`);
    console.log(`  the web process holds ${processMb.import.toFixed(0)} MB with the imported tab open, ${processMb.load.toFixed(0)} MB with ` +
      `the loaded one (expert mode), beside ${startMb.toFixed(0)} MB at the page's start: ` +
      `${((processMb.import - startMb) * 1048576 / text.length).toFixed(0)} and ${((processMb.load - startMb) * 1048576 / text.length).toFixed(0)} ` +
      'bytes more for each byte of the text');
    if (lines <= 10000 && text.trim()) console.log(`  target: about a second: ${Math.max(result.imported, result.loaded) < 1500 ? 'met' : 'NOT met'}`);
  }
} finally {
  await close();
}
