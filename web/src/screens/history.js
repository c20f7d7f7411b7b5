// @ts-check
// 履歴: the drawings, newest first, and a drawing's stored prediction with its hits marked.
import { $, fill, h, table } from '../dom.js';
import { frames } from '../frames.js';
import { clearNotice, showNotice } from '../notice.js';
import { call } from '../worker-client.js';

const SHOWN = 100;

/** @param {HTMLElement} main */
export async function show(main) {
  const list = h('div', { id: 'history-list' });
  fill(main, h('section', { class: 'card' },
    h('h2', { text: '履歴' }),
    h('div', { class: 'row' },
      h('label', { for: 'search', text: '回号・数字で検索' }),
      h('input', { id: 'search', type: 'search', autocomplete: 'off' })),
    h('div', { id: 'detail' }),
    list,
    h('p', { class: 'status', id: 'count' })));
  const exported = await call('exportCsv');
  if (exported.failure) {
    showNotice(exported.failure);
    return;
  }
  // The export's columns by their names: draw, date, n3, n4; an unknown date is empty.
  const [head, ...lines] = exported.csv.split(/\r?\n/).filter(Boolean);
  const at = Object.fromEntries(head.replace(/^\uFEFF/, '').split(',').map((/** @type {string} */ name, /** @type {number} */ i) => [name, i]));
  /** @type {string[][]} */
  const drawings = lines
    .map((/** @type {string} */ line) => line.split(','))
    .map((/** @type {string[]} */ c) => [c[at.draw], (c[at.date] ?? '').replaceAll('-', '/'), c[at.n3], c[at.n4]])
    .reverse();
  const open = async (/** @type {string[]} */ [k, , n3, n4]) => {
    clearNotice();
    const detail = $('#detail');
    const dateText = await call('drawingDate', k);
    const shown = await call('shownPrediction', Number(k));
    if (shown.refusal) {
      fill(detail, h('p', { class: 'status', text: shown.refusal.text }));
      return;
    }
    fill(detail,
      h('h3', { text: `第${k}回 ${dateText}　ﾅﾝﾊﾞｰｽﾞ3 ${n3}　ﾅﾝﾊﾞｰｽﾞ4 ${n4}` }),
      h('p', { class: 'status', text: '保存されている予想（ストレートの当たりは濃い黄、ボックスの当たりは薄い黄）' }),
      frames(shown.labels, shown.odds, shown.hits));
    detail.scrollIntoView({ block: 'nearest' });
  };
  const render = () => {
    const q = $('#search').value.trim();
    const hits = drawings.filter(([k, date, n3, n4]) => !q || k === q || n3 === q || n4 === q || k.startsWith(q) || (q.length >= 4 && date.startsWith(q.replaceAll('-', '/'))));
    const rows = hits.slice(0, SHOWN).map((d) => [
      h('button', { type: 'button', dataset: { draw: d[0] }, text: `第${d[0]}回`, on: { click: () => open(d) } }),
      d[1], d[2], d[3],
    ]);
    const t = table(['抽選回数', '抽選日', 'ﾅﾝﾊﾞｰｽﾞ3', 'ﾅﾝﾊﾞｰｽﾞ4'], rows);
    t.tBodies[0].id = 'rows';
    fill(list, t);
    $('#count').textContent = `${hits.length} 件${hits.length > SHOWN ? `（新しい ${SHOWN} 件を表示）` : ''}`;
  };
  $('#search').oninput = render;
  render();
}
