// The icons of the page's symbol sheet (the <svg> sprite in index.html), drawn where a control needs one.

/** An icon of the page's symbol sheet (index.html), drawn in the text colour: `name` is its id without "icon-". */
export function drawnIcon(name) {
  var ns = 'http://www.w3.org/2000/svg';
  var svg = document.createElementNS(ns, 'svg');
  svg.setAttribute('class', 'icon');
  svg.setAttribute('aria-hidden', 'true');
  var use = document.createElementNS(ns, 'use');
  use.setAttribute('href', '#icon-' + name);
  svg.appendChild(use);
  return svg;
}

/** The markup of drawnIcon(name), for views written as one markup. */
export function drawnIconMarkup(name) {
  return '<svg class="icon" aria-hidden="true"><use href="#icon-' + name + '"/></svg>';
}
