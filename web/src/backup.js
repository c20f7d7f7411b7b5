// @ts-check
// The one-file backup of all the data: shared where the phone offers it, else downloaded, and a
// reminder once enough has been registered since the last one.
import { h } from './dom.js';
import { download } from './files.js';
import { showNotice } from './notice.js';
import { call } from './worker-client.js';

const SINCE_KEY = 'tevora.sinceBackup';
// Registrations after which the page reminds the player of a backup.
export const REMIND_AFTER = 10;

/** @param {string} key */
function stored(key) {
  try {
    return localStorage.getItem(key);
  } catch {
    return null;
  }
}

/**
 * @param {string} key
 * @param {string} value
 */
function store(key, value) {
  try {
    localStorage.setItem(key, value);
  } catch {
    // Where nothing is kept there is nothing to count either.
  }
}

export function registrationsSinceBackup() {
  return Number(stored(SINCE_KEY) ?? 0) || 0;
}

// Called after each registration that was stored: the reminder when it is due.
export function countRegistration() {
  const since = registrationsSinceBackup() + 1;
  store(SINCE_KEY, String(since));
  if (since >= REMIND_AFTER && since % REMIND_AFTER === 0) {
    showNotice({ title: 'バックアップ', text: `前のバックアップから ${since} 回分を登録しました。バックアップを作っておくと、ブラウザーのデータが消えても戻せます。` }, true, backupButton());
  }
}

// A button that makes the backup at once, for notices that suggest one.
export function backupButton() {
  return h('div', { class: 'row' }, h('button', { type: 'button', class: 'action', text: 'バックアップを作る', on: { click: () => makeBackup() } }));
}

// Makes the backup and hands it on: the phone's share sheet where it can take a file, a
// download otherwise.
export async function makeBackup() {
  const r = await call('backup');
  if (r.failure) {
    showNotice(r.failure);
    return false;
  }
  const file = new File([r.bytes], r.name, { type: 'application/octet-stream' });
  let shared = false;
  if (navigator.canShare?.({ files: [file] })) {
    try {
      await navigator.share({ files: [file], title: 'Tevora のバックアップ' });
      shared = true;
    } catch (e) {
      // Closed by the player: nothing made, nothing to say.
      if (/** @type {Error} */ (e).name === 'AbortError') return false;
    }
  }
  if (!shared) download(r.name, r.bytes, 'application/octet-stream');
  store(SINCE_KEY, '0');
  showNotice({ text: `バックアップ（${r.name}）を作りました。デスクトップ版の「ﾃﾞｰﾀ」メニューや tevora-cli restore でも読めます。` }, true);
  return true;
}
