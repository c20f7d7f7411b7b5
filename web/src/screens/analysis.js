// @ts-check
// 分析: each analysis of a game over a range, one tab each, with its chart and its table.
import uPlot from 'uplot';
import { $, chartWidth, fill, h, scroller, table } from '../dom.js';
import { clearNotice, showNotice } from '../notice.js';
import { session } from '../session.js';
import { call } from '../worker-client.js';

/**
 * @typedef {{ title: string, valueCaption: string, categories: string[], values: number[],
 *   expected: number[], low: number[], high: number[] }} ChartFigures
 */

/** @param {HTMLElement} main */
export async function show(main) {
  const radio = (/** @type {string} */ value, /** @type {string} */ text, checked = false) =>
    h('label', {}, h('input', { type: 'radio', name: 'game', value, checked }), ` ${text}`);
  const rangeBox = (/** @type {string} */ id, /** @type {string} */ placeholder) =>
    h('input', { id, inputmode: 'numeric', autocomplete: 'off', placeholder, style: { width: '5.5rem' } });
  const tabs = h('div', { class: 'row', id: 'analysis-tabs', role: 'tablist', 'aria-label': '分析の種類' });
  const body = h('div', { id: 'analysis-body', role: 'tabpanel' });
  fill(main, h('section', { class: 'card' },
    h('h2', { text: '分析' }),
    h('form', { class: 'row', id: 'analysis-form' },
      h('div', { class: 'row', style: { flexBasis: '100%' } }, radio('n3', 'ナンバーズ３', true), radio('n4', 'ナンバーズ４')),
      h('label', { for: 'from', text: '第' }), rangeBox('from', '1'),
      h('label', { for: 'to', text: '回〜第' }), rangeBox('to', '最終回'), h('span', { text: '回' }),
      h('button', { type: 'submit', class: 'action', id: 'cmdanalyze', text: '分析' })),
    h('p', { class: 'status', id: 'summary' }),
    tabs,
    body));
  /** @type {any} */
  let result = null;
  let tabIndex = 0;
  /** @type {uPlot | null} */
  let chart = null;
  const drawChart = (/** @type {ChartFigures} */ figures, /** @type {HTMLElement} */ box) => {
    chart?.destroy();
    const n = figures.values.length;
    const xs = figures.values.map((_, i) => i);
    chart = new uPlot(
      {
        width: chartWidth(box, 280),
        height: 240,
        title: figures.title,
        legend: { show: true },
        // Bars stand on zero, or the chart would exaggerate small differences.
        scales: { x: { time: false, range: [-0.5, n - 0.5] }, y: { range: (u, min, max) => [0, Math.max(1, max) * 1.08] } },
        axes: [
          { values: (u, splits) => splits.map((i) => figures.categories[i] ?? ''), space: 18, incrs: [1, 2, 5, 10] },
          { size: 50 },
        ],
        series: [
          { label: '区分', value: (u, i) => (i == null ? '' : figures.categories[i] ?? '') },
          { label: figures.valueCaption, fill: 'rgba(31,78,121,.55)', stroke: '#1f4e79', paths: uPlot.paths.bars?.({ size: [0.6] }), points: { show: false } },
          { label: '期待値', stroke: '#c0392b', width: 2, points: { show: false } },
          { label: '範囲の下限', stroke: '#888', dash: [6, 4], points: { show: false } },
          { label: '範囲の上限', stroke: '#888', dash: [6, 4], points: { show: false } },
        ],
      },
      [xs, figures.values, figures.expected, figures.low, figures.high],
      box,
    );
  };
  const showTab = (/** @type {number} */ i) => {
    tabIndex = i;
    const tab = result.tabs[i];
    for (const [j, b] of [...tabs.children].entries()) {
      b.setAttribute('aria-selected', String(j === i));
      b.setAttribute('tabindex', j === i ? '0' : '-1');
    }
    const chartBox = tab.charts.length ? h('div', { id: 'chart', class: 'chart' }) : null;
    const choice = tab.charts.length > 1
      ? h('div', { class: 'row' },
        h('label', { for: 'chart-column', text: 'グラフの桁' }),
        h('select', {
          id: 'chart-column',
          on: { change: (/** @type {Event} */ e) => drawChart(tab.charts[Number(/** @type {HTMLSelectElement} */ (e.target).value)], /** @type {HTMLElement} */ (chartBox)) },
        }, tab.charts.map((/** @type {ChartFigures} */ c, /** @type {number} */ k) => h('option', { value: String(k), text: c.title }))))
      : null;
    fill(body, h('p', { class: 'status', text: tab.note }), choice, chartBox,
      scroller(tab.caption, {}, table(tab.headers, tab.rows)));
    chart?.destroy();
    chart = null;
    if (chartBox) drawChart(tab.charts[0], chartBox);
  };
  // The tabs as a tab list: arrow keys move between them.
  tabs.onkeydown = (event) => {
    if (!result || !['ArrowLeft', 'ArrowRight', 'Home', 'End'].includes(event.key)) return;
    event.preventDefault();
    const n = result.tabs.length;
    const next = event.key === 'Home' ? 0 : event.key === 'End' ? n - 1 : (tabIndex + (event.key === 'ArrowRight' ? 1 : n - 1)) % n;
    showTab(next);
    /** @type {HTMLElement} */ (tabs.children[next]).focus();
  };
  const run = async () => {
    clearNotice();
    const game = /** @type {HTMLInputElement} */ (main.querySelector('input[name="game"]:checked')).value;
    // The core reads the boxes as the command line reads --from and --to.
    const r = await call('analyze', game, $('#from').value, $('#to').value);
    if (r.notice) showNotice(r.notice);
    if (!r.tabs) return;
    result = r;
    $('#summary').textContent = r.summary;
    fill(tabs, r.tabs.map((/** @type {{ caption: string }} */ t, /** @type {number} */ i) =>
      h('button', { type: 'button', class: 'plain', role: 'tab', dataset: { tab: String(i) }, text: t.caption, on: { click: () => showTab(i) } })));
    showTab(Math.min(tabIndex, r.tabs.length - 1));
  };
  $('#analysis-form').onsubmit = (e) => {
    e.preventDefault();
    run();
  };
  if (!session.status.empty) await run();
}
