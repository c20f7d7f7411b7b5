// Timings of Tevora Web in its three engines beside the native command line's, on this machine
// (a benchmark, not a test): node web/bench.mjs. Needs build/web, build/wasm/web and
// build/release's tevora-cli and bench/tevora_web_record_floor; WebKitGTK needs a display
// (xvfb-run node web/bench.mjs).
import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { serve } from './serve.mjs';
import { PHONE } from './test/browser.mjs';
import { click, engines, ready, until } from './test/engines.mjs';
import { nodeCore } from './test/node-load.mjs';
import { HISTORY_CSV, PAYOUTS_CSV, cli, moduleDir, root, siteDir } from './test/scenario.mjs';

// The page's 成績 run done natively: the same core calls on one thread, as a process of its own.
const recordFloor = process.env.TEVORA_WEB_RECORD_FLOOR ?? path.join(root, 'build/release/bench/tevora_web_record_floor');
// The range of the 1000-drawing backtest, as typed into 成績's boxes.
const RECORD_RANGE = ['6106', '7105'];
// Runs of each timing whose median is shown.
const RUNS = 5;
const median = (times) => [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
// Told before the engines run, not after.
if (!existsSync(recordFloor)) throw new Error(`${recordFloor} がありません。先に build/release を作って下さい。`);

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

function nativeTime(folder, args, program = cli) {
  const start = process.hrtime.bigint();
  if (oneCore) execFileSync('taskset', ['-c', '0', program, ...args], { cwd: folder, stdio: 'pipe' });
  else execFileSync(program, args, { cwd: folder, stdio: 'pipe' });
  return Number(process.hrtime.bigint() - start) / 1e6;
}

// The data files as the page keeps them after 付属の履歴を取り込む, in a folder of their own: the
// native floor reads the same history, dates and payouts.
async function bundledFolder() {
  const folder = mkdtempSync(path.join(tmpdir(), 'tevora-bench-'));
  const clock = Date.now;
  const core = await nodeCore(moduleDir);
  core.importCsv([{ name: 'numbers-history.csv', bytes: readFileSync(HISTORY_CSV) }], false);
  core.importBundledFacts(readFileSync(HISTORY_CSV), readFileSync(PAYOUTS_CSV));
  // The module set this process's clock to the tests' moment; the browsers' drivers need it.
  Date.now = clock;
  for (const [name, bytes] of Object.entries(core.files())) {
    if (bytes) writeFileSync(path.join(folder, name), bytes);
  }
  return folder;
}
const bundled = await bundledFolder();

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

// 成績's backtest as the page runs it: its worker already started (the page keeps one), the
// files read from IndexedDB, the core's record run and its answer back to the page. A worker of
// its own each time, since a worker keeps the whole run of a history it has seen. With opened,
// the worker first makes the calls of the page's start, its home screen and 成績's opening, as
// every worker does before a player can press 実行; without, it has only started (a worker the
// page starts anew after 中止).
async function recordTime(range, opened) {
  const w = new Worker('worker.js', { name: 'simd' });
  const ask = (id, op, args) => new Promise((resolve) => {
    w.onmessage = ({ data }) => {
      if (data.id === id) resolve(data);
    };
    w.postMessage({ id, op, args });
  });
  await ask(0, 'status', []);
  if (opened) {
    const home = (await ask(1, 'home', [true])).result;
    const shown = home.preview ?? home.shown;
    if (!shown.payouts) await ask(2, 'labelPayouts', [shown.target ?? shown.txtkai, shown.labels]);
    await ask(3, 'record', [0, 0, true]);
    await ask(4, 'shownPrediction', [0]);
  }
  const start = performance.now();
  const reply = await ask(5, 'record', [...range, false]);
  const took = performance.now() - start;
  w.terminate();
  if (!reply.result?.figures) throw new Error(`record: ${reply.error ?? JSON.stringify(reply.result?.notice)}`);
  return took;
}

// One engine's figures: a first visit until the bundled history's candidates show, a later
// start until they show again, 連続予想 pressed, and a 1000-drawing backtest in a worker, each
// run followed by the native floor's, so that both see the machine alike.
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
    const backtests = [];
    const coldBacktests = [];
    const floors = [];
    for (let i = 0; i < RUNS; ++i) {
      backtests.push(await driver.evaluate(recordTime, RECORD_RANGE, true));
      floors.push(nativeTime(bundled, [bundled, ...RECORD_RANGE], recordFloor));
      coldBacktests.push(await driver.evaluate(recordTime, RECORD_RANGE, false));
      floors.push(nativeTime(bundled, [bundled, ...RECORD_RANGE], recordFloor));
    }
    const plan = await driver.evaluate(planTime, PLAN_FILTERS);
    return { offered, firstCandidates, laterStart, predict, backtest: median(backtests), coldBacktest: median(coldBacktests), backtestFloor: median(floors), plan };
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
rmSync(folder, { recursive: true, force: true });
rmSync(bundled, { recursive: true, force: true });

const rows = [
  ['初回表示（選べるまで）', 'offered', null, null],
  ['初回、候補が出るまで', 'firstCandidates', '< 1500 ms', null],
  ['2回目以降の起動（候補まで）', 'laterStart', '< 300 ms', null],
  ['連続予想', 'predict', '< 150 ms', nativePredict],
  ['バックテスト 1000 回', 'backtest', '≤ 2 倍', 'backtestFloor'],
  ['　起動直後のワーカーで', 'coldBacktest', '', 'backtestFloor'],
  ['買い目の計画（条件の変更）', 'plan', '< 50 ms', null],
];
const cell = (text) => String(text).padStart(12);
// The page's time over the native one's, where a row has both.
const ratio = (web, native) => (web == null || native == null ? '' : `${(web / native).toFixed(2)}倍`);
// Japanese characters take two columns of a terminal.
const padded = (text, width) => text + ' '.repeat(Math.max(0, width - [...text].reduce((w, c) => w + (c.charCodeAt(0) > 255 ? 2 : 1), 0)));
console.log(`${padded('', 30)}${results.map(([n]) => cell(n)).join('')}${cell('目標')}${cell('ネイティブ')}${results.map(([n]) => cell(`比 ${n}`)).join('')}`);
// A native time measured beside each engine's runs is named by its key: its column shows their median.
for (const [caption, key, goal, native] of rows) {
  const nativeOf = (r) => (typeof native === 'string' ? r[native] : native);
  const nativeMs = typeof native === 'string' ? median(results.map(([, r]) => r[native])) : native;
  console.log(`${padded(caption, 30)}${results.map(([, r]) => cell(ms(r[key]))).join('')}${cell(goal ?? '')}${cell(nativeMs == null ? '' : ms(nativeMs))}${results.map(([, r]) => cell(ratio(r[key], nativeOf(r)))).join('')}`);
}
console.log(`転送量（gzip、使うモジュール一つ） ${(transferBytes(siteDir) / 1024).toFixed(0)} KB`);
console.log(oneCore ? 'ネイティブは 1 コアで、プロセスの起動を含みます。' : 'ネイティブはプロセスの起動を含みます。');
console.log(`バックテスト: 成績の ${RECORD_RANGE.join('〜')} 回、ページは起動と最初の画面と成績を開く呼び出しを済ませたワーカーで（下の行は起動しただけのワーカーで）、ネイティブは同じ処理を 1 スレッドで、交互に ${RUNS} 回ずつ（中央値、比はそのエンジンの回のネイティブと）。`);
console.log(`バックテストのネイティブ: ${results.map(([n, r]) => `${n} ${ms(r.backtestFloor)}`).join('、')}`);
