// @ts-check
// 購入記録: the player's tickets, their wins and the balance, and 配当の入力.
import { $, choice, field, fill, h, scroller, table } from '../dom.js';
import { clearNotice, showNotice } from '../notice.js';
import { call } from '../worker-client.js';

/** @typedef {{ header: string[], rows: string[][], ticketIds?: number[] }} TextTable */

const FIELDS = ['tgame', 'tkind', 'tnumber', 'tunits', 'tfrom', 'tdraws'];

/** @param {HTMLElement} main */
export async function show(main) {
  main.replaceChildren(
    h('section', { class: 'card' },
      h('h2', { text: '購入記録' }),
      h('form', { id: 'ticket-form' },
        h('div', { class: 'fields' },
          choice('tgame', 'ゲーム', [['n3', 'ナンバーズ３'], ['n4', 'ナンバーズ４']]),
          choice('tkind', '種類', [['straight', 'ストレート'], ['box', 'ボックス'], ['set', 'セット'], ['mini', 'ミニ']]),
          field('tnumber', '数字', { maxlength: '8' }),
          field('tunits', '口数', { value: '1', maxlength: '4' }),
          field('tfrom', '最初の回', { maxlength: '8' }),
          field('tdraws', '継続回数', { value: '1', maxlength: '4' }),
          field('tnote', 'メモ', { inputmode: null })),
        h('p', { class: 'status', id: 'tcost' }),
        h('div', { class: 'row' },
          h('button', { type: 'submit', class: 'action', id: 'cmdadd', text: '追加' }),
          h('button', { type: 'button', class: 'plain', id: 'cmdremove', text: '選んだ券を削除' })))),
    h('section', { class: 'card' },
      h('h2', { text: '収支' }),
      h('pre', { class: 'status', id: 'balance-summary' }),
      scroller('購入した券', { id: 'ticket-list' }),
      h('h3', { text: '年ごと' }), scroller('年ごとの収支', { id: 'balance-years' }),
      h('h3', { text: '月ごと' }), scroller('月ごとの収支', { id: 'balance-months' })),
    h('section', { class: 'card' },
      h('details', { id: 'payout-entry' },
        h('summary', { text: '配当の入力' }),
        h('form', { id: 'payout-form' },
          h('div', { class: 'fields' },
            field('pdraw', '抽選回数', { maxlength: '8' }),
            field('pdate', '抽選日', { inputmode: null, placeholder: 'YYYY-MM-DD', maxlength: '10' }),
            h('span', { id: 'pboxes', class: 'fields-inline' })),
          h('p', { class: 'status', text: '1口200円あたりの当せん金額（円）。分からない欄は空にします。' }),
          h('div', { class: 'row' }, h('button', { type: 'submit', class: 'action', id: 'cmdpayout', text: '保存' }))))));
  const next = await call('nextDrawing');
  if (!next.failure) $('#tfrom').value = String(next.draw);
  const fields = () => ({
    game: $('#tgame').value,
    kind: $('#tkind').value,
    number: $('#tnumber').value,
    units: $('#tunits').value,
    from: $('#tfrom').value,
    draws: $('#tdraws').value,
    note: $('#tnote').value,
  });
  /**
   * @param {TextTable} t
   * @param {boolean} pick
   */
  const ticketTable = (t, pick) => {
    if (!pick) return table(t.header, t.rows);
    const ids = t.ticketIds ?? [];
    return table(['', ...t.header], t.rows.map((cells, i) => [
      h('input', { type: 'checkbox', class: 'pick', value: String(ids[i]), 'aria-label': `券 ${ids[i]} を選ぶ` }), ...cells]),
    { empty: '選ぶ' });
  };
  const reload = async () => {
    const r = await call('tickets');
    if (r.failure) showNotice(r.failure);
    $('#balance-summary').textContent = r.summary.join('\n');
    fill($('#ticket-list'), r.table.rows.length ? ticketTable(r.table, true) : h('p', { class: 'status', text: 'まだ券がありません。' }));
    // The tables by year and month only once a ticket has been drawn.
    for (const [id, t] of [['#balance-years', r.years], ['#balance-months', r.months]]) {
      const wrap = $(id);
      fill(wrap, t.rows.length ? ticketTable(t, false) : null);
      wrap.hidden = !t.rows.length;
      /** @type {HTMLElement} */ (wrap.previousElementSibling).hidden = !t.rows.length;
    }
  };
  for (const id of FIELDS) {
    $(`#${id}`).oninput = async () => {
      const cost = await call('ticketCost', fields());
      $('#tcost').textContent = cost ? `金額: ${cost}` : '';
    };
  }
  $('#ticket-form').onsubmit = async (event) => {
    event.preventDefault();
    clearNotice();
    const r = await call('addTicket', fields());
    if (!r.stored) {
      showNotice(r.notice);
      return;
    }
    $('#tnumber').value = '';
    $('#tnote').value = '';
    $('#tcost').textContent = '';
    showNotice({ text: '券を登録しました。' }, true);
    await reload();
  };
  // 配当の入力, as the desktop's: the latest drawing's date and payouts to start from.
  const fillPayouts = async () => {
    const entry = await call('factsEntry', $('#pdraw').value);
    $('#pdate').value = entry.date;
    fill($('#pboxes'), entry.captions.map((/** @type {string} */ c, /** @type {number} */ i) => [
      h('label', { for: `ppay${i}`, text: c }),
      h('input', { id: `ppay${i}`, inputmode: 'numeric', autocomplete: 'off', maxlength: '12', value: entry.payouts[i] }),
    ]));
  };
  if (!next.failure && next.draw > 1) $('#pdraw').value = String(next.draw - 1);
  await fillPayouts();
  $('#pdraw').onchange = fillPayouts;
  $('#payout-form').onsubmit = async (event) => {
    event.preventDefault();
    clearNotice();
    const payouts = [...$('#pboxes').querySelectorAll('input')].map((i) => i.value);
    const r = await call('enterFacts', $('#pdraw').value, $('#pdate').value, payouts);
    if (r.notice) showNotice(r.notice, r.saved);
    if (r.saved) await reload();
  };
  $('#cmdremove').onclick = async () => {
    clearNotice();
    const ids = [...new Set([...main.querySelectorAll('.pick:checked')].map((c) => Number(/** @type {HTMLInputElement} */ (c).value)))];
    if (!ids.length) {
      showNotice({ text: '削除する券を一覧で選んで下さい。' });
      return;
    }
    if (!window.confirm(`選んだ ${ids.length} 枚の券を削除します。よろしいですか？`)) return;
    const r = await call('removeTickets', ids);
    if (r.notice) showNotice(r.notice);
    else showNotice({ text: `${r.removed}枚を削除しました。` }, true);
    await reload();
  };
  await reload();
}
