// Importing this module puts a jsdom window with an empty body on node's global object (see
// tests/support/dom.mjs), so import it before the page modules a test imports: they load with the
// window around them, as in the browser. The test adds the elements it draws into.
import { installDom } from '../support/dom.mjs';

installDom();
