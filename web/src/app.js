// @ts-check
// The page: one module per screen over the core in the worker. Every text the core decides
// (labels, messages, confirmations) comes from the core; the page only lays it out.
import 'uplot/dist/uPlot.min.css';
import { backupButton, registrationsSinceBackup } from './backup.js';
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
import { startPage } from './start.js';

/** @type {Record<string, { show: (main: HTMLElement) => Promise<void> }>} */
const screens = { home, register, history, stats, analysis, record, tickets, plan, data, help };

/** @param {string} name */
async function open(name) {
  session.leave?.();
  session.leave = null;
  clearNotice();
  for (const b of document.querySelectorAll('.tabs button[data-view]')) {
    if (/** @type {HTMLElement} */ (b).dataset.view === name) b.setAttribute('aria-current', 'page');
    else b.removeAttribute('aria-current');
  }
  // その他 shows which of its screens is open.
  $('#more-toggle').classList.toggle('current', Boolean(document.querySelector(`.tabs .more[data-view="${name}"]`)));
  document.body.dataset.view = name;
  // Set once the screen is filled and answers its controls; tests wait for it.
  delete document.body.dataset.ready;
  try {
    await screens[name].show($('#main'));
  } catch (e) {
    // A screen left while it filled fails on its missing controls: only the one shown matters.
    if (document.body.dataset.view !== name) return;
    console.error(e);
    if (document.getElementById('notice')?.hidden) showNotice({ text: '画面を表示できませんでした。ページを開き直して下さい。' });
  }
  // Data that cannot be kept are said on every screen, until the page closes.
  if (session.notice && document.getElementById('notice')?.hidden) showNotice(session.notice);
  if (document.body.dataset.view === name) document.body.dataset.ready = name;
}
session.open = open;

// On a phone the main screens sit in a bar under the thumb and the rest behind その他.
const tabs = $('#tabs');
const more = $('#more-toggle');
/** @param {boolean} shown */
const showMore = (shown) => {
  tabs.classList.toggle('open', shown);
  more.setAttribute('aria-expanded', String(shown));
};
more.onclick = () => showMore(!tabs.classList.contains('open'));
for (const b of document.querySelectorAll('.tabs button[data-view]')) {
  /** @type {HTMLElement} */ (b).onclick = () => {
    showMore(false);
    open(/** @type {string} */ (/** @type {HTMLElement} */ (b).dataset.view));
  };
}

// Where the browser may clear the data, the first screen offers a backup, once a session.
function offerBackup() {
  if (session.status.storage !== 'indexeddb' || session.persisted !== false || registrationsSinceBackup() === 0) return;
  if (!document.getElementById('notice')?.hidden) return;
  showNotice({ title: 'データの保存', text: 'このブラウザーは、空き容量が足りないときなどに、このサイトのデータを消すことがあります。プライベートウィンドウでは、閉じると消えます。バックアップを作っておくと戻せます。' }, true, backupButton());
}

startPage()
  .then(async (started) => {
    if (!started) return;
    await open('home');
    offerBackup();
  })
  .catch((e) => {
    console.error(e);
    showNotice({ text: '処理を続けられませんでした。ページを開き直して下さい。' });
  });
