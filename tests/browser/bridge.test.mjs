// The page in a browser, talking to the host's dispatcher through the bridge.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import http from 'node:http';
import { startTestServer, launchBrowser, openPage } from './harness.mjs';

let server, browser, page;

before(async () => {
  server = await startTestServer({ dialogScript: ['/picked/bl'], configFiles: { 'config.json': '{"workingFolder":" /w "}' } });
  browser = await launchBrowser();
  page = await openPage(browser, server);
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('bridge calls reach the dispatcher and come back', async () => {
  assert.equal(await page.evaluate(() => electronAPI.getAppVersion()), '2.3.7');
  assert.equal(
    await page.evaluate(() => electronAPI.setWindowTitle().then(() => 'resolved', (e) => e)),
    'invalid args `title` for command `set_title`: command set_title missing required key title'
  );
  await page.evaluate(() => electronAPI.setWindowTitle('C64 Brightloom - a.json'));
  assert.deepEqual((await server.window()).titles, ['C64 Brightloom - a.json']);

  await page.evaluate(() => electronAPI.saveUiSettingsGlobal({ zoom: 1, category: 'a' }));
  assert.equal(
    server.readConfig(),
    '{\n  "uiSettings": {\n    "category": "a",\n    "zoom": 1\n  },\n  "workingFolder": " /w "\n}'
  );
  assert.deepEqual(await page.evaluate(() => electronAPI.chooseWorkingFolder()), { canceled: false, workingFolder: '/picked/bl' });
  assert.equal((await server.dialogs())[0].startFolder, '/w');
  assert.deepEqual(page.blErrors, []);
});

// Chromium asks for Brotli and gzip; compressing a big page file or bridge answer would put the
// compressor into the time of every test and bench that opens a big document.
test('page files and bridge answers come back uncompressed whatever the client accepts', async () => {
  const ask = (what, method = 'GET', body = undefined) => new Promise((resolve, reject) => {
    const req = http.request(server.url + what, {
      method,
      headers: { 'Accept-Encoding': 'br, gzip, deflate', 'X-Bridge-Token': server.token },
    }, (res) => {
      let length = 0;
      res.on('data', (chunk) => { length += chunk.length; });
      res.on('end', () => resolve({ status: res.statusCode, encoding: res.headers['content-encoding'], length, declared: Number(res.headers['content-length']) }));
    });
    req.on('error', reject);
    req.end(body);
  });
  for (const [what, method, body] of [
    ['index.html', 'GET'],
    ['style.css', 'GET'],
    ['bridge', 'POST', JSON.stringify({ cmd: 'get_app_version', args: {} })],
  ]) {
    const answer = await ask(what, method, body);
    assert.equal(answer.status, 200, what);
    assert.equal(answer.encoding, undefined, what);
    assert.ok(answer.length > 0 && answer.length === answer.declared, what);
  }
});

test('calls without the token are refused and run nothing', async () => {
  const status = await page.evaluate(() =>
    fetch('/bridge', { method: 'POST', body: JSON.stringify({ cmd: 'quit_app', args: {} }) }).then((r) => r.status)
  );
  assert.equal(status, 403);
  assert.deepEqual((await server.window()).exits, []);
});

test('the security policy refuses strings as script and admits WebAssembly', async () => {
  const outcome = await page.evaluate(async () => {
    const refused = (f) => { try { f(); return false; } catch (e) { return e instanceof EvalError; } };
    const module = await WebAssembly.compile(new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0]));
    return {
      eval: refused(() => eval('1')),
      fn: refused(() => new Function('return 1')),
      wasm: module instanceof WebAssembly.Module,
    };
  });
  assert.deepEqual(outcome, { eval: true, fn: true, wasm: true });

  // An inline script that is not part of the served page does not run.
  const ran = await page.evaluate(() => new Promise((resolve) => {
    window.__injectedRan = false;
    const s = document.createElement('script');
    s.textContent = 'window.__injectedRan = true';
    document.addEventListener('securitypolicyviolation', () => resolve(window.__injectedRan), { once: true });
    document.head.appendChild(s);
  }));
  assert.equal(ran, false);
  // The page's own inline scripts did run: the head's theme script and the SID player's path.
  assert.equal(await page.evaluate(() => document.documentElement.dataset.theme), 'light');
  assert.equal(await page.evaluate(() => window.WASM_SEARCH_PATH), 'lib/websid/');
});

test('frames from other origins are refused', async () => {
  const directive = await page.evaluate(() => new Promise((resolve) => {
    document.addEventListener('securitypolicyviolation', (e) => resolve(e.effectiveDirective), { once: true });
    const frame = document.createElement('iframe');
    frame.src = 'http://example.invalid/';
    document.body.appendChild(frame);
  }));
  assert.equal(directive, 'frame-src');
});
