// The page in the three engine families its players use: Chromium, Firefox ESR (puppeteer-core
// over WebDriver BiDi) and WebKitGTK (WebKitWebDriver, the engine of every iPhone browser), each
// at a phone's size and a desktop's: first start, 連続予想 against the command line,
// registration, reload, a backup and restore round trip, a start with the server gone, and
// blocked site data. Debian's browsers only; an engine that is not installed is skipped.
import assert from 'node:assert/strict';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';
import { DATA_FILES } from '../src/core.js';
import { DESKTOP, PHONE, launchChromium } from './browser.mjs';
import { launchWebKit, webkitAvailable } from './webdriver.mjs';
import { HISTORY_CSV, PAYOUTS_CSV, nativeHashes, runCli, siteDir } from './scenario.mjs';

const FIREFOX = '/usr/bin/firefox-esr';

// Each engine as one shape: goto, evaluate (a function run in the page), size, close.
function puppeteerDriver(browser) {
  let page;
  return {
    async open(viewport) {
      page = await browser.newPage();
      await page.setViewport(viewport);
    },
    goto: (url) => page.goto(url),
    evaluate: (fn, ...args) => page.evaluate(fn, ...args),
    close: () => browser.close(),
  };
}

const engines = [
  ['chromium', true, async (blocked) => {
    if (!blocked) return puppeteerDriver(await launchChromium());
    const profile = mkdtempSync(path.join(tmpdir(), 'tevora-profile-'));
    mkdirSync(path.join(profile, 'Default'));
    writeFileSync(path.join(profile, 'Default', 'Preferences'), JSON.stringify({ profile: { default_content_setting_values: { cookies: 2 } } }));
    return puppeteerDriver(await launchChromium([`--user-data-dir=${profile}`]));
  }],
  ['firefox', existsSync(FIREFOX), async (blocked) => puppeteerDriver(await puppeteer.launch({
    browser: 'firefox',
    executablePath: FIREFOX,
    headless: true,
    extraPrefsFirefox: { 'intl.accept_languages': 'ja-JP', ...(blocked ? { 'network.cookie.cookieBehavior': 2 } : {}) },
  }))],
  // WebKitGTK gives automation no switch for blocked site data.
  ['webkit', webkitAvailable() && Boolean(process.env.DISPLAY), async (blocked) => {
    if (blocked) return null;
    const b = await launchWebKit();
    return { ...b, open: ({ width, height }) => b.setSize(width, height) };
  }],
];

// Polls a condition in the page until it holds.
async function until(driver, fn, what, ...args) {
  for (let i = 0; i < 600; ++i) {
    if (await driver.evaluate(fn, ...args).catch(() => false)) return;
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error(`timed out: ${what}`);
}

const ready = (driver, view, extra = '') =>
  until(driver, (sel) => Boolean(document.querySelector(sel)), `${view} ready`, `body[data-ready="${view}"] ${extra}`.trim());
const click = (driver, selector) => driver.evaluate((sel) => document.querySelector(sel).click(), selector);
const noticeHas = (driver, text) =>
  until(driver, (t) => document.querySelector('#notice').textContent.includes(t), `notice ${text}`, text);

// The page's own worker, as its screens call it; bytes go both ways as base64.
function workerOp(driver, op, ...args) {
  return driver.evaluate(async (op, args) => {
    const fromBase64 = (s) => Uint8Array.from(atob(s), (c) => c.charCodeAt(0));
    const toBase64 = (b) => btoa(Array.from(b, (x) => String.fromCharCode(x)).join(''));
    const w = new Worker('worker.js', { name: 'simd' });
    const reply = await new Promise((resolve) => {
      w.onmessage = ({ data }) => resolve(data);
      w.postMessage({ id: 0, op, args: args.map((a) => (a && a.base64 ? fromBase64(a.base64) : a)) });
    });
    w.terminate();
    if (reply.error) throw new Error(reply.error);
    const r = reply.result;
    return r && r.bytes ? { ...r, bytes: toBase64(r.bytes) } : r;
  }, op, args);
}

// The data files as the page keeps them, as SHA-256 hex.
function storedHashes(driver) {
  return driver.evaluate(async (names) => {
    const db = await new Promise((resolve, reject) => {
      const r = indexedDB.open('tevora', 1);
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    const out = {};
    for (const name of names) {
      const v = await new Promise((resolve) => {
        const r = db.transaction('files').objectStore('files').get(name);
        r.onsuccess = () => resolve(r.result);
      });
      out[name] = v ? [...new Uint8Array(await crypto.subtle.digest('SHA-256', v))].map((b) => b.toString(16).padStart(2, '0')).join('') : null;
    }
    db.close();
    return out;
  }, DATA_FILES);
}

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

for (const [name, available, launch] of engines) {
  for (const [size, viewport] of [['phone', PHONE], ['desktop', DESKTOP]]) {
    test(`${name} at ${size}: first start, 連続予想, registration, reload, backup and restore, no server`, { skip: !available && `${name} is not installed` }, async () => {
      const server = await serve(siteDir, 0);
      const origin = `http://127.0.0.1:${server.address().port}`;
      const driver = await launch(false);
      try {
        await driver.open(viewport);
        await driver.goto(`${origin}/`);
        await ready(driver, 'home', '#import-bundled');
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
    const server = await serve(siteDir, 0);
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
