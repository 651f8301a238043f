// What page tests stand in for: the host behind the command bridge, and a wait for the state a
// test asserts.
//
//   const host = hostBridge({ saveProject: { ok: true, filePath: '/a.json' } });
//   bridgeState.electronAPI = host.api;     // only the given methods exist, as on an older host
//   ...
//   await until(() => host.called('saveProject').length, 'the save reached the host');
import { toHost } from '../support/host-values.mjs';

/**
 * A host bridge with the methods named in `answers`: each records its call as [method, ...args]
 * in `calls` and answers the table's value, or what a function there returns for the arguments.
 */
export function hostBridge(answers = {}) {
  const calls = [];
  const api = {};
  for (const [method, answer] of Object.entries(answers)) {
    api[method] = async (...args) => {
      calls.push([method, ...toHost(args)]);
      return typeof answer === 'function' ? answer(...args) : answer;
    };
  }
  return { api, calls, called: (method) => calls.filter((c) => c[0] === method) };
}

/** Resolves once `condition()` is truthy; fails naming `what` after one generous deadline. */
export async function until(condition, what, deadlineMs = 30000) {
  const end = Date.now() + deadlineMs;
  for (;;) {
    if (condition()) return;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((resolve) => setTimeout(resolve, 5));
  }
}
