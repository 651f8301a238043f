// The bridge script of a page opened outside the host: its own process, since the bridge is made
// once, when the page's modules load.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { installDom } from '../support/dom.mjs';

installDom();
const { electronAPI } = await import('../../page/bridge.js');

test('without the host there is no electronAPI', () => {
  assert.equal(electronAPI, undefined);
});
