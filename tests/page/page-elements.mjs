// The elements a test draws into, in the DOM of this process (tests/support/dom.mjs); the page
// markup of the shell is not part of these tests.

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
