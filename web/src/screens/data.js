// @ts-check
// データ: CSV in and out, the data files in and out, and the check and repair of TEVORA.dat.
import { makeBackup } from '../backup.js';
import { DATA_FILES } from '../core.js';
import { $, h } from '../dom.js';
import { download } from '../files.js';
import { clearNotice, showNotice } from '../notice.js';
import { session } from '../session.js';
import { PRIVATE_WINDOW, STORAGE_BLOCKED } from '../start.js';
import { call } from '../worker-client.js';
import { AUTO_STORE_KEY, autoStore } from './home.js';

// What the browser promised about keeping the data, in the player's words.
function keepingText() {
  if (session.status.storage === 'memory') return STORAGE_BLOCKED;
  if (session.notice?.text === PRIVATE_WINDOW) return PRIVATE_WINDOW;
  if (session.persisted) return 'このブラウザーは、このサイトのデータを消さずに残すと約束しています。それでも、ブラウザーのデータを消すと消えます。';
  return 'このブラウザーは、空き容量が足りないときなどに、このサイトのデータを消すことがあります。プライベートウィンドウでは、閉じると消えます。バックアップを作っておいて下さい。ホーム画面に追加すると、残りやすくなります。';
}
/**
 * A file input behind a Japanese button: the browser's own says its words in its own language.
 * @param {string} id
 * @param {string} accept
 * @param {string} caption
 * @param {boolean} [multiple]
 */
function filePicker(id, accept, caption, multiple = true) {
  const names = h('span', { class: 'status', id: `${id}-names`, text: '選ばれていません' });
  const input = h('input', { type: 'file', id, accept, multiple, class: 'file' });
  input.onchange = () => {
    names.textContent = [.../** @type {HTMLInputElement} */ (input).files ?? []].map((f) => f.name).join('、') || '選ばれていません';
  };
  return [input, h('label', { for: id, class: 'plain picker', text: caption }), names];
}

/** @param {File} file */
const read = async (file) => ({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });

/** @param {HTMLElement} main */
export async function show(main) {
  const card = (/** @type {string} */ title, /** @type {any[]} */ ...body) => h('section', { class: 'card' }, h('h2', { text: title }), ...body);
  const option = (/** @type {string} */ value, /** @type {string} */ text) => h('option', { value, text });
  main.replaceChildren(
    card('バックアップ',
      h('p', { class: session.persisted ? 'status' : 'keep-warning', id: 'keeping', text: keepingText() }),
      h('p', { text: 'バックアップは、5つのデータファイル（当選数字、予想、抽選日・配当、購入記録、予想を保存した時期の印）を一つにしたファイルです。デスクトップ版の「ﾃﾞｰﾀ」メニューや tevora-cli restore でも読めます。' }),
      h('div', { class: 'row' }, h('button', { type: 'button', class: 'action', id: 'backup', text: 'バックアップを作る', on: { click: () => makeBackup() } })),
      h('div', { class: 'row' }, filePicker('backup-file', '.tvb,application/octet-stream', 'バックアップを選ぶ', false)),
      h('div', { class: 'row' }, h('button', { type: 'button', class: 'plain', id: 'restore', text: 'バックアップから復元する' }))),
    card('次回予想の保存',
      h('div', { class: 'row' }, h('label', {},
        h('input', {
          type: 'checkbox',
          id: 'auto-store',
          checked: autoStore(),
          on: {
            change: (/** @type {Event} */ e) => {
              try {
                localStorage.setItem(AUTO_STORE_KEY, /** @type {HTMLInputElement} */ (e.target).checked ? '1' : '0');
              } catch {
                showNotice({ text: 'この設定は保存できません。' });
              }
            },
          },
        }),
        ' 次回予想を開いたとき、まだ保存していない回の予想を自動で保存する（連続予想と同じ）'))),
    card('CSV の取り込み',
      h('p', { text: 'ナンバーズ３・４を一つにしたファイル、またはゲームごとの2つのファイルを選んで下さい。文字コードは UTF-8、BOM 付きの UTF-16、Shift_JIS（CP932）のどれでも読めます。' }),
      h('div', { class: 'row' }, filePicker('csv-files', '.csv,text/csv', 'CSV ファイルを選ぶ')),
      h('div', { class: 'row' }, h('label', {}, h('input', { type: 'checkbox', id: 'replace' }), ' 登録済みの回を置き換える')),
      h('div', { class: 'row' }, h('button', { type: 'button', class: 'action', id: 'csv-import', text: '取り込む' }))),
    card('書き出し',
      h('div', { class: 'row' },
        h('label', { for: 'csv-encoding', text: 'CSV の文字コード' }),
        h('select', { id: 'csv-encoding' },
          option('utf-8-bom', 'UTF-8（BOM 付き、Excel 向け）'), option('cp932', 'Shift_JIS（CP932）'), option('utf-8', 'UTF-8（BOM なし）')),
        h('button', { type: 'button', class: 'plain', id: 'csv-export', text: 'CSV を書き出す' })),
      h('div', { class: 'row', style: { marginTop: '.5rem' } },
        DATA_FILES.map((name) => h('button', { type: 'button', class: 'plain', id: `dat-export-${name}`, text: name, on: { click: () => exportFile(name) } })))),
    card('点検と修復',
      h('p', { text: 'TEVORA.dat の記録を一回ずつ確かめます。修復は、数字を正として桁コード・印・遷移を計算し直し、変わる記録だけを書き直します。' }),
      h('div', { class: 'row' },
        h('button', { type: 'button', class: 'plain', id: 'check', text: '点検する' }),
        h('button', { type: 'button', class: 'plain', id: 'repair', text: '修復する' })),
      h('pre', { class: 'status', id: 'check-lines' })),
    card('データファイルの取り込み',
      h('p', { text: 'デスクトップ版の TEVORA.dat と TEVEXP.dat を2つとも選んで下さい。今のデータは置き換わります。抽選日・配当の TEVFACT.csv、購入記録の TEVTICKET.txt、予想を保存した時期の印の TEVMARK.txt も選べば、それも置き換わります（選ばなければ今のまま）。' }),
      h('div', { class: 'row' }, filePicker('dat-files', '.dat,.csv,.txt', 'データファイルを選ぶ')),
      h('div', { class: 'row' }, h('button', { type: 'button', class: 'action', id: 'dat-import', text: '取り込む' }))));

  $('#csv-import').onclick = async () => {
    clearNotice();
    const files = [...$('#csv-files').files ?? []];
    if (files.length === 0) {
      showNotice({ text: 'ファイルを選んで下さい。' });
      return;
    }
    const replace = $('#replace').checked;
    const r = await call('importCsv', await Promise.all(files.map(read)), replace);
    if (r.refusal.length) {
      const hint = r.storedOtherwise > 0 && !replace ? '\n登録済みの回を置き換えるには「登録済みの回を置き換える」を選んで下さい。' : '';
      showNotice({ text: `${r.refusal.join('\n')}${hint}\n取り込みを中止しました。データは変更していません。` });
    } else if (r.failure) showNotice(r.failure);
    else if (r.factsFailure) {
      session.status = await call('status');
      showNotice({ ...r.factsFailure, text: `当選数字は登録しましたが、抽選日・配当を保存できませんでした。\n${r.factsFailure.text}` });
    } else {
      session.status = await call('status');
      const facts = r.factsChanged > 0 || r.factsOnly ? `抽選日・配当 ${r.factsChanged} 回分を取り込みました。` : '';
      showNotice({ text: r.factsOnly ? facts : [r.summary, facts].filter(Boolean).join('\n') }, true);
    }
  };
  $('#csv-export').onclick = async () => {
    clearNotice();
    const r = await call('exportCsv', /** @type {HTMLSelectElement} */ ($('#csv-encoding')).value);
    if (r.failure) showNotice(r.failure);
    else download('numbers-history.csv', r.bytes, 'text/csv');
  };
  for (const [id, op] of [['check', 'checkData'], ['repair', 'repairData']]) {
    $(`#${id}`).onclick = async () => {
      clearNotice();
      if (op === 'repairData' && !window.confirm('壊れた回の桁コード・印・遷移を数字から計算し直します。よろしいですか？')) return;
      const r = await call(op);
      if (r.failure) showNotice(r.failure);
      $('#check-lines').textContent = r.lines.join('\n');
    };
  }
  $('#restore').onclick = async () => {
    clearNotice();
    const [file] = [...$('#backup-file').files ?? []];
    if (!file) {
      showNotice({ text: 'バックアップのファイルを選んで下さい。' });
      return;
    }
    const { bytes } = await read(file);
    const refusal = await call('backupRefusal', bytes);
    if (refusal) {
      showNotice(refusal);
      return;
    }
    if (!window.confirm('今のデータを、バックアップのデータで置き換えます。よろしいですか？')) return;
    const r = await call('restore', bytes);
    if (r.failure) {
      showNotice(r.failure);
      return;
    }
    session.status = await call('status');
    showNotice({ text: 'バックアップから復元しました。' }, true);
  };
  $('#dat-import').onclick = async () => {
    clearNotice();
    const picked = await Promise.all([...$('#dat-files').files ?? []].map(read));
    /** @type {Record<string, Uint8Array>} */
    const files = {};
    for (const want of ['TEVORA.dat', 'TEVEXP.dat']) {
      const f = picked.find((p) => p.name.toUpperCase() === want.toUpperCase());
      if (!f) {
        showNotice({ text: 'TEVORA.dat と TEVEXP.dat を2つとも選んで下さい。' });
        return;
      }
      files[want] = f.bytes;
    }
    // The side files are taken when chosen; the ones not chosen stay as they are.
    for (const side of DATA_FILES.slice(2)) {
      const f = picked.find((p) => p.name.toUpperCase() === side.toUpperCase());
      if (f) files[side] = f.bytes;
    }
    // Files that are not the program's are refused before the player is asked anything.
    const tried = await call('importFiles', files, true);
    if (tried.failure) {
      showNotice({ ...tried.failure, text: `${tried.failure.text}\n取り込みを中止しました。データは変更していません。` });
      return;
    }
    if (!window.confirm('今のデータを、選んだデータファイルで置き換えます。よろしいですか？')) return;
    const r = await call('importFiles', files);
    if (r.failure) {
      showNotice({ ...r.failure, text: `${r.failure.text}\n取り込みを中止しました。データは変更していません。` });
      return;
    }
    session.status = await call('status');
    $('#check-lines').textContent = r.lines.join('\n');
    if (r.damaged > 0) showNotice({ text: 'データファイルを取り込みました。壊れた回があります。「修復する」で直せます。' });
    else showNotice({ text: 'データファイルを取り込みました。' }, true);
  };
}

/** @param {string} name */
async function exportFile(name) {
  const files = await call('exportFiles');
  if (!files[name]) showNotice({ text: `${name} はまだありません。` });
  else download(name, files[name], 'application/octet-stream');
}
