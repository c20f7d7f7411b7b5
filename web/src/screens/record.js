// @ts-check
// 成績: each method's hits beside chance, by backtest or from the stored predictions, with
// its chart and its money.
import uPlot from 'uplot';
import { chartWidth, fill, h, scroller, table } from '../dom.js';
import { clearNotice, showNotice } from '../notice.js';
import { session } from '../session.js';
import { Cancelled, call, cancelWork, onProgress } from '../worker-client.js';


/** @param {HTMLElement} main */
export async function show(main) {
  const radio = (/** @type {string} */ value, /** @type {string} */ text, checked = false) =>
    h('label', {}, h('input', { type: 'radio', name: 'kind', value, checked }), ` ${text}`);
  const from = /** @type {HTMLInputElement} */ (h('input', { id: 'from', inputmode: 'numeric', autocomplete: 'off', style: { width: '5.5rem' } }));
  const to = /** @type {HTMLInputElement} */ (h('input', { id: 'to', inputmode: 'numeric', autocomplete: 'off', placeholder: '最終回', style: { width: '5.5rem' } }));
  const start = /** @type {HTMLButtonElement} */ (h('button', { type: 'submit', class: 'action', id: 'cmdrecord', text: '計算' }));
  const cancel = h('button', { type: 'button', class: 'plain', id: 'cmdcancel', hidden: true, text: '中止', on: { click: () => cancelWork() } });
  const bar = /** @type {HTMLProgressElement} */ (h('progress', { id: 'prgrun', max: '1', value: '0', hidden: true, style: { width: '100%' }, 'aria-label': '計算の進み具合' }));
  const status = h('p', { class: 'status', id: 'record-status' });
  // One line a player reads at a glance; what it rests on is folded beneath it.
  const lines = h('p', { class: 'status', id: 'record-lines' });
  const body = h('div', { id: 'record-body' });
  const details = /** @type {HTMLDetailsElement} */ (h('details', { id: 'record-details', hidden: true }, h('summary', { text: 'くわしく（方法ごとの的中・グラフ・配当）' }), lines, body));
  const form = h('form', { class: 'row', id: 'record-form' },
    h('div', { class: 'row', style: { flexBasis: '100%' } }, radio('backtest', 'バックテスト', true), radio('live', '実績（保存された予想）')),
    h('label', { for: 'from', text: '第' }), from,
    h('label', { for: 'to', text: '回〜第' }), to, h('span', { text: '回' }),
    start, cancel);
  fill(main, h('section', { class: 'card' }, h('h2', { text: '成績' }), form, bar, status, details));
  const last = Number((await call('shownPrediction', 0)).txtkai) - 1;
  from.value = String(Math.max(14, last - 99));
  /** @type {uPlot[]} */
  let charts = [];
  form.onsubmit = async (event) => {
    event.preventDefault();
    clearNotice();
    const live = /** @type {HTMLInputElement} */ (form.querySelector('input[name="kind"]:checked')).value === 'live';
    start.disabled = true;
    cancel.hidden = false;
    status.className = 'status';
    details.hidden = true;
    status.textContent = '計算中…（中止できます）';
    bar.value = 0;
    bar.hidden = false;
    onProgress(({ done, total }) => {
      bar.max = Math.max(1, total);
      bar.value = done;
    });
    // A run nobody will read is stopped when the player opens another screen, which would
    // otherwise wait behind it.
    session.leave = () => cancelWork();
    let r;
    try {
      r = await call('record', from.value, to.value, live);
    } catch (e) {
      if (e instanceof Cancelled) status.textContent = '中止しました。';
      return;
    } finally {
      if (main.contains(form)) session.leave = null;
      onProgress(null);
      bar.hidden = true;
      start.disabled = false;
      cancel.hidden = true;
    }
    // The player went on to another screen meanwhile: nothing here to fill.
    if (!main.contains(form)) return;
    if (r.notice) showNotice(r.notice);
    if (!r.figures) {
      status.textContent = '';
      return;
    }
    const f = r.figures;
    status.className = 'verdict';
    status.textContent = r.evidenceShortLine;
    details.hidden = false;
    lines.textContent = [
      r.evidenceLine,
      r.evidenceMethods,
      r.earlyPeriodText,
      live
        ? `実績（予想ファイルに保存された予想）　第${f.from}回から第${f.to}回まで　数える回 ${f.targets.length}回`
        : `バックテスト　第${f.from}回から第${f.to}回まで${r.rangeDates}${r.skippedText}`,
      live ? r.laterAndUnknownText : r.includesEarlyText,
    ].filter((line) => line).join('\n');
    for (const c of charts) c.destroy();
    charts = [];
    // The window's own tables, a method's rows beside its chart (the method's name is the
    // heading above them).
    const ofMethod = (/** @type {{ header: string[], rows: string[][] }} */ t, /** @type {string} */ heading, /** @type {string} */ className) =>
      table(t.header.slice(1), t.rows.filter((row) => row[0] === heading).map((row) => row.slice(1)), { class: className });
    /** @type {HTMLElement[]} */
    const chartBoxes = [];
    fill(body, f.methods.map((/** @type {any} */ m, /** @type {number} */ i) => {
      const chartBox = h('div', { class: 'chart', id: `record-chart-${i}` });
      chartBoxes.push(chartBox);
      const real = table(['実際の配当', ...r.realMoneyTable.header.slice(2)],
        r.realMoneyTable.rows.slice(2 * i, 2 * i + 2).map((/** @type {string[]} */ cells) => cells.slice(1)), { class: 'list real-money' });
      return h('div', { class: 'frame', style: { marginBottom: '.75rem' } },
        h('h3', { text: `${r.headings[i]}　対象 ${m.targets}回` }),
        chartBox,
        scroller(r.headings[i], {}, ofMethod(r.hitTable, r.headings[i], 'list hits'), ofMethod(r.moneyTable, r.headings[i], 'list money'), real));
    }), h('p', {
      class: 'status',
      text: `期待数: 同じ候補で、当選数字が無作為なら期待される的中数。${r.pValueNote}\n${r.chartNote}\n理論配当: 毎回すべての組み合わせを1枚200円で買ったときの試算で、実際の配当とは異なります。\n${r.realMoneyNote}。${live ? '\n実績: 抽選の前に保存された予想だけが正直な検証です。' : ''}`,
    }));
    r.charts.forEach((/** @type {any} */ c, /** @type {number} */ i) => {
      if (c.targets.length < 2) return;
      const box = chartBoxes[i];
      charts.push(new uPlot({
        width: chartWidth(box, 260),
        height: 180,
        title: 'ボックスの的中 − 偶然の期待（上の縁: 範囲の最初から数えて証拠の強さが 20 に届く的中。一度だけ見るための縁）',
        scales: { x: { time: false } },
        axes: [{ space: 60, values: (u, splits) => splits.map((v) => String(v)) }, { size: 44 }],
        series: [
          { label: '抽選回数' },
          { label: '的中 − 期待', stroke: '#1f4e79', width: 2, points: { show: false } },
          { label: '下限', stroke: '#888', dash: [6, 4], points: { show: false } },
          { label: '上限', stroke: '#888', dash: [6, 4], points: { show: false } },
        ],
      }, [c.targets, c.excess, c.low, c.high], box));
    });
  };
  // Charts drawn while folded get the width of the box once it opens.
  details.ontoggle = () => {
    if (!details.open) return;
    for (const c of charts) c.setSize({ width: chartWidth(/** @type {HTMLElement} */ (c.root.parentElement), 260), height: 180 });
  };
}
