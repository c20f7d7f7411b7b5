// @ts-check
// The one notice box under the tabs: the desktop's message boxes, shown in the page.
import { $, fill, h } from './dom.js';

/** @typedef {{ title?: string, text: string }} Notice */

/**
 * Shows a caution (注意), or with info a plain message (お知らせ); nothing for no notice.
 * @param {Notice | null | undefined} notice
 * @param {boolean} [info]
 * @param {...Node} extra controls that act on the notice (a button to back up, say)
 */
export function showNotice(notice, info = false, ...extra) {
  if (!notice) return;
  const box = $('#notice', document);
  box.className = info ? 'notice info' : 'notice';
  fill(box, h('strong', { text: notice.title || (info ? 'お知らせ' : '注意') }), notice.text, ...extra);
  box.hidden = false;
}

export function clearNotice() {
  const box = $('#notice', document);
  box.hidden = true;
  box.replaceChildren();
}
