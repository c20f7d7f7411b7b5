// @ts-check
// 次回予想: the next drawing's candidates, shown at once, and 連続予想, which stores them.
import { blankLabels } from '../core.js';
import { $, fill, h } from '../dom.js';
import { frames } from '../frames.js';
import { clearNotice, showNotice } from '../notice.js';
import { session } from '../session.js';
import { call } from '../worker-client.js';
import { printSheet } from '../print.js';
import { offerBundledHistory } from './first-start.js';

// Whether 連続予想 runs by itself when the screen opens on a drawing not yet predicted; set in
// データ.
export const AUTO_STORE_KEY = 'tevora.autoStore';

export function autoStore() {
  try {
    return localStorage.getItem(AUTO_STORE_KEY) === '1';
  } catch {
    return false;
  }
}

const PREVIEW_LINE = 'この予想はまだ保存されていません。保存するには「連続予想」を押して下さい。';

/** @param {HTMLElement} main */
export async function show(main) {
  if (session.status.empty) {
    main.replaceChildren();
    offerBundledHistory(main, () => session.open('home'));
    return;
  }
  const txtkai = /** @type {HTMLInputElement} */ (h('input', { id: 'txtkai', inputmode: 'numeric', autocomplete: 'off' }));
  const start = /** @type {HTMLButtonElement} */ (h('button', { type: 'submit', class: 'action', id: 'cmdstart', text: '連続予想' }));
  const status = h('p', { class: 'status', id: 'status' });
  const form = h('form', { class: 'row', id: 'predict-form' }, h('label', { for: 'txtkai', text: '抽選回数' }), txtkai, start);
  const step = (/** @type {number} */ n, /** @type {string} */ text, /** @type {string} */ label) =>
    h('button', { type: 'button', class: 'plain step', dataset: { step: String(n) }, 'aria-label': label, text, on: { click: () => browse(n) } });
  fill(main,
    h('section', { class: 'card' },
      h('h2', { id: 'title', text: '予想' }),
      h('p', { class: 'status', id: 'draw-date' }),
      h('p', { class: 'status bad', id: 'draw-due', hidden: true }),
      h('p', { class: 'winning', id: 'winning' }),
      form,
      h('div', { class: 'row steps' }, step(-10, '≪', '10回前'), step(-1, '＜', '前の回'), step(1, '＞', '次の回'), step(10, '≫', '10回後'),
        h('button', { type: 'button', class: 'plain', id: 'cmdprint', text: '印刷（PDF）', on: { click: () => printShown() } })),
      status),
    h('section', { class: 'card' }, h('div', { id: 'frames' })));
  /** @type {import('../frames.js').MethodRecord[] | null} */
  let records = null;
  // The next drawing, the last ≫ reaches.
  let lastShown = 1;
  /** @type {any} */
  let shownNow = null;
  // date: the drawing's date line when the caller has it already.
  const showPrediction = async (/** @type {any} */ r, /** @type {number | string} */ target, /** @type {string | null} */ date = null) => {
    shownNow = r;
    $('#title').textContent = `第${target}回の予想`;
    $('#draw-date').textContent = date ?? await call('drawingDate', String(target));
    $('#winning').textContent = `抽選結果　ﾅﾝﾊﾞｰｽﾞ3 ${r.lbln3}　ﾅﾝﾊﾞｰｽﾞ4 ${r.lbln4}`;
    fill($('#frames'), frames(r.labels, r.odds, r.hits ?? null, records, r.payouts));
  };
  // The prediction window's 印刷: the sheet of the drawing shown, from the stored predictions.
  const printShown = async () => {
    clearNotice();
    const r = await call('sheet', txtkai.value.trim());
    if (r.refusal) showNotice(r.refusal);
    else printSheet(r.lines, r.name);
  };
  /** @param {number} n */
  const browse = async (n) => {
    clearNotice();
    status.textContent = '';
    // The drawing n away from the one shown, clamped to the first and the next.
    const current = Number(txtkai.value) || 0;
    const target = Math.max(1, Math.min(current + n, lastShown));
    const shown = await call('shownPrediction', target);
    if (shown.refusal) {
      showNotice(shown.refusal);
      return;
    }
    txtkai.value = shown.txtkai;
    if (target === lastShown && blankLabels(shown.labels)) await showPreview(shown);
    else {
      await showPrediction(shown, shown.txtkai);
      showNotice(shown.notice);
    }
  };
  // Nothing stored yet for the next drawing: its candidates are computed at once, and stored
  // only as 連続予想 stores them.
  /** @param {any} shown */
  const showPreview = async (shown) => {
    const preview = await call('preview');
    if (preview.refusal) {
      await showPrediction(shown, shown.txtkai);
      showNotice(shown.notice);
      return;
    }
    await showPrediction(preview, preview.target);
    status.textContent = PREVIEW_LINE;
  };
  /** @param {any} r */
  const pressed = async (r) => {
    if (r.refusal) {
      showNotice(r.refusal);
      return;
    }
    // The press may end on another drawing than the one typed (drawing 1 wraps to the next): the
    // result beside the labels is then that drawing's, not the one the press started from.
    if (String(r.target) !== txtkai.value.trim()) {
      const ended = await call('shownPrediction', r.target);
      if (!ended.refusal) r = { ...r, lbln3: ended.lbln3, lbln4: ended.lbln4 };
    }
    txtkai.value = String(r.target);
    await showPrediction(r, r.target);
    for (const m of r.messages) showNotice(m);
    status.textContent = r.stored ? `第${r.target}回の予想を保存しました。` : '予想は保存されていません。';
  };
  form.onsubmit = async (event) => {
    event.preventDefault();
    clearNotice();
    // A line of an earlier press would stand under this one's refusal.
    status.textContent = '予想中…';
    start.disabled = true;
    try {
      const r = await call('predictTyped', txtkai.value);
      status.textContent = '';
      await pressed(r);
    } finally {
      start.disabled = false;
    }
  };
  // One call opens the screen: drawings drawn but not registered (a prediction stored for one
  // of them is not made before it), and what is stored for the next drawing or its candidates.
  const opening = await call('home', !autoStore());
  const next = opening.next;
  $('#draw-due').textContent = next.clockText || next.dueText;
  $('#draw-due').hidden = !(next.clockText || next.dueText);
  const shown = opening.shown;
  lastShown = Number(shown.txtkai) || 1;
  if (shown.refusal) {
    showNotice(shown.refusal);
    return;
  }
  txtkai.value = shown.txtkai;
  if (blankLabels(shown.labels) && autoStore()) await pressed(await call('predictTyped', ''));
  else if (blankLabels(shown.labels) && opening.preview) {
    await showPrediction(opening.preview, opening.preview.target, opening.date);
    status.textContent = PREVIEW_LINE;
  } else {
    await showPrediction(shown, shown.txtkai, opening.date);
    showNotice(shown.notice);
  }
  const refill = () => {
    if (shownNow && main.contains(form)) fill($('#frames'), frames(shownNow.labels, shownNow.odds, shownNow.hits ?? null, records, shownNow.payouts));
  };
  // The payout model is fitted on the first call of a worker, and each method's record of the
  // predictions stored before their drawings takes longer still: the candidates show first and
  // these lines join them.
  const opened = shownNow;
  if (opened && !opened.payouts) {
    call('labelPayouts', opened.target ?? opened.txtkai, opened.labels).then((payouts) => {
      opened.payouts = payouts;
      if (shownNow === opened) refill();
    }, () => {});
  }
  call('record', 0, 0, true).then((live) => {
    records = live.figures?.methods ?? [];
    refill();
  }, () => {});
}
