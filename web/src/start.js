// @ts-check
// Starting the page: what the engine offers decides which module runs and where the data live,
// and anything that stops the start is named in Japanese with what to do, never left on
// 読み込み中….
import { $, fill, h } from './dom.js';
import { showNotice } from './notice.js';
import { session } from './session.js';
import { StartFailure, call, startCore } from './worker-client.js';

// The smallest module that uses a SIMD instruction: engines without SIMD refuse to validate it.
const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);

export function hasSimd() {
  try {
    return WebAssembly.validate(SIMD_PROBE);
  } catch {
    return false;
  }
}

// What the page cannot do without, as the player should hear it; null when all is there.
function missingFeature() {
  if (typeof WebAssembly !== 'object') return 'WebAssembly（計算に使う仕組み）';
  if (typeof Worker !== 'function') return 'Web Worker（計算を画面とは別に動かす仕組み）';
  if (typeof Promise !== 'function' || typeof TextDecoder !== 'function') return '新しい JavaScript の機能';
  return null;
}

/**
 * Stops the start with a message in place of the screen.
 * @param {string} text
 */
function stopWith(text) {
  document.body.dataset.failed = 'start';
  fill($('#main', document), h('section', { class: 'card', id: 'start-failure' },
    h('h2', { text: 'Tevora を始められません' }), h('p', { text })));
  showNotice({ text });
}

export const PRIVATE_WINDOW = 'このウィンドウはプライベートウィンドウのようです。登録や予想は使えますが、ウィンドウを閉じるとデータはすべて消えます。残すには、通常のウィンドウで開くか、閉じる前に「データ」でバックアップを作って下さい。';

// A private window, where the engine lets it be seen: Firefox keeps its data in memory there and
// turns service workers off, which a normal window of a current engine never does.
function looksPrivate() {
  return !('serviceWorker' in navigator) && typeof indexedDB !== 'undefined' && window.isSecureContext;
}

export const STORAGE_BLOCKED = 'このブラウザーではサイトのデータの保存が許可されていません。当選数字の登録や予想は使えますが、このページを閉じると消えます。\n残すには、ブラウザーの設定でこのサイトの Cookie とサイトデータを許可してから、ページを開き直して下さい（プライベートウィンドウでは許可できません）。';

// On a first visit the service worker fills its cache before the core starts, so the core's
// files come from that cache and each is downloaded once.
async function serviceWorkerFirst() {
  if (!('serviceWorker' in navigator)) return;
  const updating = Boolean(navigator.serviceWorker.controller);
  navigator.serviceWorker.addEventListener('controllerchange', () => {
    if (updating) showNotice({ text: '新しい版を取り込みました。次に開いたときから使われます。' }, true);
  });
  // A later start is served from the cache already: the check for a new version goes on beside
  // the start instead of before it.
  if (updating) {
    navigator.serviceWorker.register('sw.js').catch((e) => console.warn(e));
    return;
  }
  let registration;
  try {
    // A registration that never settles must not hold the page either.
    registration = await Promise.race([
      navigator.serviceWorker.register('sw.js'),
      new Promise((resolve, reject) => setTimeout(() => reject(new Error('service worker: no answer')), 20000)),
    ]);
  } catch (e) {
    // Blocked site data refuse it too: the page then works without going offline.
    console.warn(e);
    return;
  }
  if (navigator.serviceWorker.controller) return;
  const installing = registration.installing ?? registration.waiting;
  if (!installing) return;
  await new Promise((resolve) => {
    navigator.serviceWorker.addEventListener('controllerchange', resolve, { once: true });
    installing.addEventListener('statechange', () => {
      if (installing.state === 'redundant') resolve(undefined);
    });
    // A slow network must not hold the page: the core then loads its files itself.
    setTimeout(resolve, 20000);
  });
}

/**
 * Starts the core; true when the page can open its first screen.
 * @returns {Promise<boolean>}
 */
export async function startPage() {
  const missing = missingFeature();
  if (missing) {
    stopWith(`このブラウザーには、Tevora に要る${missing}がありません。新しい版のブラウザー（Chrome、Firefox、Safari、Edge など）で開いて下さい。`);
    return false;
  }
  await serviceWorkerFirst();
  startCore(hasSimd());
  try {
    session.status = await call('status');
  } catch (e) {
    console.error(e);
    stopWith(e instanceof StartFailure
      ? '計算に使うファイル（tevora-core）を読み込めませんでした。通信の状態を確かめてから、ページを開き直して下さい。直らないときは、新しい版のブラウザーで開いて下さい。'
      : 'ページを始められませんでした。ページを開き直して下さい。直らないときは、ブラウザーのこのサイトのデータを消してから開き直して下さい。');
    return false;
  }
  $('#version', document).textContent = `Web 版 ${session.status.version}`;
  if (session.status.storage === 'indexeddb' && looksPrivate()) session.notice = { text: PRIVATE_WINDOW };
  if (session.status.storage === 'memory') {
    session.notice = { text: STORAGE_BLOCKED };
    // Nothing can be kept: the bundled history is taken at once, so the screens show it.
    if (session.status.empty) await takeBundledHistory();
  }
  await askToKeep();
  return true;
}

// Asks the browser to keep the data (it may still clear them when short of space); the answer
// is shown in データ. Some engines ask the player first and answer only then: the start waits
// for what is already known, never for the question.
async function askToKeep() {
  const storage = navigator.storage;
  if (session.status.storage !== 'indexeddb' || !storage?.persist) {
    session.persisted = false;
    return;
  }
  try {
    session.persisted = Boolean(await storage.persisted?.());
  } catch {
    session.persisted = false;
  }
  if (session.persisted) return;
  storage.persist().then((kept) => {
    session.persisted = kept;
  }, () => {});
}

// The bundled history with its dates and payouts; the failure notice, or null.
export async function takeBundledHistory() {
  const bytes = new Uint8Array(await (await fetch('numbers-history.csv')).arrayBuffer());
  const r = await call('importCsv', [{ name: 'numbers-history.csv', bytes }], false);
  if (r.refusal.length || r.failure) return { result: r, notice: r.failure ?? { text: r.refusal.join('\n') } };
  // Then its dates and payouts, for the drawings stored as the bundled history has them.
  const payouts = new Uint8Array(await (await fetch('numbers-payouts.csv')).arrayBuffer());
  const facts = await call('importBundledFacts', bytes, payouts);
  session.status = await call('status');
  return { result: r, notice: facts.failure ?? null };
}
