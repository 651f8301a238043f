// Block ids: a version 4 UUID's text, never the same twice in a page nor (but by chance) in two
// pages, and the first eight hex digits (the suffix of generated labels) differ from block to block.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { _blockIdStem, _newUuid } from '../../../page/core/model/blocks.js';

const UUID_V4 = /^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/;

test('ids of one page and of another page are distinct UUIDs, their stems too', async () => {
  // a second instance of the module stands for another page (a tab or session of its own)
  const other = await import('../../../page/core/model/blocks.js?another-page');
  const ids = [];
  for (let i = 0; i < 50000; i++) ids.push(_newUuid(), other._newUuid());
  assert.ok(ids.every((id) => UUID_V4.test(id)));
  assert.equal(new Set(ids).size, ids.length);
  const stems = (k) => new Set(ids.filter((_, i) => i % 2 === k).map(_blockIdStem)).size;
  assert.equal(stems(0), 50000);
  assert.equal(stems(1), 50000);
});
