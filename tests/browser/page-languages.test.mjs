// The whole page in Chromium, switched through its five languages as a user does it from the
// menu: the texts that once stayed English (the Build Info item, the untitled tab, the theme
// names, the addressing modes, the memory map, the SID editor's button and grid) or kept the
// language before the switch (the Quendel outline and build output) read in the chosen language,
// the Hungarian instruction texts carry their accents, and each language names a snapshot one
// way only.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { startTestServer, launchBrowser, openStartedPage, waitUntil } from './harness.mjs';

let server, browser;

before(async () => {
  server = await startTestServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

// What the user reads in each language: the Build Info menu item, the first tab, the light
// theme, LDA's zero-page mode in the addressing list, the start of LDA's description and the
// memory map's first segment.
const LANGUAGES = [
  { lang: 'hu', buildInfo: 'Fordítási infó', tab: 'Névtelen 1', light: 'Világos', zeroPage: 'Nullás lap',
    lda: 'Akkumulátor betöltése memóriából', memory: 'Nullás lap', memoryIo: 'I/O / bővítőmodul' },
  { lang: 'en', buildInfo: 'Build info', tab: 'Untitled 1', light: 'Light', zeroPage: 'Zero page',
    lda: 'Load accumulator from memory', memory: 'Zero page', memoryIo: 'I/O / cartridge' },
  { lang: 'es', buildInfo: 'Información de compilación', tab: 'Sin título 1', light: 'Claro', zeroPage: 'Página cero',
    lda: 'Carga el acumulador', memory: 'Página cero', memoryIo: 'E/S / cartucho' },
  { lang: 'de', buildInfo: 'Build-Info', tab: 'Unbenannt 1', light: 'Hell', zeroPage: 'Zeropage',
    lda: 'Lädt den Akkumulator', memory: 'Zeropage', memoryIo: 'E/A / Modul' },
  { lang: 'nl', buildInfo: 'Build-info', tab: 'Naamloos 1', light: 'Licht', zeroPage: 'Nulpagina',
    lda: 'Laadt de accumulator', memory: 'Nulpagina', memoryIo: 'I/O / insteekmodule' },
];

const shown = (page) => page.evaluate(() => {
  const text = (selector) => (document.querySelector(selector)?.textContent || '').trim();
  const titles = [...document.querySelectorAll('#memory-map .memory-map__title')].map((el) => el.textContent);
  return {
    buildInfo: text('#build-info-btn'),
    tab: text('#tab-bar .tab-name'),
    light: text('.theme-option[data-theme-opt="light"]'),
    modes: [...document.querySelectorAll('#addressing-select option')].map((o) => o.textContent),
    description: text('#mnemonic-description'),
    memory: titles[0],
    memoryIo: titles.find((title) => title.startsWith('I/O') || title.startsWith('E/')) || '',
  };
});

test('every language shows its own texts in the menu, the tab bar, the palette and the memory map', async () => {
  const page = await openStartedPage(browser, server);
  const lda = page.locator('#palette-list .palette-item', { has: page.locator('.palette-item-mnemonic', { hasText: /^LDA$/ }) });
  for (const want of LANGUAGES) {
    await page.click('.control-menu-trigger');
    await page.selectOption('#language-select', want.lang);
    await page.click('.control-menu-trigger');
    // the menu closes after its animation, and a click on its button meanwhile is not taken
    await waitUntil('the menu closed', () => page.evaluate(() => !document.querySelector('.control-menu').open));
    await lda.first().click();
    const got = await waitUntil(`the page in ${want.lang}`, async () => {
      const now = await shown(page);
      return now.buildInfo === want.buildInfo && now.description.includes(want.lda) && now;
    });
    assert.equal(got.tab, want.tab, want.lang);
    assert.equal(got.light, want.light, want.lang);
    assert.ok(got.modes.includes(want.zeroPage), `${want.lang}: ${got.modes.join(', ')}`);
    assert.equal(got.memory, want.memory, want.lang);
    assert.equal(got.memoryIo, want.memoryIo, want.lang);
  }
  assert.deepEqual(page.blErrors, []);
  await page.close();
});

// The one word each language uses for a snapshot, and the other that once crept in beside it.
const SNAPSHOT_WORDS = [['hu', /pillanatk[ée]p/i], ['de', /schnappschuss/i], ['nl', /momentopname/i]];

test('each language names a snapshot one way only', async () => {
  const page = await openStartedPage(browser, server);
  for (const [lang, other] of SNAPSHOT_WORDS) {
    const mixed = await page.evaluate(([table, pattern]) => {
      const found = [];
      const walk = (value, key) => {
        if (typeof value === 'string') { if (new RegExp(pattern, 'i').test(value)) found.push(key); } else if (value && typeof value === 'object') {
          for (const k of Object.keys(value)) walk(value[k], k);
        }
      };
      walk(translations[table], table);
      return found;
    }, [lang, other.source]);
    assert.deepEqual(mixed, [], lang);
  }
  await page.close();
});

// What the SID editor's button and grid and the Quendel panel show in each language.
const LEFTOVERS = [
  { lang: 'hu', sid: 'SID-szerkesztő', voices: ['1. SZÓLAM', '2. SZÓLAM', '3. SZÓLAM'],
    outline: 'Nincs label, sub vagy fn deklaráció', built: 'Sikeres fordítás', load: 'Betöltési cím' },
  { lang: 'en', sid: 'SID Editor', voices: ['VOICE 1', 'VOICE 2', 'VOICE 3'],
    outline: 'No label, sub, or fn declarations', built: 'Build successful', load: 'Load' },
  { lang: 'es', sid: 'Editor SID', voices: ['VOZ 1', 'VOZ 2', 'VOZ 3'],
    outline: 'No hay declaraciones label, sub ni fn', built: 'Compilación correcta', load: 'Carga' },
  { lang: 'de', sid: 'SID-Editor', voices: ['STIMME 1', 'STIMME 2', 'STIMME 3'],
    outline: 'Keine label-, sub- oder fn-Deklarationen', built: 'Build erfolgreich', load: 'Ladeadresse' },
  { lang: 'nl', sid: 'SID-editor', voices: ['STEM 1', 'STEM 2', 'STEM 3'],
    outline: 'Geen label-, sub- of fn-declaraties', built: 'Build geslaagd', load: 'Laadadres' },
];

test('the SID editor and the Quendel outline and build output follow a change of language', async () => {
  const page = await openStartedPage(browser, server);
  // the SID editor opened once (its grid is made then), and a Quendel program built
  await page.click('#sid-editor-btn');
  await page.waitForSelector('#sid-editor-dialog[open] #sid-tracker th');
  await page.click('#sid-close');
  await page.click('#qd-mode-tb-btn');
  await page.waitForFunction(() => quendelMode === true);
  await page.click('#qd-build-btn');
  await page.waitForFunction(() => /: \$0[0-9A-F]{3}$/.test(document.getElementById('qd-build-output').textContent));
  const shownTexts = () => page.evaluate(() => {
    const lines = document.getElementById('qd-build-output').textContent.split('\n');
    return {
      sid: document.getElementById('sid-editor-btn').getAttribute('aria-label'),
      voices: [...document.querySelectorAll('#sid-tracker thead th')].slice(1).map((th) => th.textContent),
      outline: document.querySelector('#qd-project-symbols .expert-project-empty')?.textContent,
      built: lines[0].split(' \u2014 ')[0],
      load: lines[1].split(':')[0],
    };
  });
  for (const want of LEFTOVERS) {
    await page.click('.control-menu-trigger');
    await page.selectOption('#language-select', want.lang);
    await page.click('.control-menu-trigger');
    // the menu closes after its animation, and a click on its button meanwhile is not taken
    await waitUntil('the menu closed', () => page.evaluate(() => !document.querySelector('.control-menu').open));
    const { lang, ...texts } = want;
    // the language select redraws the page's texts as it changes
    await waitUntil(`the page in ${lang}`, () => page.evaluate((code) => document.documentElement.lang === code, lang));
    assert.deepEqual(await shownTexts(), texts, lang);
  }
  assert.deepEqual(page.blErrors, []);
  await page.evaluate(() => localStorage.clear());
  await page.close();
});
