// The chart arrays the module hands the page carry the very figures of the command line's JSON:
// a chart that rounds or shifts a value would show another number than the table beside it.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { nodeCore } from './node-load.mjs';
import { HISTORY_CSV, moduleDir, runCli } from './scenario.mjs';

const pick = (rows, key) => rows.map((r) => r[key]);

test('the analysis charts show the counts, expectations and bands of analyze --json', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'tevora-web-'));
  try {
    const core = await nodeCore(moduleDir);
    core.importCsv([{ name: 'numbers-history.csv', bytes: readFileSync(HISTORY_CSV) }]);
    runCli(folder, ['import', HISTORY_CSV]);
    for (const [game, from, to] of [['n3', 0, 0], ['n4', 7000, 7105]]) {
      const args = ['analyze', '--game', game, '--json'];
      if (from) args.push('--from', String(from), '--to', String(to));
      const native = runCli(folder, args);
      assert.equal(native.code, 0, native.err);
      const figures = JSON.parse(native.out);
      const [frequency, gaps, sums, repeats, shapes] = core.analyze(game, from, to).tabs;
      const columns = game === 'n3' ? 3 : 4;
      const all = Array(10).fill(0);
      for (let c = 0; c < columns; ++c) {
        const rows = figures.frequency.slice(10 * c, 10 * c + 10);
        const chart = frequency.charts[c];
        assert.deepEqual(chart.values, pick(rows, 'count'), `${game} frequency ${c}`);
        assert.deepEqual(chart.expected, pick(rows, 'expected'), `${game} frequency ${c}`);
        assert.deepEqual(chart.low, pick(rows, 'low'), `${game} frequency ${c}`);
        assert.deepEqual(chart.high, pick(rows, 'high'), `${game} frequency ${c}`);
        rows.forEach((r, d) => { all[d] += r.count; });
        const current = pick(figures.gaps.slice(10 * c, 10 * c + 10), 'current');
        assert.deepEqual(gaps.charts[c].values, current, `${game} gaps ${c}`);
      }
      assert.deepEqual(frequency.charts[columns].values, all, `${game} frequency 全桁`);
      const sumChart = sums.charts[0];
      assert.deepEqual(sumChart.categories, figures.sums.map((s) => String(s.sum)));
      for (const key of ['expected', 'low', 'high']) {
        assert.deepEqual(sumChart[key], pick(figures.sums, key), `${game} sums ${key}`);
      }
      assert.deepEqual(sumChart.values, pick(figures.sums, 'count'));
      const same = figures.repeats.sameColumn;
      assert.deepEqual(repeats.charts[0].values, [...pick(same, 'count'), figures.repeats.anyDigit.count]);
      assert.deepEqual(repeats.charts[0].expected,
        [...pick(same, 'expected'), figures.repeats.anyDigit.expected]);
      assert.deepEqual(shapes.charts[0].values, pick(figures.shapes, 'count'));
      assert.deepEqual(shapes.charts[0].expected, pick(figures.shapes, 'expected'));
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('each method\'s record chart runs over its targets and ends at its box hits over chance', async () => {
  const core = await nodeCore(moduleDir);
  core.importCsv([{ name: 'numbers-history.csv', bytes: readFileSync(HISTORY_CSV) }]);
  const r = core.record(6900, 7105, false);
  assert.equal(r.notice, null);
  const { methods } = r.figures;
  assert.equal(r.headings.length, methods.length);
  assert.equal(r.charts.length, methods.length);
  methods.forEach((m, i) => {
    const chart = r.charts[i];
    assert.equal(chart.targets.length, m.targets, m.method);
    assert.ok(chart.targets.every((t, j) => t >= 6900 && t <= 7105 && (j === 0 || t > chart.targets[j - 1])),
      `${m.method}: targets ascend within the range`);
    for (const key of ['excess', 'low', 'high']) assert.equal(chart[key].length, m.targets, `${m.method} ${key}`);
    assert.ok(chart.low.every((low, j) => low <= chart.high[j]), `${m.method}: band`);
    // The line's end is the table's box hits less their expectation, to the last bit of rounding.
    assert.ok(Math.abs(chart.excess.at(-1) - (m.box.hits - m.box.expected)) < 1e-9,
      `${m.method}: ${chart.excess.at(-1)} against ${m.box.hits - m.box.expected}`);
  });
});
