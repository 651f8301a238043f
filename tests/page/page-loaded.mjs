// Importing this module loads every page module (page/modules.js, without the start-up) in a jsdom
// window with an empty body on node's global object (see tests/support/dom.mjs), as the page loads
// them: each module hands the others the views it provides. Import it before the page modules a
// test imports, so that they too load with the window around them. The test adds the elements it
// draws into.
import { installDom } from '../support/dom.mjs';

installDom();
await import('../../page/modules.js');
