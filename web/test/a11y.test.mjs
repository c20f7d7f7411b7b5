// Every screen checked by axe-core at phone and desktop size: nothing serious or critical, so a
// screen reader, a keyboard and a thumb reach all of it.
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { after, before, test } from 'node:test';
import { DESKTOP, PHONE, go, openPage, runRecordUnfolded, startSite, workerOp } from './browser.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');
const SCREENS = ['home', 'register', 'history', 'stats', 'analysis', 'record', 'tickets', 'data', 'help'];

let site;
before(async () => {
  site = await startSite();
});
after(async () => site?.close());

// The serious and critical findings on the page as it stands, one line each.
async function findings(page) {
  await page.evaluate(axeSource);
  const results = await page.evaluate(async () => {
    // eslint-disable-next-line no-undef
    const r = await axe.run(document, { resultTypes: ['violations'] });
    return r.violations.filter((v) => v.impact === 'serious' || v.impact === 'critical')
      .map((v) => `${v.id} (${v.impact}): ${v.nodes.map((n) => n.target.join(' ')).slice(0, 3).join(', ')}`);
  });
  return results;
}

// What a thumb cannot hit (a control under 44 px) or an eye cannot read (text under 14 px) on
// the screen as it stands.
function smallThings(page) {
  return page.evaluate(() => {
    const shown = (e) => e.getClientRects().length > 0 && getComputedStyle(e).visibility !== 'hidden';
    const name = (e) => `${e.tagName.toLowerCase()}${e.id ? `#${e.id}` : ''} "${(e.textContent || e.getAttribute('aria-label') || '').trim().slice(0, 12)}"`;
    const out = [];
    const controls = document.querySelectorAll('button, input:not([type="radio"]):not([type="checkbox"]):not(.file), select, summary, label.picker, nav a, .truth a');
    for (const e of controls) {
      if (!shown(e)) continue;
      const r = e.getBoundingClientRect();
      if (r.height < 43.5 || r.width < 43.5) out.push(`${name(e)} ${Math.round(r.width)}×${Math.round(r.height)}`);
    }
    for (const e of document.querySelectorAll('input[type="radio"], input[type="checkbox"]')) {
      const label = e.closest('label');
      if (shown(e) && (!label || label.getBoundingClientRect().height < 43.5)) out.push(`${name(label ?? e)} ${Math.round((label ?? e).getBoundingClientRect().height)}`);
    }
    const walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT);
    for (let t = walker.nextNode(); t; t = walker.nextNode()) {
      const e = t.parentElement;
      if (!t.textContent.trim() || !e || !shown(e) || e.closest('.sr')) continue;
      const size = parseFloat(getComputedStyle(e).fontSize);
      if (size < 13.95) out.push(`${name(e)} ${size}px`);
    }
    return [...new Set(out)].slice(0, 12);
  });
}

test('no screen has a serious or critical accessibility fault, at phone or desktop size', async () => {
  const context = await site.browser.createBrowserContext();
  try {
    const page = await openPage(site, context, PHONE);
    const found = { 'first visit': await findings(page) };
    await page.click('#import-bundled');
    await page.waitForSelector('body[data-ready="home"] .label');
    assert.equal((await workerOp(page, 'predict', 7105)).stored, true);
    for (const [size, viewport] of [['phone', PHONE], ['desktop', DESKTOP]]) {
      await page.setViewport(viewport);
      for (const view of SCREENS) {
        await go(page, view);
        await page.waitForSelector(`body[data-ready="${view}"]`);
        if (view === 'record') await runRecordUnfolded(page);
        if (view === 'history') {
          await page.click('button[data-draw="7105"]');
          await page.waitForSelector('#detail .frames');
        }
        found[`${view} at ${size}`] = await findings(page);
        if (size === 'phone') found[`${view}: small targets or text`] = await smallThings(page);
      }
    }
    // まとめて登録, as it opens when drawings have been drawn and not registered.
    const later = await startSite(undefined, Date.UTC(2027, 0, 3, 3, 0, 0));
    try {
      const due = await openPage(later, await later.browser.createBrowserContext(), PHONE);
      await due.click('#import-bundled');
      await due.waitForSelector('body[data-ready="home"] .label');
      await go(due, 'register');
      await due.waitForSelector('body[data-ready="register"] #cmdcatchup:not([hidden])');
      await due.click('#cmdcatchup');
      await due.waitForSelector('table.batch');
      found['まとめて登録'] = await findings(due);
      found['まとめて登録: small targets or text'] = await smallThings(due);
    } finally {
      await later.close();
    }
    // The help in its frame, as a page of its own.
    await page.goto(`${site.origin}/help.html`);
    found.help = await findings(page);
    const faults = Object.entries(found).filter(([, f]) => f.length);
    assert.deepEqual(faults, []);
  } finally {
    await context.close();
  }
});
