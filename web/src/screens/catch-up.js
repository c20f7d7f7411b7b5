// @ts-check
// まとめて登録: the drawings drawn but not registered, typed row by row or filled from pasted
// result text, registered together in one write. Every check and word is the core's.
import { $, fill, h } from '../dom.js';
import { clearNotice, showNotice } from '../notice.js';
import { session } from '../session.js';
import { call } from '../worker-client.js';

/**
 * Shows the view in place of the screen's content; back returns to it.
 * @param {HTMLElement} main
 * @param {() => Promise<void>} back
 */
export async function showCatchUp(main, back) {
  const view = await call('catchUpView');
  if (view.failure) {
    showNotice(view.failure);
    return;
  }
  /** @type {{ drawNo: number, dateText: string, n3: string, n4: string, pastedDate: number }[]} */
  let rows = view.rows;
  const box = (/** @type {string} */ game, /** @type {number} */ i, /** @type {string} */ label) =>
    h('input', {
      id: `${game}-${i}`, class: 'digits', inputmode: 'numeric', autocomplete: 'off',
      maxlength: game === 'txtn3' ? '3' : '4', 'aria-label': label, enterkeyhint: 'next',
    });
  fill(main, h('section', { class: 'card' },
    h('h2', { text: 'まとめて登録' }),
    h('p', { class: 'status', id: 'batch-caption', text: view.caption }),
    h('table', { class: 'batch', id: 'batch-rows' },
      h('thead', {}, h('tr', {}, ['回号', '抽選日', 'ﾅﾝﾊﾞｰｽﾞ3', 'ﾅﾝﾊﾞｰｽﾞ4', ''].map((t) => h('th', { text: t })))),
      h('tbody', {}, rows.map((r, i) => h('tr', {},
        h('td', { text: `${r.drawNo}` }),
        h('td', { text: r.dateText }),
        h('td', {}, box('txtn3', i, `第${r.drawNo}回のナンバーズ３`)),
        h('td', {}, box('txtn4', i, `第${r.drawNo}回のナンバーズ４`)),
        h('td', { id: `check-${i}`, class: 'status' }))))),
    h('label', { for: 'txtpaste', text: '結果のページや表計算の表を貼り付けて「読み取る」を押すと、上の欄に入ります（まだ登録はしません）。' }),
    h('textarea', { id: 'txtpaste', rows: '5' }),
    h('pre', { class: 'status', id: 'batch-pasted' }),
    h('div', { class: 'row', style: { marginTop: '.75rem' } },
      h('button', { type: 'button', class: 'plain', id: 'cmdpaste', text: '読み取る', disabled: rows.length === 0 }),
      h('button', { type: 'button', class: 'action', id: 'cmdbatch', text: 'まとめて登録', disabled: rows.length === 0 }),
      h('button', { type: 'button', class: 'plain', id: 'cmdback', text: '戻る' }))));

  const typed = () => rows.map((r, i) => {
    const n3 = $(`#txtn3-${i}`).value;
    const n4 = $(`#txtn4-${i}`).value;
    // Typed over, a pasted date no longer goes with the numbers.
    const pastedDate = n3 === r.n3 && n4 === r.n4 ? r.pastedDate : 0;
    return { ...r, n3, n4, pastedDate };
  });
  const check = async (/** @type {number} */ i) => {
    const n3 = $(`#txtn3-${i}`).value;
    const n4 = $(`#txtn4-${i}`).value;
    const problem = n3 || n4 ? await call('catchUpCheck', rows[i].drawNo, n3, n4) : '';
    const cell = $(`#check-${i}`);
    cell.textContent = n3 || n4 ? (problem || 'OK') : '';
    cell.classList.toggle('bad', problem !== '');
    $(`#txtn3-${i}`).classList.remove('red');
    $(`#txtn4-${i}`).classList.remove('red');
  };
  rows.forEach((_, i) => {
    for (const game of ['txtn3', 'txtn4']) {
      const input = $(`#${game}-${i}`);
      input.oninput = () => check(i);
      // Enter moves on as on the desktop: N3, N4, the next drawing's N3.
      input.onkeydown = (event) => {
        if (event.key !== 'Enter') return;
        event.preventDefault();
        const next = game === 'txtn3' ? $(`#txtn4-${i}`) : i + 1 < rows.length ? $(`#txtn3-${i + 1}`) : $('#cmdbatch');
        next.focus();
      };
    }
  });
  $('#cmdpaste').onclick = async () => {
    clearNotice();
    const r = await call('catchUpPaste', typed(), $('#txtpaste').value);
    rows = r.rows;
    rows.forEach((row, i) => {
      $(`#txtn3-${i}`).value = row.n3;
      $(`#txtn4-${i}`).value = row.n4;
    });
    await Promise.all(rows.map((_, i) => check(i)));
    const pasted = $('#batch-pasted');
    pasted.textContent = [`${r.filled} 回分を読み取りました。`, ...r.problems].join('\n');
    pasted.classList.toggle('bad', r.problems.length > 0);
  };
  $('#cmdbatch').onclick = async () => {
    clearNotice();
    const r = await call('catchUpRegister', typed());
    if (r.badRow >= 0) {
      const bad = $(`#${r.badN4 ? 'txtn4' : 'txtn3'}-${r.badRow}`);
      bad.classList.add('red');
      bad.focus();
    }
    if (r.written) {
      session.status = await call('status');
      await back();
    }
    showNotice(r.notice, r.written);
  };
  $('#cmdback').onclick = back;
  if (rows.length > 0) $('#txtn3-0').focus();
}
