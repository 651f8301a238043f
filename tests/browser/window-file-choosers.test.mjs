// The native file chooser answered by typing, many times in a row in the real window under X: each
// answer reaches the page and the program runs on. A chooser is given back only after its own
// handling of the answer has ended; the sanitizer run (scripts/test-sanitizers.sh) runs this on
// the AddressSanitizer build, which reports any use of a chooser after it was freed.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import fs from 'node:fs';
import path from 'node:path';
import { makeHome, xwin, waitUntil, clickElement as click, startForUser, answerFileChooser, otherWindow } from './window-driver.mjs';

const skip = !process.env.DISPLAY && 'no X display';

test('choosers answered by typing one after another: every path arrives, nothing is used after it was freed', { skip }, async () => {
  const home = makeHome();
  const tools = Array.from({ length: 8 }, (_, i) => path.join(home.root, `x64sc-${i}`));
  for (const tool of tools) fs.writeFileSync(tool, '#!/bin/sh\n', { mode: 0o755 });
  const program = await startForUser(home);
  try {
    await click(program, '.control-menu-trigger');
    await click(program, '#hardware-settings-btn');
    await waitUntil('the settings dialog', () => program.evaluate('return document.getElementById("hardware-settings-dialog").open'));
    for (const [i, tool] of tools.entries()) {
      await click(program, '#choose-vice');
      if (i === 3) {
        // one chooser dismissed with Escape between the answered ones
        xwin('key', await otherWindow(program, 'the file chooser'), 'Escape');
        await waitUntil('the chooser to close', () => xwin('list').split('\n').filter(Boolean).every((line) => line.startsWith(`${program.window} `)));
        await click(program, '#choose-vice');
      }
      await answerFileChooser(program, tool);
      await waitUntil(`path ${i} to arrive`, () => program.evaluate(`return vicePath === ${JSON.stringify(tool)}`));
    }
    // the program still answers after the last chooser went
    assert.equal(await program.evaluate('return document.getElementById("vice-path").value'), tools.at(-1));
    assert.equal(program.child.exitCode, null, 'the program still runs');
    assert.doesNotMatch(program.stderr(), /AddressSanitizer|runtime error/);
  } finally {
    program.kill();
    home.cleanup();
  }
});
