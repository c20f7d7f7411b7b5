// The page in the three engine families its players use (Chromium, Firefox ESR, WebKitGTK, the
// engine of every iPhone browser), each at a phone's size and a desktop's: first start,
// 連続予想 against the command line, registration, reload, a backup and restore round trip, a
// start with the server gone, and blocked site data. An engine that is not installed is skipped.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { serve } from '../serve.mjs';
import { DESKTOP, PHONE, clockedSite } from './browser.mjs';
import { click, engines, noticeHas, ready, storedHashes, until, workerOp } from './engines.mjs';
import { HISTORY_CSV, PAYOUTS_CSV, nativeHashes, runCli, siteDir } from './scenario.mjs';

// The command line's side of the same steps: the bundled history, 連続予想, drawing 7106.
function nativeSide() {
  const folder = mkdtempSync(path.join(tmpdir(), 'tevora-web-'));
  runCli(folder, ['import', HISTORY_CSV]);
  runCli(folder, ['import', PAYOUTS_CSV]);
  const labels = JSON.parse(runCli(folder, ['predict', '--json']).out).labels;
  writeFileSync(path.join(folder, 'one.csv'), 'draw,n3,n4\n7106,123,4567\n');
  assert.equal(runCli(folder, ['import', 'one.csv']).code, 0);
  rmSync(path.join(folder, 'one.csv'));
  const hashes = nativeHashes(folder);
  const backup = path.join(tmpdir(), `tevora-backup-${process.pid}.tvb`);
  assert.equal(runCli(folder, ['backup', backup]).code, 0);
  const bytes = readFileSync(backup);
  rmSync(backup);
  rmSync(folder, { recursive: true, force: true });
  return { labels, hashes, backup: bytes };
}

const native = nativeSide();
// The core's clock in the page stands where the command line's does.
const site = clockedSite(siteDir);

for (const [name, available, launch] of engines) {
  for (const [size, viewport] of [['phone', PHONE], ['desktop', DESKTOP]]) {
    test(`${name} at ${size}: first start, 連続予想, registration, reload, backup and restore, no server`, { skip: !available && `${name} is not installed` }, async () => {
      const server = await serve(site, 0);
      const origin = `http://127.0.0.1:${server.address().port}`;
      const driver = await launch(false);
      try {
        await driver.open(viewport);
        await driver.goto(`${origin}/`);
        await ready(driver, 'home', '#import-bundled');
        // A normal window is not taken for a private one.
        assert.equal(await driver.evaluate(() => document.body.textContent.includes('プライベートウィンドウのよう')), false);
        await click(driver, '#import-bundled');
        await ready(driver, 'home', '.label');
        await click(driver, '#cmdstart');
        await until(driver, () => document.querySelector('#status').textContent.includes('保存しました'), '連続予想');
        const labels = await driver.evaluate(() => [...document.querySelectorAll('.label')].map((p) => [Number(p.dataset.label), p.textContent]));
        assert.equal(labels.length, 12);
        for (const [i, text] of labels) assert.equal(text, native.labels[i], `lbly(${i})`);

        await click(driver, 'nav button[data-view="register"]');
        await ready(driver, 'register');
        await driver.evaluate(() => {
          for (const [id, v] of [['txtkai', '7106'], ['txtn3', '123'], ['txtn4', '4567']]) {
            const box = document.getElementById(id);
            box.value = v;
            box.dispatchEvent(new Event('input', { bubbles: true }));
          }
          document.querySelector('#cmdok').click();
        });
        await noticeHas(driver, '当選数字を登録しました。');
        assert.deepEqual(await storedHashes(driver), native.hashes);
        assert.equal((await workerOp(driver, 'backup')).bytes, native.backup.toString('base64'));

        // Kept over a reload; then another drawing, undone by restoring the command line's backup.
        await driver.goto(`${origin}/`);
        await ready(driver, 'home', '.label');
        assert.equal(await driver.evaluate(() => document.querySelector('#txtkai').value), '7107');
        await workerOp(driver, 'registerEntry', '7107', '456', '7890', true);
        assert.equal(await workerOp(driver, 'restore', { base64: native.backup.toString('base64') }).then((r) => r.failure), null);
        assert.deepEqual(await storedHashes(driver), native.hashes);

        // With the server gone the page still starts, from its own cache.
        await new Promise((resolve) => server.close(resolve));
        server.closeAllConnections?.();
        await driver.goto(`${origin}/`);
        await ready(driver, 'home', '.label');
        assert.equal(await driver.evaluate(() => document.querySelectorAll('.label').length), 12);
      } finally {
        await driver.close();
        server.close();
      }
    });
  }
  test(`${name}: with site data blocked the page says so and still shows the predictions`, { skip: (!available || name === 'webkit') && `${name}: no way to block site data` }, async () => {
    const server = await serve(site, 0);
    const driver = await launch(true);
    try {
      await driver.open(PHONE);
      await driver.goto(`http://127.0.0.1:${server.address().port}/`);
      await ready(driver, 'home', '.label');
      await noticeHas(driver, 'サイトのデータの保存が許可されていません');
      assert.equal(await driver.evaluate(() => document.querySelectorAll('.label').length), 12);
    } finally {
      await driver.close();
      server.close();
    }
  });
}
