// The real program window under X: page load, a bridge call, the security policy, close and
// quit, and the window state kept between runs.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, existsSync, statSync } from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { makeHome, startProgram, pageStarted, xwin, waitUntil, programPath, repoRoot, WINDOW_TITLE, DEADLINE_MS } from './window-driver.mjs';

const hasDisplay = Boolean(process.env.DISPLAY);

// The page's names exist once its scripts have run: load-finished may come before.
async function started(home) {
  const program = startProgram(home);
  await pageStarted(program);
  return program;
}

test('the window shows the page, answers the bridge and closes with exit code 0', { skip: !hasDisplay && 'no X display' }, async () => {
  const home = makeHome();
  const program = await started(home);
  try {
    const shown = program.events.find((e) => e.event === 'window-shown');
    assert.deepEqual([shown.width, shown.height], [1600, 980]);
    assert.equal(await program.evaluate('return location.href'), 'brightloom://app/index.html');
    assert.equal(await program.evaluate('return await electronAPI.getAppVersion()'), '2.3.7');
    assert.equal(
      await program.evaluate('try { await electronAPI.setWindowTitle(); return "resolved"; } catch (e) { return e; }'),
      'invalid args `title` for command `set_title`: command set_title missing required key title'
    );
    // the 56 commands of the application, the four of the SID player's renderer, the three that
    // keep unsaved tabs and the one that sets an unreadable snapshot history aside
    assert.equal(await program.evaluate('return Object.keys(electronAPI).length'), 64);
    // The host's channel is reachable only through the top page's shell API: neither the page's
    // scripts nor a subframe see a message handler of their own.
    assert.deepEqual(
      await program.evaluate('const f = document.createElement("iframe"); await new Promise((r) => { f.onload = r; document.body.appendChild(f); }); const w = f.contentWindow; const seen = [typeof window.webkit, typeof w.webkit, typeof w.__brightloomShell]; f.remove(); return seen'),
      ['undefined', 'undefined', 'undefined']
    );

    // The page's files come from the program, byte for byte; a missing one is not found.
    assert.equal(
      await program.evaluate('return await (await fetch("bridge.js?v=2.3.7")).text()'),
      readFileSync(path.join(repoRoot, 'page', 'bridge.js'), 'utf8')
    );
    assert.equal(await program.evaluate('try { const r = await fetch("no-such.js"); return r.status; } catch (e) { return "failed"; }'), 'failed');

    // The security policy: no string becomes script; WebAssembly compiles.
    for (const attempt of ['eval("1")', 'new Function("return 1")()']) {
      const outcome = await program.evaluate(`try { ${attempt}; return "ran"; } catch (e) { return e.name; }`);
      assert.notEqual(outcome, 'ran', attempt);
    }
    assert.equal(
      await program.evaluate('const m = await WebAssembly.compile(new Uint8Array([0,97,115,109,1,0,0,0])); return m instanceof WebAssembly.Module'),
      true
    );
    // Navigation away from the page is refused.
    await program.evaluate('location.href = "https://example.invalid/"; return 1');
    await program.waitFor((e) => e.event === 'navigation-refused', 'the navigation to be refused');
    assert.equal(await program.evaluate('return location.href'), 'brightloom://app/index.html');

    // The page's style reached the screen: a screenshot, and with the page's content taken away
    // (splash, dialogs, panels) the window shows the page's own background, the root's colour of
    // the theme, once start-up has settled and the emptied page is drawn.
    const shot = path.join(home.root, 'window.png');
    xwin('shot', shot);
    assert.ok(statSync(shot).size > 0);
    const background = await program.evaluate(
      'document.body.replaceChildren(); const m = getComputedStyle(document.documentElement).backgroundColor.match(/\\d+/g); ' +
      'return m.slice(0, 3).map((v) => Number(v).toString(16).padStart(2, "0")).join("")'
    );
    assert.match(background, /^[0-9a-f]{6}$/);
    let colour = '';
    await waitUntil(`the window to show the page background ${background}`, () => {
      try {
        colour = xwin('pixel', WINDOW_TITLE, 800, 900);
      } catch {
        colour = '';  // the window tree changed while it was read: look again
      }
      return colour === background;
    }).catch(() => {});
    assert.equal(colour, background);

    assert.equal(await program.evaluate('await electronAPI.setWindowTitle("C64 Brightloom - a.json"); return 1'), 1);
    assert.equal(xwin('size', 'C64 Brightloom - a.json'), '1600 980');
    assert.equal(xwin('minsize', 'C64 Brightloom - a.json'), '1200 760');

    xwin('resize', 'C64 Brightloom - a.json', 1300, 800);
    // Wait until the page itself has the new size, so the window has taken it in.
    let viewport = [];
    await waitUntil('the page to take the new size', async () => {
      viewport = await program.evaluate('return [innerWidth, innerHeight]');
      return viewport.join() === '1300,800';
    }).catch(() => {});
    assert.deepEqual(viewport, [1300, 800]);
    xwin('close', 'C64 Brightloom - a.json');
    assert.deepEqual(await program.waitForExit(), { code: 0, signal: null });

    const state = JSON.parse(readFileSync(path.join(home.configFolder, '.window-state.json'), 'utf8'));
    assert.deepEqual([state.main.width, state.main.height], [1300, 800]);

    // Started again, the window opens at the saved size; quit_app ends it with 0 as well.
    const again = await started(home);
    const reshown = again.events.find((e) => e.event === 'window-shown');
    assert.deepEqual([reshown.width, reshown.height], [1300, 800]);
    again.send('electronAPI.quitApp()');
    assert.deepEqual(await again.waitForExit(), { code: 0, signal: null });
  } finally {
    program.kill();
    home.cleanup();
  }
});

test('each page file is fetched once: the module preloads are used, with no warning about them', { skip: !hasDisplay && 'no X display' }, async () => {
  const home = makeHome();
  const program = await started(home);
  try {
    const preloads = await program.evaluate('return [...document.querySelectorAll("link[rel=modulepreload]")].map((l) => l.href)');
    // every module has started once the page's names exist: every fetch of the start-up is done
    const served = new Map();
    for (const e of program.events) if (e.event === 'served') served.set(e.uri, (served.get(e.uri) || 0) + 1);
    assert.ok(preloads.length > 0 && preloads.every((uri) => served.has(uri)), 'the preloaded modules were served');
    assert.deepEqual([...served].filter(([, count]) => count > 1), [], 'files fetched more than once');
    program.send('electronAPI.quitApp()');
    await program.waitForExit();
    assert.doesNotMatch(program.stderr(), /preloaded/);
  } finally {
    program.kill();
    home.cleanup();
  }
});

test('local storage persists in the data folder', { skip: !hasDisplay && 'no X display' }, async () => {
  const home = makeHome();
  try {
    const first = await started(home);
    await first.evaluate('localStorage.setItem("c64-block-theme", "oled"); return 1');
    first.send('electronAPI.quitApp()');
    assert.equal((await first.waitForExit()).code, 0);
    assert.ok(existsSync(path.join(home.env.XDG_DATA_HOME, 'hu.mellowhart.c64brightloom')));

    const second = await started(home);
    assert.equal(await second.evaluate('return localStorage.getItem("c64-block-theme")'), 'oled');
    // The head script applied it before the style sheet.
    assert.equal(await second.evaluate('return document.documentElement.dataset.theme'), 'oled');
    second.send('electronAPI.quitApp()');
    assert.equal((await second.waitForExit()).code, 0);
  } finally {
    home.cleanup();
  }
});

test('a native dialog waits in its own task: other calls answer meanwhile, dismissing it cancels', { skip: !hasDisplay && 'no X display' }, async () => {
  const home = makeHome();
  const program = await started(home);
  try {
    // Two quick presses: two dialogs, each answering its own call.
    await program.evaluate('window.__chosen = [electronAPI.chooseWorkingFolder(), electronAPI.chooseWorkingFolder()]; return 1');
    const dialogOpen = () => waitUntil('the folder dialog', () => {
      try { xwin('size', 'Choose BL working folder'); return true; } catch { return false; }
    });
    assert.ok(await dialogOpen(), 'the folder dialog opened');
    assert.equal(await program.evaluate('return await electronAPI.getAppVersion()'), '2.3.7');
    assert.deepEqual(await program.evaluate('return await electronAPI.getWorkingFolder()'), { workingFolder: '', qdWorkingFolder: '' });
    xwin('close', 'Choose BL working folder');
    assert.deepEqual(await program.evaluate('return await Promise.race(window.__chosen)'), { canceled: true });
    assert.ok(await dialogOpen(), 'the second folder dialog is still open');
    xwin('close', 'Choose BL working folder');
    assert.deepEqual(await program.evaluate('return await Promise.all(window.__chosen)'), [{ canceled: true }, { canceled: true }]);
    // Dismissed dialogs store nothing (the page itself may have saved its UI settings meanwhile).
    const configFile = path.join(home.configFolder, 'config.json');
    if (existsSync(configFile)) assert.equal('workingFolder' in JSON.parse(readFileSync(configFile, 'utf8')), false);
    program.send('electronAPI.quitApp()');
    assert.equal((await program.waitForExit()).code, 0);
  } finally {
    program.kill();
    home.cleanup();
  }
});

test('without a display the program ends with 101 and says why', () => {
  const env = { ...process.env };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  const r = spawnSync(programPath, [], { env, encoding: 'utf8', timeout: DEADLINE_MS });
  assert.equal(r.status, 101);
  assert.match(r.stderr, /^error while running the application: .+\n$/);
});
