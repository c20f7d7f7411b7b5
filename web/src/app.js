import uPlot from 'uplot';
import 'uplot/dist/uPlot.min.css';
import { DATA_FILES } from './core.js';

// The page: nine screens over the core in the worker. Every text the core decides (labels,
// messages, confirmations) comes from the core; the page only lays them out.

const pending = new Map();
let nextId = 0;
// Told how far a long computation in the worker has come.
let progressListener = null;
let worker = null;
function startWorker() {
  worker = new Worker('worker.js');
  worker.onmessage = ({ data: { id, result, error, progress } }) => {
    if (progress) {
      progressListener?.(progress);
      return;
    }
    const p = pending.get(id);
    pending.delete(id);
    if (error !== undefined) p.reject(new Error(error));
    else p.resolve(result);
  };
}
startWorker();

class Cancelled extends Error {}

// Stops a long computation: the worker goes, with it the Web Lock it held; readers write nothing.
function cancelWork() {
  worker.terminate();
  for (const p of pending.values()) p.reject(new Cancelled('中止しました。'));
  pending.clear();
  startWorker();
}

const UNEXPECTED = '処理を続けられませんでした。ページを開き直して下さい。';
const DRAW_NO_MESSAGE = '抽選回数が正しくありません。確認の上、再入力して下さい。';

// Runs an operation in the worker; a save that failed is shown and counts as no result.
async function call(op, ...args) {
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

const $ = (selector, root = document) => root.querySelector(selector);
const main = $('#main');
const noticeBox = $('#notice');

function escape(text) {
  return String(text).replace(/[&<>"']/g, (c) => `&#${c.charCodeAt(0)};`);
}

function showNotice(notice, info = false) {
  if (!notice) return;
  noticeBox.className = info ? 'notice info' : 'notice';
  noticeBox.innerHTML = `<strong>${escape(notice.title || (info ? 'お知らせ' : '注意'))}</strong>${escape(notice.text)}`;
  noticeBox.hidden = false;
}
function clearNotice() {
  noticeBox.hidden = true;
  noticeBox.textContent = '';
}

let status = { empty: true, version: '', frames: [] };

// The 12 labels in the frames the prediction window groups them in, each with its odds.
function framesHtml(labels, odds, winning, records = null) {
  return `<div class="frames">${status.frames
    .map((f) => {
      const m = records?.find((r) => r.method === f.key);
      const record = !records
        ? ''
        : m && m.targets > 0
          ? `<p class="odds record-line">保存された予想の実績 ${m.targets}回: ストレート ${m.straight.hits}回（偶然なら ${m.straight.expected.toFixed(2)}回）、ボックス ${m.box.hits}回（偶然なら ${m.box.expected.toFixed(2)}回）</p>`
          : '<p class="odds record-line">保存された予想の実績はまだありません。</p>';
      const n3 = f.frame.includes('ナンバーズ３');
      const win = winning ? (n3 ? winning.n3 : winning.n4) : null;
      const rows = f.labels
        .map((i) => {
          const text = labels[i] ?? '';
          const sorted = (t) => [...t].sort().join('');
          const marked = escape(text).replace(/\d+/g, (c) => {
            if (!win) return c;
            if (c === win) return `<span class="hit" title="ストレートで当選">${c}</span>`;
            if (sorted(c) === sorted(win)) return `<span class="box-hit" title="ボックスで当選">${c}</span>`;
            return c;
          });
          return `<p class="label" data-label="${i}">${marked}</p><p class="odds">${escape(oddsLine(odds?.[i]))}</p>`;
        })
        .join('');
      return `<div class="frame"><h3>${escape(f.frame)}</h3><div class="method">${escape(f.method)}</div>${record}${rows}</div>`;
    })
    .join('')}</div>`;
}

// The desktop's tooltip of a label, its chances alone on one line.
function oddsLine(text) {
  if (!text) return '';
  const lines = text.split('\n').filter((l) => /^(ストレート|ボックス)/.test(l));
  return (lines.length ? lines : [text]).join('　');
}

// A file input behind a Japanese button: the browser's own says its words in its own language.
function filePicker(id, accept, caption) {
  return `<input type="file" id="${id}" accept="${accept}" multiple class="file">
    <label for="${id}" class="plain picker">${caption}</label><span class="status" id="${id}-names">選ばれていません</span>`;
}

function drawNoArgument(text) {
  const t = text.trim();
  if (t === '') return 0;
  if (!/^\d{1,5}$/.test(t)) return null;
  return Number(t);
}

async function offerBundledHistory(after) {
  const box = document.createElement('section');
  box.className = 'card';
  box.id = 'first-start';
  box.innerHTML = `<h2>はじめに</h2>
    <p>当選数字の履歴がまだありません。このソフトに同梱の履歴（ナンバーズ３・４の過去の当選数字、抽選日と配当つき）を取り込みますか？</p>
    <div class="row"><button type="button" class="action" id="import-bundled">同梱の履歴を取り込む</button></div>
    <p class="status" id="first-status"></p>`;
  main.prepend(box);
  $('#import-bundled').onclick = async () => {
    $('#import-bundled').disabled = true;
    $('#first-status').textContent = '取り込み中…';
    const bytes = new Uint8Array(await (await fetch('numbers-history.csv')).arrayBuffer());
    const r = await call('importCsv', [{ name: 'numbers-history.csv', bytes }], false);
    if (r.refusal.length || r.failure) {
      showNotice(r.failure ?? { text: r.refusal.join('\n') });
      $('#import-bundled').disabled = false;
      return;
    }
    // Then its dates and payouts, for the drawings stored as the bundled history has them.
    const payouts = new Uint8Array(await (await fetch('numbers-payouts.csv')).arrayBuffer());
    const facts = await call('importBundledFacts', bytes, payouts);
    status = await call('status');
    await after();
    if (facts.failure) showNotice(facts.failure);
    else showNotice({ text: `同梱の履歴を取り込みました。\n${r.summary}` }, true);
  };
}

const views = {
  async home() {
    main.innerHTML = `<section class="card">
      <h2 id="title">予想</h2>
      <p class="status" id="draw-date"></p>
      <p class="winning" id="winning"></p>
      <form class="row" id="predict-form">
        <label for="txtkai">抽選回数</label><input id="txtkai" inputmode="numeric" autocomplete="off">
        <button type="submit" class="action" id="cmdstart">連続予想</button>
      </form>
      <p class="status" id="status"></p>
    </section>
    <section class="card"><div id="frames"></div></section>`;
    let records = null;
    const show = async (r, target) => {
      $('#title').textContent = `第${target}回の予想`;
      $('#draw-date').textContent = await call('drawingDate', String(target));
      $('#winning').textContent = `抽選結果　ﾅﾝﾊﾞｰｽﾞ3 ${r.lbln3}　ﾅﾝﾊﾞｰｽﾞ4 ${r.lbln4}`;
      $('#frames').innerHTML = framesHtml(r.labels, r.odds, null, records);
    };
    if (status.empty) {
      main.innerHTML = '';
      await offerBundledHistory(() => open('home'));
      return;
    }
    $('#predict-form').onsubmit = async (event) => {
      event.preventDefault();
      clearNotice();
      const target = drawNoArgument($('#txtkai').value);
      if (target === null) {
        showNotice({ text: DRAW_NO_MESSAGE });
        return;
      }
      $('#cmdstart').disabled = true;
      $('#status').textContent = '予想中…';
      try {
        const r = await call('predict', target);
        if (r.refusal) {
          showNotice(r.refusal);
          $('#status').textContent = '';
          return;
        }
        $('#txtkai').value = String(r.target);
        await show(r, r.target);
        for (const m of r.messages) showNotice(m);
        $('#status').textContent = r.stored ? `第${r.target}回の予想を保存しました。` : '予想は保存されていません。';
      } finally {
        $('#cmdstart').disabled = false;
      }
    };
    // Each method's record of the predictions stored before their drawings, beside chance.
    const live = await call('record', 0, 0, true);
    records = live.figures?.methods ?? [];
    const shown = await call('shownPrediction', 0);
    if (shown.refusal) showNotice(shown.refusal);
    else {
      $('#txtkai').value = shown.txtkai;
      await show(shown, shown.txtkai);
      showNotice(shown.notice);
    }
  },

  async register() {
    main.innerHTML = `<section class="card">
      <h2>当選数字の登録</h2>
      <form id="reg-form">
        <div class="fields">
          <label for="txtkai">抽選回数</label><input id="txtkai" inputmode="numeric" autocomplete="off">
          <label for="txtn3">ナンバーズ３</label><input id="txtn3" inputmode="numeric" autocomplete="off" maxlength="8">
          <label for="txtn4">ナンバーズ４</label><input id="txtn4" inputmode="numeric" autocomplete="off" maxlength="8">
        </div>
        <p class="status" id="reg-date"></p>
        <div class="row" style="margin-top:.75rem">
          <button type="button" class="plain" data-step="-10" aria-label="10回前">≪</button>
          <button type="button" class="plain" data-step="-1" aria-label="前の回">＜</button>
          <button type="button" class="plain" data-step="1" aria-label="次の回">＞</button>
          <button type="button" class="plain" data-step="10" aria-label="10回後">≫</button>
          <button type="submit" class="action" id="cmdok">登録</button>
        </div>
      </form>
      <p class="status" id="status"></p>
    </section>`;
    // The date beside the drawing box, as the registration window shows it.
    const showDate = async () => {
      $('#reg-date').textContent = await call('drawingDate', $('#txtkai').value);
    };
    $('#txtkai').oninput = showDate;
    const fill = (v) => {
      if (v.shown) {
        $('#txtkai').value = v.txtkai;
        $('#txtn4').value = v.txtn4;
        $('#txtn3').value = v.txtn3;
      }
      showDate();
      for (const id of ['txtkai', 'txtn3', 'txtn4']) $(`#${id}`).classList.remove('red');
      showNotice(v.notice);
    };
    for (const b of main.querySelectorAll('[data-step]')) {
      b.onclick = async () => {
        clearNotice();
        fill(await call('browseRegistration', $('#txtkai').value, Number(b.dataset.step)));
      };
    }
    $('#reg-form').onsubmit = async (event) => {
      event.preventDefault();
      clearNotice();
      const args = [$('#txtkai').value, $('#txtn3').value, $('#txtn4').value];
      let r = await call('registerEntry', ...args, false);
      if (r.question) {
        if (!window.confirm(r.question.text)) return;
        r = await call('registerEntry', ...args, true);
      }
      for (const id of ['txtkai', 'txtn3', 'txtn4']) $(`#${id}`).classList.toggle('red', r.markRed === id);
      showNotice(r.notice, r.stored);
      $('#status').textContent = r.stored ? `第${args[0].trim()}回を保存しました。` : '';
      if (r.stored) {
        status = await call('status');
        await showDate();
      }
    };
    fill(await call('openRegistration'));
  },

  async history() {
    main.innerHTML = `<section class="card">
      <h2>履歴</h2>
      <div class="row"><label for="search">回号・数字で検索</label><input id="search" type="search" autocomplete="off"></div>
      <div id="detail"></div>
      <table class="list"><thead><tr><th>抽選回数</th><th>抽選日</th><th>ﾅﾝﾊﾞｰｽﾞ3</th><th>ﾅﾝﾊﾞｰｽﾞ4</th></tr></thead><tbody id="rows"></tbody></table>
      <p class="status" id="count"></p>
    </section>`;
    const exported = await call('exportCsv');
    if (exported.failure) {
      showNotice(exported.failure);
      return;
    }
    // The export's columns by their names: draw, date, n3, n4; an unknown date is empty.
    const [head, ...lines] = exported.csv.split(/\r?\n/).filter(Boolean);
    const at = Object.fromEntries(head.replace(/^\uFEFF/, '').split(',').map((name, i) => [name, i]));
    const drawings = lines
      .map((line) => line.split(','))
      .map((c) => [c[at.draw], (c[at.date] ?? '').replaceAll('-', '/'), c[at.n3], c[at.n4]])
      .reverse();
    const render = () => {
      const q = $('#search').value.trim();
      const hits = drawings.filter(([k, date, n3, n4]) => !q || k === q || n3 === q || n4 === q || k.startsWith(q) || (q.length >= 4 && date.startsWith(q.replaceAll('-', '/'))));
      $('#rows').innerHTML = hits
        .slice(0, 100)
        .map(([k, date, n3, n4]) => `<tr><td><button type="button" data-draw="${escape(k)}">第${escape(k)}回</button></td><td>${escape(date)}</td><td>${escape(n3)}</td><td>${escape(n4)}</td></tr>`)
        .join('');
      $('#count').textContent = `${hits.length} 件${hits.length > 100 ? '（新しい 100 件を表示）' : ''}`;
    };
    $('#search').oninput = render;
    $('#rows').onclick = async (event) => {
      const b = event.target.closest('button[data-draw]');
      if (!b) return;
      clearNotice();
      const k = Number(b.dataset.draw);
      const [, , n3, n4] = drawings.find(([d]) => d === b.dataset.draw);
      const dateText = await call('drawingDate', b.dataset.draw);
      const shown = await call('shownPrediction', k);
      if (shown.refusal) {
        $('#detail').innerHTML = `<p class="status">${escape(shown.refusal.text)}</p>`;
        return;
      }
      $('#detail').innerHTML = `<h3>第${k}回 ${escape(dateText)}　ﾅﾝﾊﾞｰｽﾞ3 ${escape(n3)}　ﾅﾝﾊﾞｰｽﾞ4 ${escape(n4)}</h3>
        <p class="status">保存されている予想（ストレートの当たりは濃い黄、ボックスの当たりは薄い黄）</p>${framesHtml(shown.labels, shown.odds, { n3, n4 })}`;
      $('#detail').scrollIntoView({ block: 'nearest' });
    };
    render();
  },

  async stats() {
    main.innerHTML = `<section class="card stats">
      <h2>統計</h2>
      <form class="row" id="stats-form">
        <span aria-hidden="true">第</span><input id="txtkai0" inputmode="numeric" autocomplete="off" maxlength="4" style="width:5.5rem" aria-label="集計範囲の最初の抽選回数">
        <span aria-hidden="true">回から第</span><input id="txtkai1" inputmode="numeric" autocomplete="off" maxlength="4" style="width:5.5rem" aria-label="集計範囲の最後の抽選回数"><span aria-hidden="true">回まで</span>
        <div class="row" style="flex-basis:100%">
          <button type="button" class="action" id="cmdn4" data-game="n4">Ｎ４集計</button>
          <button type="button" class="action" id="cmdn3" data-game="n3">Ｎ３集計</button>
        </div>
      </form>
      <p class="status" id="stats-dates"></p>
      <p class="game-shown">ﾅﾝﾊﾞｰｽﾞ<span id="label11"></span></p>
      <p class="status" id="stats-heading"></p>
      <h3>桁別出現回数</h3>
      <div class="table-wrap" id="stats-digits"></div>
      <h3>種類別出現回数</h3>
      <div class="table-wrap" id="stats-kinds"></div>
      <p class="status">偶数奇数: 前回偶数が今回奇数となった回数などを示します。<br>大数小数: 前回大数が今回小数となった回数などを示します。<br>大数: ５〜９　小数: ０〜４<br>統計は過去の結果を数えたものです。回数の多い少ないは偶然のばらつきで、次の抽選の出やすさを表すものではありません。</p>
    </section>`;
    const columns = ['千', '百', '十', '一'];
    const cells = (row) => row.map((c) => `<td>${escape(c)}</td>`).join('');
    const render = (r) => {
      $('#label11').textContent = r.gameIndicator;
      $('#stats-heading').textContent = r.heading;
      $('#stats-digits').innerHTML = `<table class="list grid"><thead><tr><th scope="col"><span class="sr">桁</span></th>${[...Array(10).keys()].map((d) => `<th scope="col">${d}</th>`).join('')}</tr></thead>
        <tbody>${r.digits.map((row, c) => `<tr><th scope="row">${columns[c]}</th>${cells(row)}</tr>`).join('')}
        <tr class="total"><th scope="row">合計</th>${cells(r.totals)}</tr></tbody></table>`;
      const kinds = [['偶数', '偶数'], ['偶数', '奇数'], ['奇数', '偶数'], ['奇数', '奇数'], ['小数', '小数'], ['小数', '大数'], ['大数', '小数'], ['大数', '大数']];
      $('#stats-kinds').innerHTML = `<table class="list grid"><thead><tr><th scope="col">前回</th><th scope="col">今回</th>${columns.map((c) => `<th scope="col">${c}</th>`).join('')}</tr></thead>
        <tbody>${kinds.map(([before, now], k) => {
          const grid = k < 4 ? r.oddEven : r.smallLarge;
          return `<tr${k === 4 ? ' class="split"' : ''}><th scope="row">${before}</th><th scope="row">${now}</th>${cells(grid.map((column) => column[k % 4]))}</tr>`;
        }).join('')}</tbody></table>`;
    };
    // The range boxes' drawings with their dates, as the window tells them in the boxes' tips.
    const showDates = async () => {
      const [from, to] = await Promise.all([call('drawingDate', $('#txtkai0').value), call('drawingDate', $('#txtkai1').value)]);
      $('#stats-dates').textContent = from || to ? `${from || '―'} 〜 ${to || '―'}` : '';
    };
    const showDatesOf = (r) => {
      $('#stats-dates').textContent = r.startDate || r.endDate ? `${r.startDate || '―'} 〜 ${r.endDate || '―'}` : '';
    };
    $('#txtkai0').oninput = showDates;
    $('#txtkai1').oninput = showDates;
    let shownGame = 'n4';
    const tally = async (game) => {
      clearNotice();
      const r = await call('stats', game, $('#txtkai0').value, $('#txtkai1').value);
      showDatesOf(r);
      if (r.notice) showNotice(r.notice);
      if (!r.figures) return;
      shownGame = r.game;
      render(r);
    };
    for (const b of main.querySelectorAll('[data-game]')) b.onclick = () => tally(b.dataset.game);
    // Enter in a box tallies the game shown (a form of two boxes and no submit button has no
    // Enter of its own).
    for (const id of ['txtkai0', 'txtkai1']) {
      $(`#${id}`).onkeydown = (event) => {
        if (event.key !== 'Enter' || event.isComposing) return;
        event.preventDefault();
        tally(shownGame);
      };
    }
    $('#stats-form').onsubmit = (event) => event.preventDefault();
    const r = await call('stats', 'n4', null, null);
    $('#txtkai0').value = r.startText;
    $('#txtkai1').value = r.endText;
    showDatesOf(r);
    if (r.figures) render(r);
    showNotice(r.notice);
  },

  async data() {
    main.innerHTML = `<section class="card">
      <h2>CSV の取り込み</h2>
      <p>ナンバーズ３・４を一つにしたファイル、またはゲームごとの2つのファイルを選んで下さい。文字コードは UTF-8、BOM 付きの UTF-16、Shift_JIS（CP932）のどれでも読めます。</p>
      <div class="row">${filePicker('csv-files', '.csv,text/csv', 'CSV ファイルを選ぶ')}</div>
      <div class="row"><label><input type="checkbox" id="replace"> 登録済みの回を置き換える</label></div>
      <div class="row"><button type="button" class="action" id="csv-import">取り込む</button></div>
    </section>
    <section class="card">
      <h2>書き出し</h2>
      <div class="row">
        <label for="csv-encoding">CSV の文字コード</label>
        <select id="csv-encoding"><option value="utf-8-bom">UTF-8（BOM 付き、Excel 向け）</option><option value="cp932">Shift_JIS（CP932）</option><option value="utf-8">UTF-8（BOM なし）</option></select>
        <button type="button" class="plain" id="csv-export">CSV を書き出す</button>
      </div>
      <div class="row" style="margin-top:.5rem">
        ${DATA_FILES.map((name) => `<button type="button" class="plain" id="dat-export-${name}">${name}</button>`).join('\n')}
      </div>
    </section>
    <section class="card">
      <h2>点検と修復</h2>
      <p>TEVORA.dat の記録を一回ずつ確かめます。修復は、数字を正として桁コード・印・遷移を計算し直し、変わる記録だけを書き直します。</p>
      <div class="row">
        <button type="button" class="plain" id="check">点検する</button>
        <button type="button" class="plain" id="repair">修復する</button>
      </div>
      <pre class="status" id="check-lines"></pre>
    </section>
    <section class="card">
      <h2>データファイルの取り込み</h2>
      <p>デスクトップ版の TEVORA.dat と TEVEXP.dat を2つとも選んで下さい。今のデータは置き換わります。抽選日・配当の TEVFACT.csv、購入記録の TEVTICKET.txt、予想を保存した時期の印の TEVMARK.txt も選べば、それも置き換わります（選ばなければ今のまま）。</p>
      <div class="row">${filePicker('dat-files', '.dat,.csv,.txt', 'データファイルを選ぶ')}</div>
      <div class="row"><button type="button" class="action" id="dat-import">取り込む</button></div>
    </section>`;
    for (const input of main.querySelectorAll('input[type="file"]')) {
      input.onchange = () => {
        $(`#${input.id}-names`).textContent = [...input.files].map((f) => f.name).join('、') || '選ばれていません';
      };
    }
    const read = async (file) => ({ name: file.name, bytes: new Uint8Array(await file.arrayBuffer()) });
    $('#csv-import').onclick = async () => {
      clearNotice();
      const files = [...$('#csv-files').files];
      if (files.length === 0) {
        showNotice({ text: 'ファイルを選んで下さい。' });
        return;
      }
      const r = await call('importCsv', await Promise.all(files.map(read)), $('#replace').checked);
      if (r.refusal.length) {
        const hint = r.storedOtherwise > 0 && !$('#replace').checked ? '\n登録済みの回を置き換えるには「登録済みの回を置き換える」を選んで下さい。' : '';
        showNotice({ text: `${r.refusal.join('\n')}${hint}\n取り込みを中止しました。データは変更していません。` });
      } else if (r.failure) showNotice(r.failure);
      else if (r.factsFailure) {
        status = await call('status');
        showNotice({ ...r.factsFailure, text: `当選数字は登録しましたが、抽選日・配当を保存できませんでした。\n${r.factsFailure.text}` });
      } else {
        status = await call('status');
        const facts = r.factsChanged > 0 || r.factsOnly ? `抽選日・配当 ${r.factsChanged} 回分を取り込みました。` : '';
        showNotice({ text: r.factsOnly ? facts : [r.summary, facts].filter(Boolean).join('\n') }, true);
      }
    };
    const download = (name, bytes, type) => {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(new Blob([bytes], { type }));
      a.download = name;
      document.body.append(a);
      a.click();
      a.remove();
      setTimeout(() => URL.revokeObjectURL(a.href), 10000);
    };
    $('#csv-export').onclick = async () => {
      clearNotice();
      const r = await call('exportCsv', $('#csv-encoding').value);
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
    for (const name of DATA_FILES) {
      $(`[id="dat-export-${name}"]`).onclick = async () => {
        const files = await call('exportFiles');
        if (!files[name]) showNotice({ text: `${name} はまだありません。` });
        else download(name, files[name], 'application/octet-stream');
      };
    }
    $('#dat-import').onclick = async () => {
      clearNotice();
      const picked = await Promise.all([...$('#dat-files').files].map(read));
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
      if (!window.confirm('今のデータを、選んだデータファイルで置き換えます。よろしいですか？')) return;
      const r = await call('importFiles', files);
      if (r.failure) {
        showNotice({ ...r.failure, text: `${r.failure.text}\n取り込みを中止しました。データは変更していません。` });
        return;
      }
      status = await call('status');
      $('#check-lines').textContent = r.lines.join('\n');
      if (r.damaged > 0) showNotice({ text: `データファイルを取り込みました。壊れた回があります。「修復する」で直せます。` });
      else showNotice({ text: 'データファイルを取り込みました。' }, true);
    };
  },

  async analysis() {
    main.innerHTML = `<section class="card">
      <h2>分析</h2>
      <form class="row" id="analysis-form">
        <div class="row" style="flex-basis:100%"><label><input type="radio" name="game" value="n3" checked> ナンバーズ３</label>
        <label><input type="radio" name="game" value="n4"> ナンバーズ４</label></div>
        <label for="from">第</label><input id="from" inputmode="numeric" autocomplete="off" placeholder="1" style="width:5.5rem">
        <label for="to">回〜第</label><input id="to" inputmode="numeric" autocomplete="off" placeholder="最終回" style="width:5.5rem"><span>回</span>
        <button type="submit" class="action" id="cmdanalyze">分析</button>
      </form>
      <p class="status" id="summary"></p>
      <div class="row" id="analysis-tabs" role="tablist"></div>
      <div id="analysis-body"></div>
    </section>`;
    let result = null;
    let tabIndex = 0;
    let chart = null;
    const drawChart = (figures) => {
      chart?.destroy();
      const box = $('#chart');
      const n = figures.values.length;
      const xs = figures.values.map((_, i) => i);
      chart = new uPlot(
        {
          width: Math.max(280, box.clientWidth),
          height: 240,
          title: figures.title,
          legend: { show: true },
          // Bars stand on zero, or the chart would exaggerate small differences.
          scales: { x: { time: false, range: [-0.5, n - 0.5] }, y: { range: (u, min, max) => [0, Math.max(1, max) * 1.08] } },
          axes: [
            { values: (u, splits) => splits.map((i) => figures.categories[i] ?? ''), space: 18, incrs: [1, 2, 5, 10] },
            { size: 50 },
          ],
          series: [
            { label: '区分', value: (u, i) => (i == null ? '' : figures.categories[i] ?? '') },
            { label: figures.valueCaption, fill: 'rgba(31,78,121,.55)', stroke: '#1f4e79', paths: uPlot.paths.bars({ size: [0.6] }), points: { show: false } },
            { label: '期待値', stroke: '#c0392b', width: 2, points: { show: false } },
            { label: '範囲の下限', stroke: '#888', dash: [6, 4], points: { show: false } },
            { label: '範囲の上限', stroke: '#888', dash: [6, 4], points: { show: false } },
          ],
        },
        [xs, figures.values, figures.expected, figures.low, figures.high],
        box,
      );
    };
    const showTab = (i) => {
      tabIndex = i;
      const tab = result.tabs[i];
      for (const [j, b] of [...$('#analysis-tabs').children].entries()) b.setAttribute('aria-selected', String(j === i));
      const choice = tab.charts.length > 1
        ? `<div class="row"><label for="chart-column">グラフの桁</label><select id="chart-column">${tab.charts
            .map((c, k) => `<option value="${k}">${escape(c.title)}</option>`)
            .join('')}</select></div>`
        : '';
      const chartBox = tab.charts.length ? '<div id="chart" class="chart"></div>' : '';
      $('#analysis-body').innerHTML = `<p class="status">${escape(tab.note)}</p>${choice}${chartBox}
        <div class="table-wrap"><table class="list"><thead><tr>${tab.headers.map((h) => `<th>${escape(h)}</th>`).join('')}</tr></thead>
        <tbody>${tab.rows.map((r) => `<tr>${r.map((c) => `<td>${escape(c)}</td>`).join('')}</tr>`).join('')}</tbody></table></div>`;
      chart?.destroy();
      chart = null;
      if (tab.charts.length) drawChart(tab.charts[0]);
      $('#chart-column')?.addEventListener('change', (e) => drawChart(tab.charts[Number(e.target.value)]));
    };
    const run = async () => {
      clearNotice();
      const from = drawNoArgument($('#from').value);
      const to = drawNoArgument($('#to').value);
      if (from === null || to === null) {
        showNotice({ text: DRAW_NO_MESSAGE });
        return;
      }
      const game = main.querySelector('input[name="game"]:checked').value;
      const r = await call('analyze', game, from, to);
      if (r.notice) showNotice(r.notice);
      if (!r.tabs) return;
      result = r;
      $('#summary').textContent = r.summary;
      $('#analysis-tabs').innerHTML = r.tabs
        .map((t, i) => `<button type="button" class="plain" role="tab" data-tab="${i}">${escape(t.caption)}</button>`)
        .join('');
      for (const b of $('#analysis-tabs').children) b.onclick = () => showTab(Number(b.dataset.tab));
      showTab(Math.min(tabIndex, r.tabs.length - 1));
    };
    $('#analysis-form').onsubmit = (e) => {
      e.preventDefault();
      run();
    };
    if (!status.empty) await run();
  },

  async record() {
    main.innerHTML = `<section class="card">
      <h2>成績</h2>
      <form class="row" id="record-form">
        <div class="row" style="flex-basis:100%"><label><input type="radio" name="kind" value="backtest" checked> バックテスト</label>
        <label><input type="radio" name="kind" value="live"> 実績（保存された予想）</label></div>
        <label for="from">第</label><input id="from" inputmode="numeric" autocomplete="off" style="width:5.5rem">
        <label for="to">回〜第</label><input id="to" inputmode="numeric" autocomplete="off" placeholder="最終回" style="width:5.5rem"><span>回</span>
        <button type="submit" class="action" id="cmdrecord">計算</button>
        <button type="button" class="plain" id="cmdcancel" hidden>中止</button>
      </form>
      <progress id="prgrun" max="1" value="0" hidden style="width:100%"></progress>
      <p class="status" id="record-status"></p>
      <div id="record-body"></div>
    </section>`;
    const last = Number((await call('shownPrediction', 0)).txtkai) - 1;
    $('#from').value = String(Math.max(14, last - 99));
    let charts = [];
    const yen = (n) => `${Math.round(n).toLocaleString('ja-JP')}円`;
    const pct = (r) => (r == null ? '-' : `${(r * 100).toFixed(3)}%`);
    const pv = (p) => (p == null ? '' : p < 0.0001 ? p.toExponential(2) : p.toFixed(4));
    const row = (name, f) => `<tr><td>${name}</td><td>${f.hits}</td><td>${pct(f.rate)}</td><td>${f.expected.toFixed(2)}</td><td>${pct(f.randomRate)}</td><td>${pv(f.pValue)}</td><td>${pv(f.holmPValue)}</td></tr>`;
    const money = (name, m) => `<tr><td>${name}</td><td>${m.tickets}</td><td>${yen(m.stake)}</td><td>${yen(m.theoreticalReturn)}</td><td>${yen(m.randomReturn)}</td></tr>`;
    $('#record-form').onsubmit = async (event) => {
      event.preventDefault();
      clearNotice();
      const from = drawNoArgument($('#from').value);
      const to = drawNoArgument($('#to').value);
      if (from === null || to === null) {
        showNotice({ text: DRAW_NO_MESSAGE });
        return;
      }
      const live = main.querySelector('input[name="kind"]:checked').value === 'live';
      $('#cmdrecord').disabled = true;
      $('#cmdcancel').hidden = false;
      $('#record-status').textContent = '計算中…（中止できます）';
      const bar = $('#prgrun');
      bar.value = 0;
      bar.hidden = false;
      progressListener = ({ done, total }) => {
        bar.max = Math.max(1, total);
        bar.value = done;
      };
      let r;
      try {
        r = await call('record', from, to, live);
      } catch (e) {
        if (e instanceof Cancelled) $('#record-status').textContent = '中止しました。';
        return;
      } finally {
        progressListener = null;
        bar.hidden = true;
        $('#cmdrecord').disabled = false;
        $('#cmdcancel').hidden = true;
      }
      if (r.notice) showNotice(r.notice);
      if (!r.figures) {
        $('#record-status').textContent = '';
        return;
      }
      const f = r.figures;
      $('#record-status').textContent = [
        r.evidenceLine,
        r.evidenceMethods,
        r.earlyPeriodText,
        live
          ? `実績（予想ファイルに保存された予想）　第${f.from}回から第${f.to}回まで　数える回 ${f.targets.length}回`
          : `バックテスト　第${f.from}回から第${f.to}回まで${r.rangeDates}${r.skippedText}`,
        live ? r.laterAndUnknownText : r.includesEarlyText,
      ].filter((line) => line).join('\n');
      for (const c of charts) c.destroy();
      charts = [];
      $('#record-body').innerHTML = f.methods
        .map((m, i) => `<div class="frame" style="margin-bottom:.75rem"><h3>${escape(r.headings[i])}　対象 ${m.targets}回</h3>
          <div class="chart" id="record-chart-${i}"></div>
          <div class="table-wrap"><table class="list"><thead><tr><th></th><th>的中数</th><th>的中率</th><th>期待数</th><th>期待率</th><th>p値</th><th>Holm 補正</th></tr></thead><tbody>
          ${row('ストレート', m.straight)}${row('ボックス', m.box)}${m.columns.map((c) => row(`${c.column}の位`, c)).join('')}</tbody></table>
          <table class="list"><thead><tr><th>理論配当</th><th>枚数</th><th>購入額</th><th>理論払戻額</th><th>ランダム期待</th></tr></thead><tbody>
          ${money('ストレート', m.money.straight)}${money('ボックス', m.money.box)}</tbody></table>
          <table class="list real-money"><thead><tr><th>実際の配当</th>${r.realMoneyTable.header.slice(2).map((h) => `<th>${escape(h)}</th>`).join('')}</tr></thead><tbody>
          ${r.realMoneyTable.rows.slice(2 * i, 2 * i + 2).map((cells) => `<tr>${cells.slice(1).map((c) => `<td>${escape(c)}</td>`).join('')}</tr>`).join('')}</tbody></table></div></div>`)
        .join('') +
        `<p class="status">期待数・期待率: 同じ候補で、当選数字が無作為なら期待される的中数と率。${escape(r.pValueNote)}
${escape(r.chartNote)}
理論配当: 毎回すべての組み合わせを1枚200円で買ったときの試算で、実際の配当とは異なります。\n${escape(r.realMoneyNote)}。${live ? '\n実績: 抽選の前に保存された予想だけが正直な検証です。' : ''}</p>`;
      r.charts.forEach((c, i) => {
        if (c.targets.length < 2) return;
        const box = $(`#record-chart-${i}`);
        charts.push(new uPlot({
          width: Math.max(260, box.clientWidth),
          height: 180,
          title: 'ボックスの的中 − 偶然の期待（上の縁: 証拠の強さが 20 に届く的中）',
          scales: { x: { time: false } },
          axes: [{ space: 60, values: (u, splits) => splits.map((v) => String(v)) }, { size: 44 }],
          series: [
            { label: '抽選回数' },
            { label: '的中 − 期待', stroke: '#1f4e79', width: 2, points: { show: false } },
            { label: '下限', stroke: '#888', dash: [6, 4], points: { show: false } },
            { label: '上限', stroke: '#888', dash: [6, 4], points: { show: false } },
          ],
        }, [c.targets, c.excess, c.low, c.high], box));
      });
    };
    $('#cmdcancel').onclick = () => cancelWork();
  },

  async tickets() {
    main.innerHTML = `<section class="card">
      <h2>購入記録</h2>
      <form id="ticket-form">
        <div class="fields">
          <label for="tgame">ゲーム</label><select id="tgame"><option value="n3">ナンバーズ３</option><option value="n4">ナンバーズ４</option></select>
          <label for="tkind">種類</label><select id="tkind"><option value="straight">ストレート</option><option value="box">ボックス</option><option value="set">セット</option><option value="mini">ミニ</option></select>
          <label for="tnumber">数字</label><input id="tnumber" inputmode="numeric" autocomplete="off" maxlength="8">
          <label for="tunits">口数</label><input id="tunits" inputmode="numeric" autocomplete="off" value="1" maxlength="4">
          <label for="tfrom">最初の回</label><input id="tfrom" inputmode="numeric" autocomplete="off" maxlength="8">
          <label for="tdraws">継続回数</label><input id="tdraws" inputmode="numeric" autocomplete="off" value="1" maxlength="4">
          <label for="tnote">メモ</label><input id="tnote" autocomplete="off">
        </div>
        <p class="status" id="tcost"></p>
        <div class="row"><button type="submit" class="action" id="cmdadd">追加</button>
        <button type="button" class="plain" id="cmdremove">選んだ券を削除</button></div>
      </form>
    </section>
    <section class="card">
      <h2>収支</h2>
      <pre class="status" id="balance-summary"></pre>
      <div class="table-wrap" id="ticket-list"></div>
      <h3>年ごと</h3><div class="table-wrap" id="balance-years"></div>
      <h3>月ごと</h3><div class="table-wrap" id="balance-months"></div>
    </section>
    <section class="card">
      <details id="payout-entry"><summary>配当の入力</summary>
        <form id="payout-form">
          <div class="fields">
            <label for="pdraw">抽選回数</label><input id="pdraw" inputmode="numeric" autocomplete="off" maxlength="8">
            <label for="pdate">抽選日</label><input id="pdate" autocomplete="off" placeholder="YYYY-MM-DD" maxlength="10">
            <span id="pboxes" class="fields-inline"></span>
          </div>
          <p class="status">1口200円あたりの当せん金額（円）。分からない欄は空にします。</p>
          <div class="row"><button type="submit" class="action" id="cmdpayout">保存</button></div>
        </form>
      </details>
    </section>`;
    const next = await call('nextDrawing');
    if (!next.failure) $('#tfrom').value = String(next.draw);
    const fields = () => ({
      game: $('#tgame').value,
      kind: $('#tkind').value,
      number: $('#tnumber').value,
      units: $('#tunits').value,
      from: $('#tfrom').value,
      draws: $('#tdraws').value,
      note: $('#tnote').value,
    });
    const table = (t, pick) => `<table class="list"><thead><tr>${pick ? '<th></th>' : ''}${t.header.map((h) => `<th>${escape(h)}</th>`).join('')}</tr></thead><tbody>
      ${t.rows.map((cells, i) => `<tr>${pick ? `<td><input type="checkbox" class="pick" value="${t.ticketIds[i]}" aria-label="券 ${t.ticketIds[i]} を選ぶ"></td>` : ''}${cells.map((c) => `<td>${escape(c)}</td>`).join('')}</tr>`).join('')}</tbody></table>`;
    const reload = async () => {
      const r = await call('tickets');
      if (r.failure) showNotice(r.failure);
      $('#balance-summary').textContent = r.summary.join('\n');
      $('#ticket-list').innerHTML = r.table.rows.length ? table(r.table, true) : '<p class="status">まだ券がありません。</p>';
      // The tables by year and month only once a ticket has been drawn.
      for (const [id, t] of [['#balance-years', r.years], ['#balance-months', r.months]]) {
        $(id).innerHTML = t.rows.length ? table(t, false) : '';
        $(id).previousElementSibling.hidden = !t.rows.length;
      }
    };
    for (const id of ['tgame', 'tkind', 'tnumber', 'tunits', 'tfrom', 'tdraws']) {
      $(`#${id}`).oninput = async () => {
        const cost = await call('ticketCost', fields());
        $('#tcost').textContent = cost ? `金額: ${cost}` : '';
      };
    }
    $('#ticket-form').onsubmit = async (event) => {
      event.preventDefault();
      clearNotice();
      const r = await call('addTicket', fields());
      if (!r.stored) {
        showNotice(r.notice);
        return;
      }
      $('#tnumber').value = '';
      $('#tnote').value = '';
      $('#tcost').textContent = '';
      showNotice({ text: '券を登録しました。' }, true);
      await reload();
    };
    // 配当の入力, as the desktop's: the latest drawing's date and payouts to start from.
    const fillPayouts = async () => {
      const entry = await call('factsEntry', $('#pdraw').value);
      $('#pdate').value = entry.date;
      $('#pboxes').innerHTML = entry.captions
        .map((c, i) => `<label for="ppay${i}">${escape(c)}</label><input id="ppay${i}" inputmode="numeric" autocomplete="off" maxlength="12" value="${escape(entry.payouts[i])}">`)
        .join('');
    };
    if (!next.failure && next.draw > 1) $('#pdraw').value = String(next.draw - 1);
    await fillPayouts();
    $('#pdraw').onchange = fillPayouts;
    $('#payout-form').onsubmit = async (event) => {
      event.preventDefault();
      clearNotice();
      const payouts = [...$('#pboxes').querySelectorAll('input')].map((i) => i.value);
      const r = await call('enterFacts', $('#pdraw').value, $('#pdate').value, payouts);
      if (r.notice) showNotice(r.notice, r.saved);
      if (r.saved) await reload();
    };
    $('#cmdremove').onclick = async () => {
      clearNotice();
      const ids = [...new Set([...main.querySelectorAll('.pick:checked')].map((c) => Number(c.value)))];
      if (!ids.length) {
        showNotice({ text: '削除する券を一覧で選んで下さい。' });
        return;
      }
      if (!window.confirm(`選んだ ${ids.length} 枚の券を削除します。よろしいですか？`)) return;
      const r = await call('removeTickets', ids);
      if (r.notice) showNotice(r.notice);
      else showNotice({ text: `${r.removed}枚を削除しました。` }, true);
      await reload();
    };
    await reload();
  },

  async help() {
    main.innerHTML = `<section class="card help"><h2>ヘルプ</h2><iframe src="help.html" title="Tevora ヘルプ"></iframe></section>`;
  },
};

async function open(name) {
  clearNotice();
  for (const b of document.querySelectorAll('.tabs button')) {
    if (b.dataset.view === name) b.setAttribute('aria-current', 'page');
    else b.removeAttribute('aria-current');
  }
  document.body.dataset.view = name;
  // Set once the screen is filled and answers its controls; tests wait for it.
  delete document.body.dataset.ready;
  await views[name]();
  document.body.dataset.ready = name;
}

for (const b of document.querySelectorAll('.tabs button')) {
  b.onclick = () => open(b.dataset.view);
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
  status = await call('status');
  $('#version').textContent = `Web 版 ${status.version}`;
  await open('home');
}

start();
