// The page's body markup in a jsdom window on node's global object (tests/support/dom.mjs), made
// when this module is first imported. Import it (or a helper that does) before any page module:
// some of them take their elements when they load.
import { installDom } from '../support/dom.mjs';

export const win = installDom({ markup: true });
