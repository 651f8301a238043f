// The toolbars' toggle buttons: an on look and the pressed state that assistive technology reads.

/** Shows toggle button `el` (may be null) as on or off. */
export function setTogglePressed(el, on) {
  if (!el) return;
  el.classList.toggle('expert-hl-toggle--on', !!on);
  el.setAttribute('aria-pressed', on ? 'true' : 'false');
}
