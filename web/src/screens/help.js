// @ts-check
// ヘルプ: the help of the web edition, in a frame of its own.
import { fill, h } from '../dom.js';
import { session } from '../session.js';

/** @param {HTMLElement} main */
export async function show(main) {
  const src = session.helpAnchor ? `help.html#${session.helpAnchor}` : 'help.html';
  session.helpAnchor = null;
  fill(main, h('section', { class: 'card help' }, h('h2', { text: 'ヘルプ' }), h('iframe', { src, title: 'Tevora ヘルプ' })));
}
