// @ts-check
// The page's side of the worker that runs the core: one call per operation, answered in order
// of finishing, and a way to stop a long one.
import { showNotice } from './notice.js';

export class Cancelled extends Error {}

export const UNEXPECTED = '処理を続けられませんでした。ページを開き直して下さい。';

/** @type {Map<number, { resolve: (v: any) => void, reject: (e: Error) => void }>} */
const pending = new Map();
let nextId = 0;
/** @type {((p: { done: number, total: number }) => void) | null} */
let progressListener = null;
/** @type {Worker | null} */
let worker = null;
// The worker's name tells it which module to load: its address may not reach it, since a
// response from the service worker's cache carries the address the cache holds.
let workerName = 'simd';

/** The core could not start in the worker: its module did not load or compile. */
export class StartFailure extends Error {}

function startWorker() {
  worker = new Worker('worker.js', { name: workerName });
  // A worker script that does not load answers nothing: every waiting call is told.
  worker.onerror = (event) => {
    event.preventDefault();
    const failure = new StartFailure(event.message || 'worker.js');
    for (const p of pending.values()) p.reject(failure);
    pending.clear();
  };
  worker.onmessage = ({ data: { id, result, error, progress } }) => {
    if (progress) {
      progressListener?.(progress);
      return;
    }
    const p = pending.get(id);
    pending.delete(id);
    if (!p) return;
    if (error === undefined) p.resolve(result);
    else if (String(error).startsWith('START:')) p.reject(new StartFailure(String(error).slice(6)));
    else p.reject(new Error(error));
  };
}

/**
 * Starts the core in a worker: simd false loads the module built without SIMD.
 * @param {boolean} simd
 */
export function startCore(simd) {
  workerName = simd ? 'simd' : 'nosimd';
  startWorker();
}

/**
 * Told how far a long computation has come, until set to null.
 * @param {((p: { done: number, total: number }) => void) | null} listener
 */
export function onProgress(listener) {
  progressListener = listener;
}

// Stops a long computation: the worker goes, with it the Web Lock it held; readers write nothing.
export function cancelWork() {
  worker?.terminate();
  for (const p of pending.values()) p.reject(new Cancelled('中止しました。'));
  pending.clear();
  startWorker();
}

/**
 * Runs an operation in the worker; a save that failed is shown and counts as no result.
 * @param {string} op
 * @param {...any} args
 * @returns {Promise<any>}
 */
export async function call(op, ...args) {
  const id = nextId++;
  const result = await new Promise((resolve, reject) => {
    if (!worker) throw new StartFailure('no worker');
    pending.set(id, { resolve, reject });
    worker.postMessage({ id, op, args });
  }).catch((e) => {
    // The engine's own words are in English: they go to the console, the player reads Japanese.
    console.error(e);
    if (!(e instanceof Cancelled) && !(e instanceof StartFailure)) showNotice({ title: '注意', text: UNEXPECTED });
    throw e;
  });
  if (result && result.saveFailed) {
    showNotice(result.saveFailed);
    throw new Error(result.saveFailed.text);
  }
  return result;
}
