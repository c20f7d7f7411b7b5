// How the page starts where the engine lacks something: each start path ends on a screen or on
// a message in Japanese that says what to do, never on 読み込み中….
import assert from 'node:assert/strict';
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { serve } from '../serve.mjs';
import { PHONE, clockedSite, go, launchChromium, openPage, startSite } from './browser.mjs';
import { HISTORY_CSV, PAYOUTS_CSV, runCli, siteDir } from './scenario.mjs';

let site;
before(async () => {
  site = await startSite();
});
after(async () => site?.close());

function nativeLabels() {
  const folder = mkdtempSync(path.join(tmpdir(), 'tevora-web-'));
  try {
    runCli(folder, ['import', HISTORY_CSV]);
    runCli(folder, ['import', PAYOUTS_CSV]);
    return JSON.parse(runCli(folder, ['predict', '--json']).out).labels;
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

test('an engine without SIMD runs the module built without it, with the same labels', async () => {
  const context = await site.browser.createBrowserContext();
  try {
    const page = await openPage(site, context, PHONE, () => {
      WebAssembly.validate = () => false;
    });
    await page.click('#import-bundled');
    await page.waitForSelector('body[data-ready="home"] .label');
    const labels = await page.$$eval('.label', (ps) => ps.map((p) => [Number(p.dataset.label), p.textContent]));
    const expected = nativeLabels();
    for (const [i, text] of labels) assert.equal(text, expected[i], `lbly(${i})`);
    const wasm = page.requests.filter((u) => u.endsWith('.wasm')).map((u) => path.basename(u));
    assert.ok(wasm.includes('tevora-core-nosimd.wasm'), wasm.join(' '));
    assert.ok(!wasm.includes('tevora-core.wasm'), wasm.join(' '));
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

test('on a first visit each file of the page is downloaded once', async () => {
  // The server's own count, which sees the service worker's requests too.
  const sent = {};
  const server = await serve(clockedSite(siteDir), 0, (file, status) => {
    if (status === 200) sent[file] = (sent[file] ?? 0) + 1;
  });
  const context = await site.browser.createBrowserContext();
  try {
    const page = await openPage({ origin: `http://127.0.0.1:${server.address().port}` }, context, PHONE);
    await page.click('#import-bundled');
    await page.waitForSelector('body[data-ready="home"] .label');
    await page.evaluate(() => navigator.serviceWorker.ready);
    const twice = Object.entries(sent).filter(([, n]) => n > 1);
    assert.deepEqual(twice, []);
    for (const file of ['/', '/app.js', '/worker.js', '/tevora-core.js', '/tevora-core.wasm', '/numbers-history.csv']) assert.equal(sent[file], 1, file);
    assert.equal(sent['/tevora-core-nosimd.wasm'], undefined);
  } finally {
    await context.close();
    server.close();
  }
});

test('with site data blocked the page says so, and shows the bundled history and its predictions', async () => {
  // Chromium's own setting for blocked cookies and site data, in a profile of its own.
  const profile = mkdtempSync(path.join(tmpdir(), 'tevora-profile-'));
  mkdirSync(path.join(profile, 'Default'));
  writeFileSync(path.join(profile, 'Default', 'Preferences'), JSON.stringify({ profile: { default_content_setting_values: { cookies: 2 } } }));
  const browser = await launchChromium(['--user-data-dir=' + profile]);
  try {
    const page = await openPage({ ...site, browser }, browser.defaultBrowserContext(), PHONE);
    await page.waitForSelector('body[data-ready="home"] .label');
    assert.match(await page.$eval('#notice', (n) => n.textContent), /サイトのデータの保存が許可されていません[\s\S]*閉じると消えます/);
    assert.equal(await page.$$eval('.label', (ps) => ps.length), 12);
    // Registering works for the page's life, and the notice stays on every screen.
    await go(page, 'register');
    await page.waitForSelector('body[data-ready="register"]');
    assert.match(await page.$eval('#notice', (n) => n.textContent), /許可されていません/);
    assert.deepEqual(page.errors, []);
  } finally {
    await browser.close();
    rmSync(profile, { recursive: true, force: true });
  }
});

test('a window that looks private says its data go when it closes, on every screen', async () => {
  const context = await site.browser.createBrowserContext();
  try {
    // What a private window of Firefox shows the page: no service workers.
    const page = await openPage(site, context, PHONE, () => {
      delete Object.getPrototypeOf(navigator).serviceWorker;
    });
    await page.click('#import-bundled');
    await page.waitForSelector('body[data-ready="home"] .label');
    await go(page, 'register');
    await page.waitForSelector('body[data-ready="register"]');
    assert.match(await page.$eval('#notice', (n) => n.textContent), /プライベートウィンドウ[\s\S]*閉じるとデータはすべて消えます/);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});
