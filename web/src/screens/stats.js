// @ts-check
// 統計: how often each digit came in each column, and how odd/even and small/large followed
// each other, over a range of drawings.
import { $, fill, h, scroller, table } from '../dom.js';
import { clearNotice, showNotice } from '../notice.js';
import { printScreen } from '../print.js';
import { call } from '../worker-client.js';

const COLUMNS = ['千', '百', '十', '一'];
const KINDS = [['偶数', '偶数'], ['偶数', '奇数'], ['奇数', '偶数'], ['奇数', '奇数'], ['小数', '小数'], ['小数', '大数'], ['大数', '小数'], ['大数', '大数']];

/** @param {HTMLElement} main */
export async function show(main) {
  const rangeBox = (/** @type {string} */ id, /** @type {string} */ label) =>
    h('input', { id, inputmode: 'numeric', autocomplete: 'off', maxlength: '4', style: { width: '5.5rem' }, 'aria-label': label });
  const hidden = (/** @type {string} */ text) => h('span', { 'aria-hidden': 'true', text });
  fill(main, h('section', { class: 'card stats' },
    h('h2', { text: '統計' }),
    h('form', { class: 'row', id: 'stats-form' },
      hidden('第'), rangeBox('txtkai0', '集計範囲の最初の抽選回数'),
      hidden('回から第'), rangeBox('txtkai1', '集計範囲の最後の抽選回数'), hidden('回まで'),
      h('div', { class: 'row', style: { flexBasis: '100%' } },
        h('button', { type: 'button', class: 'action', id: 'cmdn4', dataset: { game: 'n4' }, text: 'Ｎ４集計' }),
        h('button', { type: 'button', class: 'action', id: 'cmdn3', dataset: { game: 'n3' }, text: 'Ｎ３集計' }),
        h('button', { type: 'button', class: 'plain', id: 'cmdprint', text: '画面印刷（PDF）', on: { click: () => printScreen('統計') } }))),
    h('p', { class: 'status', id: 'stats-dates' }),
    h('p', { class: 'game-shown' }, 'ﾅﾝﾊﾞｰｽﾞ', h('span', { id: 'label11' })),
    h('p', { class: 'status', id: 'stats-heading' }),
    h('h3', { text: '桁別出現回数' }),
    scroller('桁別出現回数', { id: 'stats-digits' }),
    h('h3', { text: '種類別出現回数' }),
    scroller('種類別出現回数', { id: 'stats-kinds' }),
    h('p', { class: 'status', text: '偶数奇数: 前回偶数が今回奇数となった回数などを示します。\n大数小数: 前回大数が今回小数となった回数などを示します。\n大数: ５〜９　小数: ０〜４\n統計は過去の結果を数えたものです。回数の多い少ないは偶然のばらつきで、次の抽選の出やすさを表すものではありません。' })));
  /** @param {any} r */
  const render = (r) => {
    $('#label11').textContent = r.gameIndicator;
    $('#stats-heading').textContent = r.heading;
    const digits = /** @type {string[][]} */ (r.digits).map((row, c) => [{ th: COLUMNS[c] }, ...row]);
    digits.push([{ th: '合計' }, ...r.totals]);
    fill($('#stats-digits'), table(['', ...[...Array(10).keys()].map(String)], digits,
      { class: 'list grid', empty: '桁', rowClass: (i) => (i === digits.length - 1 ? 'total' : undefined) }));
    const kinds = KINDS.map(([before, now], k) => {
      const grid = k < 4 ? r.oddEven : r.smallLarge;
      return [{ th: before }, { th: now }, ...grid.map((/** @type {string[]} */ column) => column[k % 4])];
    });
    fill($('#stats-kinds'), table(['前回', '今回', ...COLUMNS], kinds,
      { class: 'list grid', rowClass: (i) => (i === 4 ? 'split' : undefined) }));
  };
  // The range boxes' drawings with their dates, as the window tells them in the boxes' tips.
  const dates = (/** @type {string} */ from, /** @type {string} */ to) => {
    $('#stats-dates').textContent = from || to ? `${from || '―'} 〜 ${to || '―'}` : '';
  };
  const showDates = async () => {
    const [from, to] = await Promise.all([call('drawingDate', $('#txtkai0').value), call('drawingDate', $('#txtkai1').value)]);
    dates(from, to);
  };
  $('#txtkai0').oninput = showDates;
  $('#txtkai1').oninput = showDates;
  let shownGame = 'n4';
  const tally = async (/** @type {string} */ game) => {
    clearNotice();
    const r = await call('stats', game, $('#txtkai0').value, $('#txtkai1').value);
    dates(r.startDate, r.endDate);
    if (r.notice) showNotice(r.notice);
    if (!r.figures) return;
    shownGame = r.game;
    render(r);
  };
  for (const b of main.querySelectorAll('[data-game]')) {
    /** @type {HTMLElement} */ (b).onclick = () => tally(/** @type {string} */ (/** @type {HTMLElement} */ (b).dataset.game));
  }
  // Enter in a box tallies the game shown (a form of two boxes and no submit button has no
  // Enter of its own).
  for (const id of ['txtkai0', 'txtkai1']) {
    $(`#${id}`).onkeydown = (event) => {
      if (event.key !== 'Enter' || event.isComposing) return;
      event.preventDefault();
      tally(shownGame);
    };
  }
  $('#stats-form').onsubmit = (event) => event.preventDefault();
  const r = await call('stats', 'n4', null, null);
  $('#txtkai0').value = r.startText;
  $('#txtkai1').value = r.endText;
  dates(r.startDate, r.endDate);
  if (r.figures) render(r);
  showNotice(r.notice);
}
