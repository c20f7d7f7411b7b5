// @ts-check
// 買い目の計画: a set of numbers with its exact chance of any win, its cost and what it is
// expected to return at modelled payouts, added to 購入記録 in one step.
import { $, choice, field, fill, h, scroller, table } from '../dom.js';
import { clearNotice, showNotice } from '../notice.js';
import { call } from '../worker-client.js';

/** @param {HTMLElement} main */
export async function show(main) {
  main.replaceChildren(
    h('section', { class: 'card' },
      h('h2', { text: '買い目の計画' }),
      h('div', { class: 'fields' },
        field('plankai', '抽選回数', { maxlength: '8' }),
        choice('plangame', 'ゲーム', [['n3', 'ナンバーズ３'], ['n4', 'ナンバーズ４']]),
        choice('plankind', '種類', [['straight', 'ストレート'], ['box', 'ボックス'], ['set', 'セット'], ['mini', 'ミニ']]),
        field('planunits', '口数', { value: '1', maxlength: '4' })),
      h('form', { id: 'plan-typed' },
        h('div', { class: 'fields' }, field('plannumbers', '数字', { placeholder: '1234,5678', maxlength: '2000' })),
        h('div', { class: 'row' },
          h('button', { type: 'submit', class: 'action', id: 'cmdtyped', text: '入力した数字' }),
          h('button', { type: 'button', class: 'plain', id: 'cmdcandidates', text: '予想の候補' }))),
      h('details', { id: 'plan-filters' },
        h('summary', { text: '条件で選ぶ' }),
        h('div', { class: 'fields' },
          [1, 2, 3, 4].map((p) => field(`plancol${p}`, `${p}桁目の数字`, { placeholder: '0〜9', maxlength: '10' })),
          field('plansumlow', '合計（から）', { maxlength: '3' }),
          field('plansumhigh', '合計（まで）', { maxlength: '3' }),
          choice('planshape', '形', [['any', '形を問わない'], ['different', '数字がすべて違う'], ['repeated', '同じ数字を含む'], ['equal', 'ゾロ目']]),
          field('planrecent', '直前の何回の数字を除く', { maxlength: '5' })),
        h('p', {}, h('input', { type: 'checkbox', id: 'plandate' }), h('label', { for: 'plandate', text: '日付に見える数字を除く' })),
        h('div', { class: 'row' }, h('button', { type: 'button', class: 'action', id: 'cmdfilter', text: '条件で選ぶ' }))),
      h('p', {}, h('input', { type: 'checkbox', id: 'planpayout' }), h('label', { for: 'planpayout', text: '配当の見込みの高い順に並べる' }))),
    h('section', { class: 'card' },
      h('p', { class: 'status', id: 'plan-summary', 'aria-live': 'polite' }),
      scroller('計画した数字', { id: 'plan-table' }),
      h('div', { class: 'row' }, h('button', { type: 'button', class: 'action', id: 'cmdplanadd', text: '購入記録に追加' })),
      h('p', { class: 'status', id: 'plan-note' })));
  const next = await call('nextDrawing');
  if (!next.failure) $('#plankai').value = String(next.draw);
  let source = 'typed';
  const fields = () => ({
    game: $('#plangame').value,
    kind: $('#plankind').value,
    target: $('#plankai').value,
    units: $('#planunits').value,
    source,
    numbers: $('#plannumbers').value,
    columns: [1, 2, 3, 4].map((p) => $(`#plancol${p}`).value),
    sumLow: $('#plansumlow').value,
    sumHigh: $('#plansumhigh').value,
    shape: $('#planshape').value,
    excludeDateLike: /** @type {HTMLInputElement} */ ($('#plandate')).checked,
    excludeRecent: $('#planrecent').value,
    byPayout: /** @type {HTMLInputElement} */ ($('#planpayout')).checked,
  });
  // A change of a control plans again quietly; a button says what is wrong.
  const plan = async (/** @type {boolean} */ tell) => {
    const r = await call('plan', fields());
    if (tell) {
      clearNotice();
      if (r.notice) showNotice(r.notice);
    }
    $('#plan-summary').textContent = r.notice ? r.notice.text : r.summary;
    $('#plan-note').textContent = r.note;
    fill($('#plan-table'), r.rows.length ? table(r.header, r.rows) : null);
    /** @type {HTMLButtonElement} */ ($('#cmdplanadd')).disabled = Boolean(r.notice) || !r.rows.length;
    document.body.dataset.planned = String(r.rows.length);
  };
  const use = (/** @type {string} */ from) => {
    source = from;
    return plan(true);
  };
  $('#plan-typed').onsubmit = (event) => {
    event.preventDefault();
    return use('typed');
  };
  $('#cmdcandidates').onclick = () => use('candidates');
  $('#cmdfilter').onclick = () => use('filters');
  for (const control of main.querySelectorAll('input, select')) {
    if (control.id === 'plannumbers') continue;
    /** @type {HTMLElement} */ (control).addEventListener(control.tagName === 'SELECT' || control.getAttribute('type') === 'checkbox' ? 'change' : 'input', () => plan(false));
  }
  $('#cmdplanadd').onclick = async () => {
    clearNotice();
    const r = await call('addPlan', fields());
    if (r.notice) showNotice(r.notice);
    else showNotice({ text: `${r.added}枚を購入記録に追加しました。` }, true);
  };
  await plan(false);
}
