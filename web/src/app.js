// @ts-check
// The page: one module per screen over the core in the worker. Every text the core decides
// (labels, messages, confirmations) comes from the core; the page only lays it out.
import 'uplot/dist/uPlot.min.css';
import { $ } from './dom.js';
import { clearNotice, showNotice } from './notice.js';
import * as analysis from './screens/analysis.js';
import * as data from './screens/data.js';
import * as help from './screens/help.js';
import * as history from './screens/history.js';
import * as home from './screens/home.js';
import * as plan from './screens/plan.js';
import * as record from './screens/record.js';
import * as register from './screens/register.js';
import * as stats from './screens/stats.js';
import * as tickets from './screens/tickets.js';
import { session } from './session.js';
import { call } from './worker-client.js';

/** @type {Record<string, { show: (main: HTMLElement) => Promise<void> }>} */
const screens = { home, register, history, stats, analysis, record, tickets, plan, data, help };

/** @param {string} name */
async function open(name) {
  clearNotice();
  for (const b of document.querySelectorAll('.tabs button')) {
    if (/** @type {HTMLElement} */ (b).dataset.view === name) b.setAttribute('aria-current', 'page');
    else b.removeAttribute('aria-current');
  }
  document.body.dataset.view = name;
  // Set once the screen is filled and answers its controls; tests wait for it.
  delete document.body.dataset.ready;
  await screens[name].show($('#main'));
  document.body.dataset.ready = name;
}
session.open = open;

for (const b of document.querySelectorAll('.tabs button')) {
  /** @type {HTMLElement} */ (b).onclick = () => open(/** @type {string} */ (/** @type {HTMLElement} */ (b).dataset.view));
}

async function start() {
  navigator.storage?.persist?.().catch(() => {});
  if ('serviceWorker' in navigator) {
    const updating = Boolean(navigator.serviceWorker.controller);
    navigator.serviceWorker.addEventListener('controllerchange', () => {
      if (updating) showNotice({ text: '新しい版を取り込みました。次に開いたときから使われます。' }, true);
    });
    navigator.serviceWorker.register('sw.js').catch(() => {});
  }
  session.status = await call('status');
  $('#version').textContent = `Web 版 ${session.status.version}`;
  await open('home');
}

start();
