// A page-side check of the icons a user sees on the buttons of the expert and Quendel editors,
// their project panels (and the icons of the panels' rows), find bars and copy buttons: every character a button shows must lie in
// the character ranges of the page's own fonts (anything else falls to whatever the system has,
// often an empty box), and every drawn icon must point at a symbol of the page and, while its
// button is shown, take up room. The body answers the list of faults, empty when all is drawn.
export const ICON_BUTTONS = ['.expert-toolbar button', '.qd-toolbar button', '.expert-project-header button',
  '.expert-find-bar button', '.qd-find-bar button', '.output-label-row button', '#compile-error-dialog button',
  '.region-topline-btns button', '.d64-extra-remove', '.expert-project-icon'].join(', ');

export const UNDRAWN_ICONS = `
  const ranges = [];
  for (const sheet of document.styleSheets) {
    for (const rule of sheet.cssRules) {
      if (!(rule instanceof CSSFontFaceRule)) continue;
      for (const part of (rule.style.getPropertyValue('unicode-range') || 'U+0-10FFFF').split(',')) {
        const [from, to] = part.trim().replace(/^U\\+/i, '').split('-');
        ranges.push([parseInt(from, 16), parseInt(to || from, 16)]);
      }
    }
  }
  const covered = (ch) => ranges.some(([from, to]) => ch.codePointAt(0) >= from && ch.codePointAt(0) <= to);
  const faults = [];
  for (const button of document.querySelectorAll(${JSON.stringify(ICON_BUTTONS)})) {
    const name = button.id ? '#' + button.id : '.' + button.className.replace(/ /g, '.');
    for (const ch of button.textContent.replace(/\\s/g, '')) if (!covered(ch)) faults.push(name + ' shows ' + ch);
    for (const use of button.querySelectorAll('use')) {
      const target = document.querySelector(use.getAttribute('href'));
      if (!target || target.tagName !== 'symbol') faults.push(name + ' draws a missing ' + use.getAttribute('href'));
      const box = use.closest('svg').getBoundingClientRect();
      if (button.offsetParent && (box.width < 8 || box.height < 8)) faults.push(name + ' draws its icon ' + box.width + 'x' + box.height);
    }
  }
  return faults;
`;
