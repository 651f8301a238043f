// The numbers of untitled tabs, from the first tab of a page on: alone in its file, since no
// page function sets the count back.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { documentPage } from './document-page.mjs';
import { program } from '../../page/model/blocks.js';
import { activeTabId, tabs } from '../../page/documents/tab-list.js';
import { _closeAllTabsWithConfirm } from '../../page/documents/tabs.js';

test('new tabs count up and closing all tabs does not reuse a number', async () => {
  const { doc } = await documentPage();
  doc.getElementById('tab-new-btn').click();
  doc.getElementById('tab-new-btn').click();
  assert.deepEqual(tabs.map((tab) => tab.name), ['Untitled 1', 'Untitled 2', 'Untitled 3']);
  assert.equal(activeTabId, 3);
  assert.equal(await _closeAllTabsWithConfirm(), true, 'blank tabs are closed without questions');
  assert.deepEqual(tabs.map((tab) => tab.name), ['Untitled 4']);
  assert.deepEqual(program.map((b) => b.mnemonic), ['ORG']);
});
