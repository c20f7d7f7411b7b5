// @ts-check
// The five data files (DATA_FILES: the history, the predictions and the files kept beside them)
// in IndexedDB, all in one transaction: a write is all of it or none of it, whatever instant the
// tab is closed, and it is reported only once it is committed. Where the browser refuses
// IndexedDB (site data blocked, an engine without it) the files live in the worker's memory for
// as long as the page stays open, and storageKind() says so.
//
// The worker keeps the files it last read or wrote, and an operation reads them again only when
// someone has written since. Each write puts a new token under MARK, in the same transaction. A
// tab of an earlier build writes no token: it stores Uint8Arrays and deletes a missing file,
// where this one stores ArrayBuffers and null, so the token is believed only while the file it
// names (the smallest of that write) still holds a value of this build's kind.
import { DATA_FILES } from './core.js';

const DB_NAME = 'tevora';
const STORE = 'files';
const MARK = 'written';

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

// The files as last read or written here, and the token they were stored under.
/** @type {{ token: string, files: Record<string, Uint8Array | null> } | null} */
let kept = null;

const fromStore = (value) => (value ? new Uint8Array(value) : null);
const ofThisBuild = (value) => value === null || value instanceof ArrayBuffer;

// The token of the last write, or null when it cannot be believed; one short read in one
// transaction, the probe asked for in the mark's own success so that the transaction stays open.
function storedToken(store) {
  return new Promise((resolve, reject) => {
    const r = store.get(MARK);
    r.onerror = () => reject(r.error);
    r.onsuccess = () => {
      const mark = r.result;
      if (!mark || typeof mark.token !== 'string' || !DATA_FILES.includes(mark.probe)) {
        resolve(null);
        return;
      }
      const probe = store.get(mark.probe);
      probe.onerror = () => reject(probe.error);
      probe.onsuccess = () => resolve(ofThisBuild(probe.result) ? mark.token : null);
    };
  });
}

// The files, bytes or null each. trusted: the caller holds the data's Web Lock, so nothing can
// write between this read and its own write; without it the files are read afresh every time.
export async function loadFiles(trusted = false) {
  const database = await db();
  /** @type {Record<string, Uint8Array | null>} */
  const files = {};
  if (!database) {
    for (const name of DATA_FILES) files[name] = memory.has(name) ? new Uint8Array(memory.get(name)) : null;
    return files;
  }
  if (trusted && kept) {
    const token = await storedToken(database.transaction(STORE, 'readonly').objectStore(STORE));
    if (token === kept.token) return kept.files;
  }
  kept = null;
  const store = database.transaction(STORE, 'readonly').objectStore(STORE);
  // Asked all at once, the token in the same transaction as the files it stands for.
  const [token, ...values] = await Promise.all([storedToken(store), ...DATA_FILES.map((name) => request(store.get(name)))]);
  DATA_FILES.forEach((name, i) => {
    files[name] = fromStore(values[i]);
  });
  if (trusted && token) kept = { token, files };
  return files;
}

function newToken() {
  return Array.from(crypto.getRandomValues(new Uint32Array(4)), (n) => n.toString(16)).join('-');
}

// The bytes as an ArrayBuffer of their own: the kind that tells this build's writes.
function ownBuffer(bytes) {
  return bytes.byteOffset === 0 && bytes.byteLength === bytes.buffer.byteLength ? bytes.buffer : bytes.slice().buffer;
}

// trusted as for loadFiles: the files written are kept for the next operation.
export async function saveFiles(files, trusted = false) {
  const database = await db();
  if (!database) {
    for (const name of DATA_FILES) {
      if (files[name]) memory.set(name, new Uint8Array(files[name]));
      else memory.delete(name);
    }
    return;
  }
  kept = null;
  const tx = database.transaction(STORE, 'readwrite', { durability: 'strict' });
  const store = tx.objectStore(STORE);
  for (const name of DATA_FILES) store.put(files[name] ? ownBuffer(files[name]) : null, name);
  // The probe is the cheapest file to read back: a missing one, else the shortest.
  const size = (name) => files[name]?.length ?? 0;
  const probe = DATA_FILES.reduce((a, b) => (size(b) < size(a) ? b : a));
  const token = newToken();
  store.put({ token, probe }, MARK);
  await done(tx);
  if (trusted) kept = { token, files };
}
