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
/** @type {Worker} */
let worker;

function startWorker() {
  worker = new Worker('worker.js');
  worker.onmessage = ({ data: { id, result, error, progress } }) => {
    if (progress) {
      progressListener?.(progress);
      return;
    }
    const p = pending.get(id);
    pending.delete(id);
    if (!p) return;
    if (error !== undefined) p.reject(new Error(error));
    else p.resolve(result);
  };
}
startWorker();

/**
 * Told how far a long computation has come, until set to null.
 * @param {((p: { done: number, total: number }) => void) | null} listener
 */
export function onProgress(listener) {
  progressListener = listener;
}

// Stops a long computation: the worker goes, with it the Web Lock it held; readers write nothing.
export function cancelWork() {
  worker.terminate();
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
    pending.set(id, { resolve, reject });
    worker.postMessage({ id, op, args });
  }).catch((e) => {
    if (!(e instanceof Cancelled)) showNotice({ title: '注意', text: `${UNEXPECTED}\n${e.message}` });
    throw e;
  });
  if (result && result.saveFailed) {
    showNotice(result.saveFailed);
    throw new Error(result.saveFailed.text);
  }
  return result;
}
