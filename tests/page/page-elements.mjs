// The elements a test draws into, in a page loaded with a DOM or in the DOM of this process
// (tests/support/dom.mjs); the page markup of the shell is not part of these tests.
import { loadPage } from './load-page.mjs';

/** Loads the page with jsdom and appends one element per id: {id: tag}. Answers {dom, doc, el}. */
export async function pageWithElements(elements) {
  const dom = await loadPage({ dom: true });
  const doc = dom.document;
  const el = {};
  for (const [id, tag] of Object.entries(elements)) {
    el[id] = doc.createElement(tag);
    el[id].id = id;
    doc.body.appendChild(el[id]);
  }
  return { dom, doc, el };
}

/**
 * Appends one element per id ({id: tag}) to the body of this process's DOM, in place of an element
 * of that id an earlier test left there. Answers {id: element}.
 */
export function addElements(elements) {
  const el = {};
  for (const [id, tag] of Object.entries(elements)) {
    document.getElementById(id)?.remove();
    el[id] = document.createElement(tag);
    el[id].id = id;
    document.body.appendChild(el[id]);
  }
  return el;
}
