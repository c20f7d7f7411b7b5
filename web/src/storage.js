// @ts-check
// The five data files (DATA_FILES: the history, the predictions and the files kept beside them)
// in IndexedDB, all in one transaction: a write is all of it or none of it, whatever instant the
// tab is closed, and it is reported only once it is committed. Where the browser refuses
// IndexedDB (site data blocked, an engine without it) the files live in the worker's memory for
// as long as the page stays open, and storageKind() says so.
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
  return /** @type {Promise<void>} */ (new Promise((resolve, reject) => {
    tx.oncomplete = () => resolve();
    tx.onerror = () => reject(tx.error);
    tx.onabort = () => reject(tx.error ?? new Error('aborted'));
  }));
}

let opened = null;
let memory = null;
function db() {
  if (!opened) {
    opened = (async () => {
      try {
        if (typeof indexedDB === 'undefined') throw new Error('no IndexedDB');
        const r = indexedDB.open(DB_NAME, 1);
        r.onupgradeneeded = () => r.result.createObjectStore(STORE);
        const result = await request(r);
        // A database that opens but cannot be read (some blocked contexts) is no storage either.
        await request(result.transaction(STORE, 'readonly').objectStore(STORE).count());
        return result;
      } catch {
        memory = new Map();
        return null;
      }
    })();
  }
  return opened;
}

// 'indexeddb', or 'memory' where nothing outlives the page.
export async function storageKind() {
  return (await db()) ? 'indexeddb' : 'memory';
}

export async function loadFiles() {
  const database = await db();
  const files = {};
  if (!database) {
    for (const name of DATA_FILES) files[name] = memory.has(name) ? new Uint8Array(memory.get(name)) : null;
    return files;
  }
  const store = database.transaction(STORE, 'readonly').objectStore(STORE);
  // Asked all at once: each operation starts with this read.
  const values = await Promise.all(DATA_FILES.map((name) => request(store.get(name))));
  DATA_FILES.forEach((name, i) => {
    files[name] = values[i] ? new Uint8Array(values[i]) : null;
  });
  return files;
}

export async function saveFiles(files) {
  const database = await db();
  if (!database) {
    for (const name of DATA_FILES) {
      if (files[name]) memory.set(name, new Uint8Array(files[name]));
      else memory.delete(name);
    }
    return;
  }
  const tx = database.transaction(STORE, 'readwrite', { durability: 'strict' });
  const store = tx.objectStore(STORE);
  for (const name of DATA_FILES) {
    if (files[name]) store.put(files[name], name);
    else store.delete(name);
  }
  await done(tx);
}
