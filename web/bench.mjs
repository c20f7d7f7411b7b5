// Timings of Tevora Web in its three engines beside the native command line's, on this machine
// (a benchmark, not a test): node web/bench.mjs. Needs build/web and
// build/release/src/cli/tevora-cli; WebKitGTK needs a display (xvfb-run node web/bench.mjs).
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve } from './serve.mjs';
import { PHONE } from './test/browser.mjs';
import { click, engines, ready, until, workerOp } from './test/engines.mjs';
import { HISTORY_CSV, cli, siteDir } from './test/scenario.mjs';

const ms = (t) => (t == null ? '—' : `${t.toFixed(0)} ms`);

function transferBytes(dir) {
  let total = 0;
  for (const e of readdirSync(dir, { recursive: true, withFileTypes: true })) {
    if (e.isFile() && !e.name.startsWith('tevora-core-nosimd')) total += gzipSync(readFileSync(path.join(e.parentPath ?? e.path, e.name)), { level: 9 }).length;
  }
  return total;
}

// On one processor when taskset is there: the page's core runs on one thread.
const oneCore = (() => {
  try {
    execFileSync('taskset', ['-c', '0', 'true']);
    return true;
  } catch {
    return false;
  }
})();

function nativeTime(folder, args) {
  const start = process.hrtime.bigint();
  if (oneCore) execFileSync('taskset', ['-c', '0', cli, ...args], { cwd: folder, stdio: 'pipe' });
  else execFileSync(cli, args, { cwd: folder, stdio: 'pipe' });
  return Number(process.hrtime.bigint() - start) / 1e6;
}

// 買い目の計画: a change of filters over every N4 number, the model already fitted (target 50 ms).
const PLAN_FILTERS = { game: 'n4', source: 'filters', columns: ['789', '789', '', ''], sumLow: '18', excludeDateLike: true, byPayout: true };

// In the page: one worker answers the plan once (fitting the model), then times the change.
async function planTime(filters) {
  const w = new Worker('worker.js', { name: 'simd' });
  const ask = (id, args) => new Promise((resolve) => {
    w.onmessage = ({ data }) => resolve(data);
    w.postMessage({ id, op: 'plan', args });
  });
  await ask(0, [filters]);
  const start = performance.now();
  await ask(1, [{ ...filters, excludeRecent: '10' }]);
  const took = performance.now() - start;
  w.terminate();
  return took;
}

// One engine's figures: a first visit until the bundled history's candidates show, a later
// start until they show again, 連続予想 pressed, and a 1000-drawing backtest in a worker.
async function engineTimes(launch) {
  const server = await serve(siteDir, 0);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const driver = await launch(false);
  try {
    await driver.open(PHONE);
    const first = performance.now();
    await driver.goto(`${origin}/`);
    await ready(driver, 'home', '#import-bundled');
    const offered = performance.now() - first;
    const importStart = performance.now();
    await click(driver, '#import-bundled');
    await ready(driver, 'home', '.label');
    const firstCandidates = offered + (performance.now() - importStart);
    const again = performance.now();
    await driver.goto(`${origin}/`);
    await ready(driver, 'home', '.label');
    const laterStart = performance.now() - again;
    // The record lines join the candidates a moment later, before any player presses.
    await until(driver, () => Boolean(document.querySelector('.record-line')), 'record lines');
    const press = await driver.evaluate(() => {
      const start = performance.now();
      document.querySelector('#cmdstart').click();
      return start;
    });
    await until(driver, () => document.querySelector('#status').textContent.includes('保存しました'), '連続予想');
    const predict = (await driver.evaluate(() => performance.now())) - press;
    const before = performance.now();
    await workerOp(driver, 'record', 6106, 7105, false);
    const backtest = performance.now() - before;
    const plan = await driver.evaluate(planTime, PLAN_FILTERS);
    return { offered, firstCandidates, laterStart, predict, backtest, plan };
  } finally {
    await driver.close();
    server.close();
  }
}

const results = [];
for (const [name, available, launch] of engines) {
  if (!available) continue;
  try {
    results.push([name, await engineTimes(launch)]);
  } catch (e) {
    console.error(`${name}: ${e.message}`);
  }
}

const folder = mkdtempSync(path.join(tmpdir(), 'tevora-bench-'));
nativeTime(folder, ['import', HISTORY_CSV]);
nativeTime(folder, ['predict']);
const nativePredict = nativeTime(folder, ['predict']);
const nativeBacktest = nativeTime(folder, ['backtest', '--from', '6106', '--to', '7105', '--json']);
rmSync(folder, { recursive: true, force: true });

const rows = [
  ['初回表示（選べるまで）', 'offered', null, null],
  ['初回、候補が出るまで', 'firstCandidates', '< 1500 ms', null],
  ['2回目以降の起動（候補まで）', 'laterStart', '< 300 ms', null],
  ['連続予想', 'predict', '< 150 ms', nativePredict],
  ['バックテスト 1000 回', 'backtest', '≤ 2 倍', nativeBacktest],
  ['買い目の計画（条件の変更）', 'plan', '< 50 ms', null],
];
const cell = (text) => String(text).padStart(12);
// The page's time over the native one's, where a row has both.
const ratio = (web, native) => (web == null || native == null ? '' : `${(web / native).toFixed(2)}倍`);
// Japanese characters take two columns of a terminal.
const padded = (text, width) => text + ' '.repeat(Math.max(0, width - [...text].reduce((w, c) => w + (c.charCodeAt(0) > 255 ? 2 : 1), 0)));
console.log(`${padded('', 30)}${results.map(([n]) => cell(n)).join('')}${cell('目標')}${cell('ネイティブ')}${results.map(([n]) => cell(`比 ${n}`)).join('')}`);
for (const [caption, key, goal, nativeMs] of rows) {
  console.log(`${padded(caption, 30)}${results.map(([, r]) => cell(ms(r[key]))).join('')}${cell(goal ?? '')}${cell(nativeMs == null ? '' : ms(nativeMs))}${results.map(([, r]) => cell(ratio(r[key], nativeMs))).join('')}`);
}
console.log(`転送量（gzip、使うモジュール一つ） ${(transferBytes(siteDir) / 1024).toFixed(0)} KB`);
console.log(oneCore ? 'ネイティブは 1 コアで、プロセスの起動を含みます。' : 'ネイティブはプロセスの起動を含みます。');
