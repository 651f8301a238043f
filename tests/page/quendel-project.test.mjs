// The Quendel project on the page: paths relative to the project file, and the build summary.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { _qdProjectRelativePath, _qdResolveProjectPath, quendelProjectState } from '../../page/quendel/project.js';
import { _qdFormatMap, quendelViewsState } from '../../page/quendel/views.js';

test('project paths: relative inside the project folder, full paths outside, Windows paths kept', () => {
  quendelProjectState._qdProjectData = { name: 'p', files: [], startupFile: null, _projPath: '/home/u/proj/game.proj' };
  assert.equal(_qdProjectRelativePath('/home/u/proj/main.qd'), 'main.qd');
  assert.equal(_qdProjectRelativePath('/home/u/proj/lib/util.qd'), 'lib/util.qd');
  assert.equal(_qdProjectRelativePath('/home/u/other/x.qd'), '/home/u/other/x.qd');
  assert.equal(_qdProjectRelativePath('C:\\src\\a.qd'), 'C:/src/a.qd');
  assert.equal(_qdResolveProjectPath('main.qd'), '/home/u/proj/main.qd');
  assert.equal(_qdResolveProjectPath('C:\\src\\a.qd'), 'C:\\src\\a.qd');
  quendelProjectState._qdProjectData._projPath = null;
  assert.equal(_qdResolveProjectPath('a.qd'), 'a.qd');
});

test('the build summary: sizes, names padded to 16, verbose allocations and hex dump', () => {
  const map = {
    codeSize: 20, loadAddress: 0x080D,
    variables: [{ name: 'n', address: 2, type: 'int' }], subroutines: [{ name: 'show', address: 0x0820 }],
    arrays: [{ name: 'buf', address: 0xC000, size: 10 }], labels: [],
    internal: { plotZp: null, lineZp: null, rectZp: null, dataZp: null, sinTableAddress: 0x0900 },
    codeBytes: Array.from({ length: 20 }, (_, i) => i),
  };
  quendelViewsState._qdVerbose = false;
  assert.equal(_qdFormatMap(map), [
    'Build successful — 20 code bytes', 'Load: $080D', '', 'Variables:', '  n                $02  int', '',
    'Subroutines:', '  show             $0820', '', 'Arrays:', '  buf              $C000  10 bytes'].join('\n'));
  quendelViewsState._qdVerbose = true;
  const verbose = _qdFormatMap(map).split('\n');
  assert.deepEqual(verbose.slice(11), ['', 'Internal allocations:', '  (none)', '  sin table        $0900', '',
    'Code hex dump (20 bytes):', '  $080D  00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F', '  $081D  10 11 12 13']);
});
