// @ts-check
// 次回予想: the next drawing's candidates and 連続予想.
import { $, fill, h } from '../dom.js';
import { frames } from '../frames.js';
import { clearNotice, showNotice } from '../notice.js';
import { DRAW_NO_MESSAGE, drawNoArgument, session } from '../session.js';
import { call } from '../worker-client.js';
import { offerBundledHistory } from './first-start.js';

/** @param {HTMLElement} main */
export async function show(main) {
  if (session.status.empty) {
    main.replaceChildren();
    offerBundledHistory(main, () => session.open('home'));
    return;
  }
  fill(main,
    h('section', { class: 'card' },
      h('h2', { id: 'title', text: '予想' }),
      h('p', { class: 'status', id: 'draw-date' }),
      h('p', { class: 'status bad', id: 'draw-due', hidden: true }),
      h('p', { class: 'winning', id: 'winning' }),
      h('form', { class: 'row', id: 'predict-form' },
        h('label', { for: 'txtkai', text: '抽選回数' }),
        h('input', { id: 'txtkai', inputmode: 'numeric', autocomplete: 'off' }),
        h('button', { type: 'submit', class: 'action', id: 'cmdstart', text: '連続予想' })),
      h('p', { class: 'status', id: 'status' })),
    h('section', { class: 'card' }, h('div', { id: 'frames' })));
  /** @type {import('../frames.js').MethodRecord[] | null} */
  let records = null;
  /**
   * @param {any} r
   * @param {number | string} target
   */
  const showPrediction = async (r, target) => {
    $('#title').textContent = `第${target}回の予想`;
    $('#draw-date').textContent = await call('drawingDate', String(target));
    $('#winning').textContent = `抽選結果　ﾅﾝﾊﾞｰｽﾞ3 ${r.lbln3}　ﾅﾝﾊﾞｰｽﾞ4 ${r.lbln4}`;
    fill($('#frames'), frames(r.labels, r.odds, null, records, r.payouts));
  };
  $('#predict-form').onsubmit = async (event) => {
    event.preventDefault();
    clearNotice();
    const target = drawNoArgument($('#txtkai').value);
    if (target === null) {
      showNotice({ text: DRAW_NO_MESSAGE });
      return;
    }
    $('#cmdstart').disabled = true;
    $('#status').textContent = '予想中…';
    try {
      const r = await call('predict', target);
      if (r.refusal) {
        showNotice(r.refusal);
        $('#status').textContent = '';
        return;
      }
      $('#txtkai').value = String(r.target);
      await showPrediction(r, r.target);
      for (const m of r.messages) showNotice(m);
      $('#status').textContent = r.stored ? `第${r.target}回の予想を保存しました。` : '予想は保存されていません。';
    } finally {
      $('#cmdstart').disabled = false;
    }
  };
  // Drawings drawn but not registered: a prediction stored for one of them is not made before it.
  const next = await call('nextDrawing');
  $('#draw-due').textContent = next.clockText || next.dueText;
  $('#draw-due').hidden = !(next.clockText || next.dueText);
  // Each method's record of the predictions stored before their drawings, beside chance.
  const live = await call('record', 0, 0, true);
  records = live.figures?.methods ?? [];
  const shown = await call('shownPrediction', 0);
  if (shown.refusal) showNotice(shown.refusal);
  else {
    $('#txtkai').value = shown.txtkai;
    await showPrediction(shown, shown.txtkai);
    showNotice(shown.notice);
  }
}
