// @ts-check
// 登録: a drawing's winning numbers, browsed with ≪＜＞≫ as in the registration window.
import { $, fill, h } from '../dom.js';
import { countRegistration } from '../backup.js';
import { clearNotice, showNotice } from '../notice.js';
import { session } from '../session.js';
import { call } from '../worker-client.js';
import { showCatchUp } from './catch-up.js';

const BOXES = ['txtkai', 'txtn3', 'txtn4'];

/** @param {HTMLElement} main */
export async function show(main) {
  const box = (/** @type {string} */ id, /** @type {string} */ caption) => [
    h('label', { for: id, text: caption }),
    h('input', { id, inputmode: 'numeric', autocomplete: 'off' }),
  ];
  const step = (/** @type {number} */ n, /** @type {string} */ text, /** @type {string} */ label) =>
    h('button', { type: 'button', class: 'plain', dataset: { step: String(n) }, 'aria-label': label, text });
  fill(main, h('section', { class: 'card' },
    h('h2', { text: '当選数字の登録' }),
    h('form', { id: 'reg-form' },
      h('div', { class: 'fields' }, box('txtkai', '抽選回数'), box('txtn3', 'ナンバーズ３'), box('txtn4', 'ナンバーズ４')),
      h('p', { class: 'status', id: 'reg-date' }),
      h('p', { class: 'status bad', id: 'reg-due', hidden: true },
        h('span', { id: 'reg-due-text' }), ' ',
        h('button', { type: 'button', class: 'plain', id: 'cmdcatchup', text: 'まとめて登録…' })),
      h('div', { class: 'row', style: { marginTop: '.75rem' } },
        step(-10, '≪', '10回前'), step(-1, '＜', '前の回'), step(1, '＞', '次の回'), step(10, '≫', '10回後'),
        h('button', { type: 'submit', class: 'action', id: 'cmdok', text: '登録' }))),
    h('p', { class: 'status', id: 'status' })));
  // The date beside the drawing box, as the registration window shows it.
  const showDate = async () => {
    $('#reg-date').textContent = await call('drawingDate', $('#txtkai').value);
  };
  $('#txtkai').oninput = showDate;
  /** @param {any} v */
  const fillBoxes = (v) => {
    if (v.shown) {
      $('#txtkai').value = v.txtkai;
      $('#txtn4').value = v.txtn4;
      $('#txtn3').value = v.txtn3;
    }
    showDate();
    for (const id of BOXES) $(`#${id}`).classList.remove('red');
    showNotice(v.notice);
  };
  for (const b of main.querySelectorAll('[data-step]')) {
    /** @type {HTMLButtonElement} */ (b).onclick = async () => {
      clearNotice();
      fillBoxes(await call('browseRegistration', $('#txtkai').value, Number(/** @type {HTMLElement} */ (b).dataset.step)));
    };
  }
  $('#reg-form').onsubmit = async (event) => {
    event.preventDefault();
    clearNotice();
    // A line of an earlier registration would stand under this one's refusal or its declined
    // question.
    $('#status').textContent = '';
    const args = BOXES.map((id) => $(`#${id}`).value);
    let r = await call('registerEntry', ...args, false);
    if (r.question) {
      if (!window.confirm(r.question.text)) return;
      r = await call('registerEntry', ...args, true);
    }
    for (const id of BOXES) $(`#${id}`).classList.toggle('red', r.markRed === id);
    showNotice(r.notice, r.stored);
    $('#status').textContent = r.stored ? `第${args[0].trim()}回を保存しました。` : '';
    if (r.stored) {
      session.status = await call('status');
      await showDate();
      countRegistration();
      await showDue();
    }
  };
  // The drawings drawn but not registered, and the way to catch up on them in one go.
  const showDue = async () => {
    const next = await call('nextDrawing');
    const dueText = next.clockText || next.dueText;
    $('#reg-due').hidden = !dueText;
    $('#reg-due-text').textContent = dueText;
    $('#cmdcatchup').hidden = !next.due;
  };
  $('#cmdcatchup').onclick = () => showCatchUp(main, () => session.open('register'));
  await showDue();
  const opened = await call('openRegistration');
  // The boxes take as many characters as the registration window's.
  $('#txtn3').maxLength = opened.n3Length;
  $('#txtn4').maxLength = opened.n4Length;
  fillBoxes(opened);
}
