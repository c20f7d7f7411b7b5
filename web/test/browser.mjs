// Debian's chromium driven by puppeteer-core: no browser is downloaded. CHROMIUM names another
// binary; --no-sandbox only when running as root, where chromium refuses its sandbox.
import { execFileSync } from 'node:child_process';
import { cpSync, existsSync, mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';
import { serve } from '../serve.mjs';
import { DATA_FILES } from '../src/core.js';
import { CLOCK_MS, siteDir } from './scenario.mjs';

function chromiumPath() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  if (existsSync('/usr/bin/chromium')) return '/usr/bin/chromium';
  return execFileSync('sh', ['-c', 'command -v chromium || command -v chromium-browser'], { encoding: 'utf8' }).trim();
}

// The site with a worker, where the core runs, that reads its clock at ms: a clock set from
// outside the page, as the command line's is. The built site is copied; a test's own copy, which
// it changes as it goes, is served in place.
export function clockedSite(dir, ms = CLOCK_MS) {
  const copy = dir === siteDir ? mkdtempSync(path.join(tmpdir(), 'tevora-site-')) : dir;
  if (copy !== dir) cpSync(dir, copy, { recursive: true });
  const worker = path.join(copy, 'worker.js');
  writeFileSync(worker, `Date.now = () => ${ms};\n${readFileSync(worker, 'utf8')}`);
  return copy;
}

export function launchChromium(extra = []) {
  const args = ['--lang=ja-JP', ...extra];
  if (process.getuid?.() === 0) args.push('--no-sandbox');
  return puppeteer.launch({ executablePath: chromiumPath(), headless: true, args });
}

export async function startSite(dir = siteDir, ms = CLOCK_MS) {
  const server = await serve(clockedSite(dir, ms), 0);
  const origin = `http://127.0.0.1:${server.address().port}`;
  const browser = await launchChromium();
  return {
    origin,
    browser,
    async close() {
      await browser.close();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

export const PHONE = { width: 390, height: 844, deviceScaleFactor: 1 };
export const DESKTOP = { width: 1280, height: 860, deviceScaleFactor: 1 };

// A page of its own origin's storage (a fresh browser context), with every request and error
// recorded; before runs in the page ahead of its own scripts.
export async function openPage(site, context, viewport = PHONE, before = null) {
  const page = await context.newPage();
  await page.setViewport(viewport);
  if (before) await page.evaluateOnNewDocument(before);
  page.requests = [];
  page.errors = [];
  page.on('request', (r) => page.requests.push(r.url()));
  page.on('pageerror', (e) => page.errors.push(e.message));
  page.on('dialog', (d) => d.accept());
  await page.goto(`${site.origin}/`);
  await page.waitForSelector('body[data-ready]');
  return page;
}

// Runs an operation in a worker of the page's own, as the page's screens do.
export async function workerOp(page, op, ...args) {
  return page.evaluate(
    async (op, args) => {
      if (!window.__testWorker) {
        window.__testWorker = new Worker('worker.js');
        window.__testCalls = new Map();
        window.__testId = 0;
        window.__testWorker.onmessage = ({ data }) => window.__testCalls.get(data.id)(data);
      }
      const id = window.__testId++;
      const reply = await new Promise((resolve) => {
        window.__testCalls.set(id, resolve);
        window.__testWorker.postMessage({ id, op, args });
      });
      if (reply.error) throw new Error(reply.error);
      return reply.result;
    },
    op,
    args,
  );
}

// The data files and the side files as the page stores them, as SHA-256 hex.
export async function storedHashes(page) {
  const files = await page.evaluate(async (names) => {
    const db = await new Promise((resolve, reject) => {
      const r = indexedDB.open('tevora', 1);
      r.onsuccess = () => resolve(r.result);
      r.onerror = () => reject(r.error);
    });
    const store = db.transaction('files').objectStore('files');
    const out = {};
    for (const name of names) {
      const v = await new Promise((resolve) => {
        const r = store.get(name);
        r.onsuccess = () => resolve(r.result);
      });
      if (!v) {
        out[name] = null;
        continue;
      }
      const digest = await crypto.subtle.digest('SHA-256', v);
      out[name] = [...new Uint8Array(digest)].map((b) => b.toString(16).padStart(2, '0')).join('');
    }
    db.close();
    return out;
  }, DATA_FILES);
  return files;
}

// Opens a screen as a player would: on a phone the screens beyond the bar are behind その他.
export async function go(page, view) {
  const selector = `nav button[data-view="${view}"]`;
  if (!(await page.$eval(selector, (b) => b.getClientRects().length > 0))) await page.click('#more-toggle');
  await page.click(selector);
}

// 成績 computed with the boxes as they open, its details unfolded.
export async function runRecordUnfolded(page) {
  await page.click('#cmdrecord');
  await page.waitForSelector('#record-body .uplot');
  await page.click('#record-details summary');
}
