// @ts-check
// Building the page's elements. Data go in as text nodes, never as markup, so a file's contents
// can never turn into the page's own code.

/** @typedef {Node | string | number | null | undefined | false} Child */
/** @typedef {Child | ChildList} Children */
/** @typedef {Array<Children>} ChildList */

/**
 * An element with its properties and children: `class`, `text`, `style` (an object), `on`
 * (event -> handler) and `dataset` are understood; any other key is set as an attribute, or
 * left out when it is false, null or undefined.
 * @template {keyof HTMLElementTagNameMap} K
 * @param {K} tag
 * @param {Record<string, any>} [props]
 * @param {...Children} children
 * @returns {HTMLElementTagNameMap[K]}
 */
export function h(tag, props = {}, ...children) {
  const node = document.createElement(tag);
  for (const [key, value] of Object.entries(props)) {
    if (value === false || value == null) continue;
    if (key === 'class') node.className = value;
    else if (key === 'text') node.textContent = String(value);
    else if (key === 'style') Object.assign(node.style, value);
    else if (key === 'dataset') Object.assign(node.dataset, value);
    else if (key === 'on') for (const [event, fn] of Object.entries(value)) node.addEventListener(event, fn);
    else if (key in node && typeof value !== 'string') /** @type {any} */ (node)[key] = value;
    else node.setAttribute(key, value === true ? '' : String(value));
  }
  append(node, children);
  return node;
}

/**
 * @param {Node} node
 * @param {Children[]} children
 */
function append(node, children) {
  for (const child of children) {
    if (Array.isArray(child)) append(node, child);
    else if (child === null || child === undefined || child === false) continue;
    else node.appendChild(typeof child === 'object' ? child : document.createTextNode(String(child)));
  }
}

/**
 * Puts children in place of what the node held.
 * @param {Element} node
 * @param {...Children} children
 */
export function fill(node, ...children) {
  node.replaceChildren();
  append(node, children);
  return node;
}

/**
 * The first element the selector matches, or an error naming it: a screen that lost a control
 * is a fault to see at once, not a null to trip over later.
 * @template {Element} [T=HTMLInputElement]
 * @param {string} selector
 * @param {ParentNode} [root]
 * @returns {T}
 */
export function $(selector, root = document) {
  const found = root.querySelector(selector);
  if (!found) throw new Error(`missing ${selector}`);
  return /** @type {T} */ (/** @type {unknown} */ (found));
}

/**
 * A cell: text, an element, or an object naming a header cell of a row (`{ th: '千' }`).
 * @typedef {string | number | Node | { th: string | Node, class?: string }} Cell
 */

/**
 * The page's one table: a header row, then rows of cells. An empty header cell is given a name
 * for screen readers, since a header with no text tells them nothing.
 * @param {(string | Node)[]} header
 * @param {Cell[][]} rows
 * @param {{ class?: string, rowClass?: (index: number) => string | undefined, empty?: string }} [options]
 */
export function table(header, rows, options = {}) {
  const head = h('tr', {}, header.map((cell) =>
    cell === '' ? h('th', { scope: 'col' }, h('span', { class: 'sr', text: options.empty ?? '項目' })) : h('th', { scope: 'col' }, cell)));
  const body = rows.map((cells, i) => h('tr', { class: options.rowClass?.(i) },
    cells.map((cell) => (typeof cell === 'object' && cell !== null && 'th' in cell
      ? h('th', { scope: 'row', class: cell.class }, cell.th)
      : h('td', {}, /** @type {Child} */ (cell))))));
  return h('table', { class: options.class ?? 'list' }, h('thead', {}, head), h('tbody', {}, body));
}

/**
 * A box that scrolls sideways for a wide table, which a keyboard can reach and a screen reader
 * names.
 * @param {string} label
 * @param {Record<string, any>} [props]
 * @param {...Children} children
 */
export function scroller(label, props = {}, ...children) {
  return h('div', { class: 'table-wrap', tabindex: '0', role: 'region', 'aria-label': label, ...props }, ...children);
}

/**
 * A box with its label, for digits unless props say otherwise.
 * @param {string} id
 * @param {string} caption
 * @param {Record<string, any>} [props]
 */
export function field(id, caption, props = {}) {
  return [h('label', { for: id, text: caption }), h('input', { id, inputmode: 'numeric', autocomplete: 'off', ...props })];
}

/**
 * A drop-down with its label: options as [value, text].
 * @param {string} id
 * @param {string} caption
 * @param {[string, string][]} options
 */
export function choice(id, caption, options) {
  return [h('label', { for: id, text: caption }), h('select', { id }, options.map(([value, text]) => h('option', { value, text })))];
}

/**
 * A chart's width: its box's, so that nothing of it (its title least) is cut off at 320 px; a box
 * not laid out yet (folded) gives fallback until it opens.
 * @param {HTMLElement} box
 * @param {number} fallback
 */
export const chartWidth = (box, fallback) => box.clientWidth || fallback;
