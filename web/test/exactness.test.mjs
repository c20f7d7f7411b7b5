// The module under node gives the native command line's bytes and labels for the same scenario.
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { nodeCore } from './node-load.mjs';
import { compareStep, moduleDir, sha256, steps } from './scenario.mjs';

test('the module and tevora-cli write the same files and show the same labels', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'tevora-web-'));
  try {
    const core = await nodeCore(moduleDir);
    const api = {
      op: async (name, ...args) => core[name](...args),
      hashes: async () => Object.fromEntries(Object.entries(core.files()).map(([k, v]) => [k, sha256(v)])),
    };
    for (const step of steps) await compareStep(folder, step, api);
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
  assert.deepEqual(core.files(), before);
});
