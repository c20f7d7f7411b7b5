// The five data files (DATA_FILES: the history, the predictions and the files kept beside them)
// in IndexedDB, all in one transaction: a write is all of it or none of it, whatever instant the
// tab is closed, and it is reported only once it is committed.
import { DATA_FILES } from './core.js';

const DB_NAME = 'tevora';
const STORE = 'files';

function request(r) {
  return new Promise((resolve, reject) => {
    r.onsuccess = () => resolve(r.result);
    r.onerror = () => reject(r.error);
  });
}

function done(tx) {
  return new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error ?? new Error('aborted'));
  });
}

let opened = null;
function db() {
  if (!opened) {
    const r = indexedDB.open(DB_NAME, 1);
    r.onupgradeneeded = () => r.result.createObjectStore(STORE);
    opened = request(r);
  }
  return opened;
}

export async function loadFiles() {
  const tx = (await db()).transaction(STORE, 'readonly');
  const store = tx.objectStore(STORE);
  const files = {};
  for (const name of DATA_FILES) {
    const value = await request(store.get(name));
    files[name] = value ? new Uint8Array(value) : null;
  }
  return files;
}

export async function saveFiles(files) {
  const tx = (await db()).transaction(STORE, 'readwrite', { durability: 'strict' });
  const store = tx.objectStore(STORE);
  for (const name of DATA_FILES) {
    if (files[name]) store.put(files[name], name);
    else store.delete(name);
  }
  await done(tx);
}
