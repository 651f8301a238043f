import { startTestServer, launchBrowser, openPage } from './tests/browser/harness.mjs';
const server = await startTestServer();
const browser = await launchBrowser();
try {
  const page = await openPage(browser, server);
  await page.setViewportSize({ width: 1600, height: 980 });
  await page.evaluate(() => document.getElementById('splash-screen')?.remove());
  const r = await page.evaluate(() => {
    const make = (mn, fields) => Object.assign(createBlockForPaletteItem(findPaletteItem(mn), {}), fields);
    const blocks = [make('ORG', { orgAddress: '0801', collapsed: false })];
    for (let n = 0; blocks.length < 2000; n++) {
      const open = { collapsed: false };
      blocks.push(make('LABEL', { labelName: `l${n}`, ...open }),
        make('LDA', { addressingMode: 'immediate', rawOperand: '10', operand: '#$10', ...open }),
        make('STA', { addressingMode: 'absolute', rawOperand: 'D020', operand: '$D020', ...open }),
        make('LOOP', { loopLabel: `loop${n}`, ...open }), make('NEXT', { nextLabel: `loop${n}`, ...open }),
        make('BYTE', { rawOperand: '1,2,3,4,5,6,7,8', ...open }), make('MEMSET', open),
        make('BNE', { addressingMode: 'relative', rawOperand: `l${n}`, operand: `l${n}`, ...open }));
    }
    program = blocks.slice(0, 2000);
    parseUserMacros();
    renderProgram();
    const out = {};
    const time = (name, fn) => { const ts = []; for (let i = 0; i < 9; i++) { const t0 = performance.now(); fn(); ts.push(performance.now() - t0); } ts.sort((a, b) => a - b); out[name] = ts[4].toFixed(2); };
    const lay = getBuildLayout();
    time('layout', () => getBuildLayout());
    time('labels', () => buildLabelMap(lay));
    const labels = buildLabelMap(lay);
    time('texts', () => { const d = []; for (let i = 0; i < lay.lines.length; i++) _asmLineText(lay, i, labels, d); });
    const lines = asmPlainText.split('\n');
    time('settext', () => _lsSetText(lines));
    time('show', () => _lsShow());
    time('usage', () => getMemoryUsage(lay));
    const u = getMemoryUsage(lay);
    time('rendermap', () => renderMemoryMap(u));
    const idx = program.findIndex((b, i) => i > 1000 && b.mnemonic === 'LDA');
    time('preview', () => renderBlockPreview(idx));
    time('afterEdit', () => renderAsmOutputAfterEdit());
    time('update', () => updateProgramBlock(idx, 'rawOperand', '22'));
    return out;
  });
  console.log(JSON.stringify(r));
} finally { await browser.close(); await server.close(); }
