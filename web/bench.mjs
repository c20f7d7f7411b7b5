// Timings of Tevora Web beside the native command line's, on this machine (a benchmark, not a
// test): node web/bench.mjs [SITE_DIR]. Needs build/web and build/release/src/cli/tevora-cli.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { gzipSync } from 'node:zlib';
import { PHONE, openPage, startSite, workerOp } from './test/browser.mjs';
import { HISTORY_CSV, cli, siteDir } from './test/scenario.mjs';

const ms = (t) => `${t.toFixed(0)} ms`;

function transferBytes(dir) {
  let total = 0;
  for (const e of readdirSync(dir, { recursive: true, withFileTypes: true })) {
    if (e.isFile()) total += gzipSync(readFileSync(path.join(e.parentPath ?? e.path, e.name)), { level: 9 }).length;
  }
  return total;
}

function nativeTime(folder, args) {
  const start = process.hrtime.bigint();
  execFileSync(cli, args, { cwd: folder, stdio: 'pipe' });
  return Number(process.hrtime.bigint() - start) / 1e6;
}

const site = await startSite();
const context = await site.browser.createBrowserContext();
const first = performance.now();
const page = await openPage(site, context, PHONE);
const firstVisit = performance.now() - first;
await page.click('#import-bundled');
await page.waitForSelector('body[data-ready="home"] #cmdstart');
await page.evaluate(() => navigator.serviceWorker.ready);
const again = performance.now();
await page.reload();
await page.waitForSelector('body[data-ready="home"]');
const laterStart = performance.now() - again;
const timed = async (op, ...args) => {
  const start = await page.evaluate(() => performance.now());
  await workerOp(page, op, ...args);
  return (await page.evaluate(() => performance.now())) - start;
};
await timed('predict', 0); // warms the test's worker
const predict = await timed('predict', 0);
const backtest = await timed('record', 6106, 7105, false);
// 買い目の計画: a change of filters over every N4 number, the model already fitted (target 50 ms).
const filters = { game: 'n4', source: 'filters', columns: ['789', '789', '', ''], sumLow: '18', excludeDateLike: true, byPayout: true };
await timed('plan', filters);
const plan = await timed('plan', { ...filters, excludeRecent: '10' });
await context.close();
await site.close();

const folder = mkdtempSync(path.join(tmpdir(), 'tevora-bench-'));
nativeTime(folder, ['import', HISTORY_CSV]);
nativeTime(folder, ['predict']);
const nativePredict = nativeTime(folder, ['predict']);
const nativeBacktest = nativeTime(folder, ['backtest', '--from', '6106', '--to', '7105', '--json']);
rmSync(folder, { recursive: true, force: true });

console.log(`                         Web（chromium）   ネイティブ（tevora-cli、プロセス起動を含む）`);
console.log(`初回表示（操作できるまで）  ${ms(firstVisit).padStart(10)}`);
console.log(`2回目以降の起動            ${ms(laterStart).padStart(10)}`);
console.log(`連続予想                   ${ms(predict).padStart(10)}   ${ms(nativePredict).padStart(10)}`);
console.log(`バックテスト 1000 回        ${ms(backtest).padStart(10)}   ${ms(nativeBacktest).padStart(10)}`);
console.log(`買い目の計画（条件の変更） ${ms(plan).padStart(10)}`);
console.log(`転送量（gzip）             ${(transferBytes(siteDir) / 1024).toFixed(0).padStart(7)} KB`);
