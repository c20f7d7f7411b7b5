// The three engine families the page's players use, driven alike: Chromium and Firefox ESR
// through puppeteer-core (CDP, WebDriver BiDi), WebKitGTK through WebKitWebDriver. Debian's
// browsers only. Shared by the engine tests and web/bench.mjs.
import { existsSync, mkdirSync, mkdtempSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { DATA_FILES } from '../src/core.js';
import { launchChromium } from './browser.mjs';
import { launchWebKit, webkitAvailable } from './webdriver.mjs';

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

// name, whether it is installed, launch(blocked): a driver, or null where site data cannot be
// blocked.
export const engines = [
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
export async function until(driver, fn, what, ...args) {
  for (let i = 0; i < 2400; ++i) {
    if (await driver.evaluate(fn, ...args).catch(() => false)) return;
    await new Promise((r) => setTimeout(r, 25));
  }
  throw new Error(`timed out: ${what}`);
}

export const ready = (driver, view, extra = '') =>
  until(driver, (sel) => Boolean(document.querySelector(sel)), `${view} ready`, `body[data-ready="${view}"] ${extra}`.trim());
export const click = (driver, selector) => driver.evaluate((sel) => document.querySelector(sel).click(), selector);
export const noticeHas = (driver, text) =>
  until(driver, (t) => document.querySelector('#notice').textContent.includes(t), `notice ${text}`, text);

// The page's own worker, as its screens call it; bytes go both ways as base64. The answer is the
// message that names the call: a long run tells its progress before it.
export function workerOp(driver, op, ...args) {
  return driver.evaluate(async (op, args) => {
    const fromBase64 = (s) => Uint8Array.from(atob(s), (c) => c.charCodeAt(0));
    const toBase64 = (b) => btoa(Array.from(b, (x) => String.fromCharCode(x)).join(''));
    const w = new Worker('worker.js', { name: 'simd' });
    const reply = await new Promise((resolve) => {
      w.onmessage = ({ data }) => {
        if (data.id === 0) resolve(data);
      };
      w.postMessage({ id: 0, op, args: args.map((a) => (a && a.base64 ? fromBase64(a.base64) : a)) });
    });
    w.terminate();
    if (reply.error) throw new Error(reply.error);
    const r = reply.result;
    return r && r.bytes ? { ...r, bytes: toBase64(r.bytes) } : r;
  }, op, args);
}

// The data files as the page keeps them, as SHA-256 hex.
export function storedHashes(driver) {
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
