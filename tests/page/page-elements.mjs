// A page loaded with a DOM, holding the elements a test draws into (the page markup of the
// shell is not part of these tests).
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
