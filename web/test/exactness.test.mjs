// The module gives the native command line's bytes and labels for the same scenario.
// TEVORA_CLI: the native tevora-cli; TEVORA_WEB_MODULE: the folder of tevora-core.js.
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, writeFileSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { fileURLToPath } from 'node:url';
import { nodeCore } from './node-load.mjs';
import { HISTORY_CSV, REGISTERED, steps } from './scenario.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../..');
const cli = process.env.TEVORA_CLI ?? path.join(root, 'build/release/src/cli/tevora-cli');
const moduleDir = process.env.TEVORA_WEB_MODULE ?? path.join(root, 'build/wasm/web');

function runCli(folder, args) {
  try {
    return { code: 0, out: execFileSync(cli, args, { cwd: folder, encoding: 'utf8', stdio: 'pipe' }) };
  } catch (e) {
    return { code: e.status, out: e.stdout, err: e.stderr };
  }
}

function nativeFiles(folder) {
  const out = {};
  for (const name of ['TEVORA.dat', 'TEVEXP.dat']) {
    const file = path.join(folder, name);
    out[name] = existsSync(file) ? new Uint8Array(readFileSync(file)) : null;
  }
  return out;
}

test('the module and tevora-cli write the same files and show the same labels', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'tevora-web-'));
  try {
    const core = await nodeCore(moduleDir);
    const history = readFileSync(path.join(root, HISTORY_CSV));
    for (const step of steps) {
      if (step.kind === 'import') {
        const native = runCli(folder, ['import', path.join(root, HISTORY_CSV)]);
        assert.equal(native.code, 0, native.err);
        const web = core.importCsv([{ name: 'numbers-history.csv', bytes: history }]);
        assert.deepEqual(web.refusal, []);
        assert.equal(web.failure, null);
        assert.equal(web.added, 7105);
      } else if (step.kind === 'register') {
        // The command line registers through its import, which stores what the window does.
        const csv = path.join(folder, 'one.csv');
        writeFileSync(csv, `draw,n3,n4\n${REGISTERED.drawNo},${REGISTERED.n3},${REGISTERED.n4}\n`);
        const native = runCli(folder, ['import', csv]);
        rmSync(csv);
        assert.equal(native.code, 0, native.err);
        const drawNo = String(REGISTERED.drawNo);
        const web = core.registerEntry(drawNo, REGISTERED.n3, REGISTERED.n4, false);
        assert.equal(web.question, null);
        assert.equal(web.stored, true, web.notice?.text);
        assert.equal(web.notice.text, '当選数字を登録しました。');
      } else {
        const args = ['predict', '--json'];
        if (step.target > 0) args.push('--target', String(step.target));
        const native = runCli(folder, args);
        const web = core.predict(step.target);
        if (native.code !== 0) {
          assert.ok(web.refusal, `${step.name}: the module ran what the command line refused`);
          assert.equal(native.err.trim().endsWith(web.refusal.text.trim()) || native.err.includes(web.refusal.text), true,
            `${step.name}: ${native.err} / ${web.refusal.text}`);
        } else {
          const expected = JSON.parse(native.out);
          assert.equal(web.refusal, null, step.name);
          assert.equal(web.target, expected.target, step.name);
          assert.deepEqual(web.labels, expected.labels, step.name);
          assert.equal(web.stored, expected.stored, step.name);
          assert.deepEqual(web.messages.map((m) => m.text), expected.messages, step.name);
        }
      }
      const want = nativeFiles(folder);
      const got = core.files();
      for (const name of Object.keys(want)) {
        assert.ok(want[name] && got[name], `${step.name}: ${name} missing`);
        assert.equal(Buffer.compare(Buffer.from(got[name]), Buffer.from(want[name])), 0,
          `${step.name}: ${name} differs`);
      }
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('the registration refuses full-width digits with the window message and writes nothing', async () => {
  const core = await nodeCore(moduleDir);
  core.importCsv([{ name: 'h.csv', bytes: Buffer.from('draw,n3,n4\n1,191,1149\n') }]);
  const before = core.files();
  const r = core.registerEntry('2', '１２３', '4567', true);
  assert.equal(r.stored, false);
  assert.equal(r.markRed, 'txtn3');
  assert.match(r.notice.text, /ナンバーズ３の当選数字が正しくありません。[\s\S]*全角/);
  const after = core.files();
  assert.deepEqual(after, before);
});
