// The scenario both sides run, step by step: the native command line in a folder of its own, and
// the module (under node, or in the page's worker in chromium) through the same operations the
// page calls. The tests compare the labels, the messages and the data files after every step.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { createHash } from 'node:crypto';
import { existsSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { DATA_FILES } from '../src/core.js';

export const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
export const cli = process.env.TEVORA_CLI ?? path.join(root, 'build/release/src/cli/tevora-cli');
export const moduleDir = process.env.TEVORA_WEB_MODULE ?? path.join(root, 'build/wasm/web');
export const siteDir = process.env.TEVORA_WEB_SITE ?? path.join(root, 'build/web');
export const HISTORY_CSV = path.join(root, 'data/numbers-history.csv');
export const PAYOUTS_CSV = path.join(root, 'data/numbers-payouts.csv');

// The moment both sides' clocks stand at, as a clock set from outside would put them: the evening
// of the shipped history's last drawing (2026-11-02 20:00 in Japan), so that the drawing after it
// is still to come. The command line gets it from a library loaded before it, the module from its
// page's Date.now.
export const CLOCK_MS = Date.UTC(2026, 10, 2, 11, 0, 0);
const fixedClock = process.env.TEVORA_FIXED_CLOCK ?? path.join(root, 'build/release/tests/cli/libtevora_fixed_clock.so');

export function clockedEnv(ms = CLOCK_MS) {
  if (!existsSync(fixedClock)) return process.env;
  return { ...process.env, LD_PRELOAD: fixedClock, TEVORA_TEST_CLOCK: String(Math.floor(ms / 1000)) };
}

// A drawing registered after the shipped history, typed as the registration screen takes it.
export const REGISTERED = { drawNo: 7106, n3: '123', n4: '4567' };

export const steps = [
  { name: '取り込み', kind: 'import' },
  { name: '次回の連続予想（登録前）', kind: 'predict', target: 0 },
  { name: '当選数字の登録', kind: 'register' },
  { name: '次回の連続予想', kind: 'predict', target: 0 },
  { name: '過去の回の連続予想', kind: 'predict', target: 7000 },
  { name: '最初の回の連続予想', kind: 'predict', target: 1 },
  { name: '予想できない回', kind: 'predict', target: 9000 },
];

export function runCli(folder, args, ms = CLOCK_MS) {
  try {
    const out = execFileSync(cli, args, { cwd: folder, encoding: 'utf8', stdio: 'pipe', env: clockedEnv(ms) });
    return { code: 0, out, err: '' };
  } catch (e) {
    return { code: e.status, out: e.stdout, err: e.stderr };
  }
}

export function sha256(bytes) {
  return bytes ? createHash('sha256').update(bytes).digest('hex') : null;
}

// Every file the command line keeps in its folder, and the page's files that it does not have as
// null: a file the desktop adds beside its data and the page does not keep shows as a difference.
export function nativeHashes(folder) {
  const out = {};
  for (const name of DATA_FILES) out[name] = null;
  for (const entry of readdirSync(folder, { withFileTypes: true })) {
    if (entry.isFile()) out[entry.name] = sha256(readFileSync(path.join(folder, entry.name)));
  }
  return out;
}

// Runs one step natively and through api (async op(name, ...args), and async hashes()), and
// checks that both sides agree.
export async function compareStep(folder, step, api) {
  if (step.kind === 'import') {
    const native = runCli(folder, ['import', HISTORY_CSV]);
    assert.equal(native.code, 0, native.err);
    const web = await api.op('importCsv', [{ name: 'numbers-history.csv', bytes: readFileSync(HISTORY_CSV) }], false);
    assert.deepEqual(web.refusal, [], step.name);
    assert.equal(web.failure, null, step.name);
    assert.equal(web.added, 7105, step.name);
  } else if (step.kind === 'register') {
    // The command line registers through its import, which stores what the registration does.
    const csv = path.join(folder, 'one.csv');
    writeFileSync(csv, `draw,n3,n4\n${REGISTERED.drawNo},${REGISTERED.n3},${REGISTERED.n4}\n`);
    const native = runCli(folder, ['import', csv]);
    rmSync(csv);
    assert.equal(native.code, 0, native.err);
    const web = await api.op('registerEntry', String(REGISTERED.drawNo), REGISTERED.n3, REGISTERED.n4, false);
    assert.equal(web.question, null, step.name);
    assert.equal(web.stored, true, web.notice?.text);
    assert.equal(web.notice.text, '当選数字を登録しました。');
  } else {
    const args = ['predict', '--json'];
    if (step.target > 0) args.push('--target', String(step.target));
    const native = runCli(folder, args);
    const web = await api.op('predict', step.target);
    if (native.code !== 0) {
      assert.ok(web.refusal, `${step.name}: the module ran what the command line refused`);
      assert.equal(native.err.trim(), web.refusal.text, step.name);
    } else {
      const expected = JSON.parse(native.out);
      assert.equal(web.refusal, null, step.name);
      assert.equal(web.target, expected.target, step.name);
      assert.deepEqual(web.labels, expected.labels, step.name);
      assert.equal(web.stored, expected.stored, step.name);
      assert.deepEqual(web.messages.map((m) => m.text), expected.messages, step.name);
    }
  }
  const want = nativeHashes(folder);
  const got = await api.hashes();
  for (const name of ['TEVORA.dat', 'TEVEXP.dat']) assert.ok(want[name], `${step.name}: no native ${name}`);
  for (const name of Object.keys(want)) {
    assert.equal(got[name], want[name], `${step.name}: ${name} differs from the command line's`);
  }
}

// Text in CP932 as the native system's iconv writes it.
export function cp932(text) {
  return execFileSync('iconv', ['-f', 'UTF-8', '-t', 'CP932'], { input: text });
}

// Files in CP932 with kanji headers, dates written in kanji and a note column with characters
// whose mapping differs between Shift_JIS tables (～ ∥ － ￢ and the NEC and IBM extensions): the
// shipped history as one file, and its first drawings with payouts as one file per game.
export function writeCp932Files(folder) {
  const note = '①髙～∥－￢ﾃｽﾄ¢£¬';
  const rows = readFileSync(HISTORY_CSV, 'utf8').trim().split('\n').slice(1).map((line) => line.split(','));
  const kanjiDate = (d) => { const [y, m, day] = d.split('-').map(Number); return `${y}年${m}月${day}日`; };
  const whole = ['回号,抽せん日,ナンバーズ3,ナンバーズ4,備考',
    ...rows.map(([draw, date, n3, n4], i) => `第${draw}回,${kanjiDate(date)},${n3},${n4},${i % 100 === 0 ? note : ''}`)];
  const payouts = readFileSync(PAYOUTS_CSV, 'utf8').trim().split('\n').slice(1, 31).map((line) => line.split(','));
  const yen = (v) => `"${Number(v).toLocaleString('en-US')}円"`;
  const n3 = ['回別,抽せん日,当選番号,ストレート当せん金額,ボックス当せん金額,備考',
    ...payouts.map(([draw, straight, box], i) => `第${draw}回,${rows[i][1].replaceAll('-', '/')},${rows[i][2]},${yen(straight)},${yen(box)},${note}`)];
  const n4 = ['回別,抽せん日,当選番号,ストレート当せん金額',
    ...payouts.map(([draw, , , , , , straight], i) => `第${draw}回,${kanjiDate(rows[i][1])},${rows[i][3]},${yen(straight)}`)];
  const files = { whole: 'cp932-history.csv', n3: 'cp932-n3.csv', n4: 'cp932-n4.csv' };
  writeFileSync(path.join(folder, files.whole), cp932(`${whole.join('\r\n')}\r\n`));
  writeFileSync(path.join(folder, files.n3), cp932(`${n3.join('\r\n')}\r\n`));
  writeFileSync(path.join(folder, files.n4), cp932(`${n4.join('\r\n')}\r\n`));
  return files;
}
