// @ts-check
// ヘルプ: the help of the web edition, in a frame of its own.
import { fill, h } from '../dom.js';

/** @param {HTMLElement} main */
export async function show(main) {
  fill(main, h('section', { class: 'card help' }, h('h2', { text: 'ヘルプ' }), h('iframe', { src: 'help.html', title: 'Tevora ヘルプ' })));
}
