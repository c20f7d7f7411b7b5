// The page in Debian's headless chromium: the same bytes as the command line, each screen at a
// phone and a desktop size, the keyboard alone, offline use, and storage that survives a killed
// tab and two tabs writing at once.
import assert from 'node:assert/strict';
import { cpSync, existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { after, before, test } from 'node:test';
import { DATA_FILES } from '../src/core.js';
import { DESKTOP, PHONE, go, openPage, runRecordUnfolded, startSite, storedHashes, workerOp } from './browser.mjs';
import { HISTORY_CSV, PAYOUTS_CSV, compareStep, nativeHashes, root, runCli, sha256, siteDir, steps, writeCp932Files } from './scenario.mjs';

const shots = process.env.TEVORA_WEB_SHOTS ?? path.join(root, 'build/web-shots');
let site;

before(async () => {
  site = await startSite();
  mkdirSync(shots, { recursive: true });
});
after(async () => site?.close());

function nativeFolder() {
  return mkdtempSync(path.join(tmpdir(), 'tevora-web-'));
}

function nativeRegister(folder, drawNo, n3, n4) {
  const csv = path.join(folder, 'one.csv');
  writeFileSync(csv, `draw,n3,n4\n${drawNo},${n3},${n4}\n`);
  const r = runCli(folder, ['import', csv]);
  rmSync(csv);
  assert.equal(r.code, 0, r.err);
}

// The page's worker imports the bundled copy of the history, the same file the native side reads.
async function importBundled(page) {
  return page.evaluate(async () => {
    const bytes = new Uint8Array(await (await fetch('numbers-history.csv')).arrayBuffer());
    const w = new Worker('worker.js');
    const reply = await new Promise((resolve) => {
      w.onmessage = ({ data }) => resolve(data);
      w.postMessage({ id: 0, op: 'importCsv', args: [[{ name: 'numbers-history.csv', bytes }], false] });
    });
    w.terminate();
    return reply.result;
  });
}

function ownRequestsOnly(page, origin = site.origin) {
  const foreign = page.requests.filter((u) => !u.startsWith(`${origin}/`) && !u.startsWith('blob:'));
  assert.deepEqual(foreign, [], 'the page asked for something beyond its own files');
}

test('the page stores the command line\'s bytes and shows its labels', async () => {
  const context = await site.browser.createBrowserContext();
  const folder = nativeFolder();
  try {
    const page = await openPage(site, context);
    const api = {
      op: async (name, ...args) => (name === 'importCsv' ? importBundled(page) : workerOp(page, name, ...args)),
      hashes: () => storedHashes(page),
    };
    for (const step of steps) await compareStep(folder, step, api);
    assert.deepEqual(page.errors, []);
    ownRequestsOnly(page);
  } finally {
    rmSync(folder, { recursive: true, force: true });
    await context.close();
  }
});

test('first start, 連続予想 and a registration by keyboard at phone size, kept over a reload', async () => {
  const context = await site.browser.createBrowserContext();
  const folder = nativeFolder();
  try {
    const page = await openPage(site, context, PHONE);
    await page.screenshot({ path: path.join(shots, 'first-start-phone.png') });
    await page.focus('#import-bundled');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('#notice').textContent.includes('付属の履歴を取り込みました。'));
    await page.waitForSelector('body[data-ready="home"] #cmdstart');

    await page.focus('#txtkai');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('#status').textContent.includes('保存しました'));
    runCli(folder, ['import', HISTORY_CSV]);
    runCli(folder, ['import', PAYOUTS_CSV]);
    // The next drawing's date beside its number, as next gives it.
    const next = JSON.parse(runCli(folder, ['next', '--json']).out);
    assert.match(await page.$eval('#draw-date', (p) => p.textContent), new RegExp(`^${next.date.replaceAll('-', '/')}\\(.\\) 予定$`));
    const expected = JSON.parse(runCli(folder, ['predict', '--json']).out);
    const labels = await page.$$eval('.label', (ps) => ps.map((p) => [Number(p.dataset.label), p.textContent]));
    assert.equal(labels.length, 12);
    for (const [i, text] of labels) assert.equal(text, expected.labels[i], `lbly(${i})`);
    assert.deepEqual(await storedHashes(page), nativeHashes(folder));

    // 履歴 shows each drawing with its date, as the export has them.
    await go(page, 'history');
    await page.waitForSelector('body[data-ready="history"] #rows tr');
    const exported = path.join(folder, 'out.csv');
    runCli(folder, ['export', exported, '--encoding', 'utf-8']);
    const [draw, date, n3, n4] = readFileSync(exported, 'utf8').trim().split('\n').pop().split(',');
    rmSync(exported);
    assert.deepEqual(await page.$$eval('#rows tr:first-child td', (tds) => tds.map((td) => td.textContent)),
      [`第${draw}回`, date.replaceAll('-', '/'), n3, n4]);

    await page.focus('nav button[data-view="register"]');
    await page.keyboard.press('Enter');
    await page.waitForSelector('body[data-ready="register"]');
    assert.equal(await page.$eval('#txtkai', (i) => i.value), '7105');
    await page.waitForFunction((d) => document.querySelector('#reg-date').textContent === d, {}, `${date.replaceAll('-', '/')}(${'日月火水木金土'[new Date(`${date}T00:00:00Z`).getUTCDay()]})`);
    for (const [box, text] of [['#txtkai', '7106'], ['#txtn3', '123'], ['#txtn4', '4567']]) {
      await page.click(box, { clickCount: 3 });
      await page.keyboard.type(text);
    }
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('#status').textContent.includes('保存しました'));
    assert.match(await page.$eval('#notice', (n) => n.textContent), /当選数字を登録しました。/);
    nativeRegister(folder, 7106, '123', '4567');
    assert.deepEqual(await storedHashes(page), nativeHashes(folder));

    await page.reload();
    await page.waitForSelector('body[data-ready="home"]');
    assert.equal(await page.$eval('#txtkai', (i) => i.value), '7107');
    await go(page, 'register');
    await page.waitForSelector('body[data-ready="register"]');
    assert.deepEqual(await page.$$eval('#txtkai, #txtn3, #txtn4', (is) => is.map((i) => i.value)), ['7106', '123', '4567']);

    // A full-width entry is refused with the registration's message and its box marked.
    await page.click('#txtn3', { clickCount: 3 });
    await page.keyboard.type('１２３');
    await page.click('#cmdok');
    await page.waitForSelector('#txtn3.red');
    assert.match(await page.$eval('#notice', (n) => n.textContent), /注意ナンバーズ３の当選数字が正しくありません。[\s\S]*全角/);
    assert.deepEqual(await storedHashes(page), nativeHashes(folder));
    assert.deepEqual(page.errors, []);
    ownRequestsOnly(page);
  } finally {
    rmSync(folder, { recursive: true, force: true });
    await context.close();
  }
});

// 統計 opens on the N4 tally of the last 30 drawings; a range typed and Ｎ３集計 pressed by
// keyboard show the cells stats gives, and a refused range keeps them with the window's words.
async function selectAll(page) {
  await page.keyboard.down('Control');
  await page.keyboard.press('a');
  await page.keyboard.up('Control');
}

async function statsByKeyboard(page) {
  const folder = nativeFolder();
  try {
    runCli(folder, ['import', HISTORY_CSV]);
    const cells = () => page.$$eval('#stats-digits tbody tr', (trs) => trs.map((tr) => [...tr.querySelectorAll('td')].map((td) => td.textContent)));
    const opening = JSON.parse(runCli(folder, ['stats', '--game', 'n4', '--from', '7076', '--to', '7105', '--json']).out);
    assert.deepEqual([await page.$eval('#txtkai0', (i) => i.value), await page.$eval('#txtkai1', (i) => i.value)], ['7076', '7105']);
    assert.deepEqual((await cells()).slice(0, 4).map((row) => row.map(Number)), opening.digitCounts);
    await page.focus('#txtkai0');
    await selectAll(page);
    await page.keyboard.type('7006');
    for (const id of ['txtkai1', 'cmdn4', 'cmdn3']) {
      await page.keyboard.press('Tab');
      assert.equal(await page.evaluate(() => document.activeElement.id), id);
    }
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('#stats-heading').textContent.startsWith('ﾅﾝﾊﾞｰｽﾞ３  第7006回'));
    const n3 = JSON.parse(runCli(folder, ['stats', '--game', 'n3', '--from', '7006', '--to', '7105', '--json']).out);
    const shown = await cells();
    assert.deepEqual(shown[0], Array(10).fill('*'));
    assert.deepEqual(shown.slice(1, 4).map((row) => row.map(Number)), n3.digitCounts);
    assert.deepEqual(shown[4].map(Number), n3.totals);
    const kinds = await page.$$eval('#stats-kinds tbody tr', (trs) => trs.map((tr) => [...tr.querySelectorAll('td')].slice(1).map((td) => Number(td.textContent))));
    assert.deepEqual(kinds.slice(0, 4), n3.oddEvenChanges[0].map((_, k) => n3.oddEvenChanges.map((column) => column[k])));
    assert.deepEqual(kinds.slice(4), n3.smallLargeChanges[0].map((_, k) => n3.smallLargeChanges.map((column) => column[k])));
    // Enter in a box tallies again; past the last drawing it is refused and the cells stay.
    await page.focus('#txtkai1');
    await selectAll(page);
    await page.keyboard.type('9000');
    await page.keyboard.press('Enter');
    const refusal = runCli(folder, ['stats', '--game', 'n3', '--from', '7006', '--to', '9000']);
    assert.equal(refusal.code, 2);
    await page.waitForFunction((text) => document.querySelector('#notice').textContent.includes(text), {}, refusal.err.trim());
    assert.deepEqual(await cells(), shown);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
}

test('every screen at phone and desktop size, nothing wider than the screen', async () => {
  // By the clock of 2027-01-03, when drawings are due: まとめて登録 has its rows to show.
  const own = await startSite(siteDir, Date.UTC(2027, 0, 3, 3, 0, 0));
  const context = await own.browser.createBrowserContext();
  try {
    const page = await openPage(own, context, PHONE);
    await page.click('#import-bundled');
    await page.waitForSelector('body[data-ready="home"] #cmdstart');
    // A stored prediction for the last drawing, for 履歴 to show with its hits.
    assert.equal((await workerOp(page, 'predict', 7105)).stored, true);
    for (const [size, viewport] of [['phone', PHONE], ['desktop', DESKTOP]]) {
      await page.setViewport(viewport);
      for (const view of ['home', 'register', 'history', 'stats', 'analysis', 'record', 'tickets', 'plan', 'data', 'help']) {
        await go(page, view);
        await page.waitForSelector(`body[data-ready="${view}"]`);
        if (view === 'history') {
          await page.click('button[data-draw="7105"]');
          await page.waitForSelector('#detail .frames');
        }
        if (view === 'stats' && size === 'phone') await statsByKeyboard(page);
        if (view === 'register') {
          await page.click('#cmdcatchup');
          await page.waitForSelector('#batch-rows tbody tr');
          const wideRows = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
          assert.ok(wideRows <= 0, `まとめて登録 at ${size} is ${wideRows}px wider than the screen`);
          await page.screenshot({ path: path.join(shots, `register-catch-up-${size}.png`) });
          await page.click('#cmdback');
          await page.waitForSelector('body[data-ready="register"] #cmdcatchup');
        }
        if (view === 'data') {
          await page.click('#check');
          await page.waitForFunction(() => document.querySelector('#check-lines').textContent.length > 0);
        }
        if (view === 'record') {
          await page.click('#cmdrecord');
          await page.waitForSelector('#record-body .uplot');
          // Money at the real payouts of the bundled history, two rows (straight, box) per method.
          const real = await page.$$eval('.real-money tbody tr', (trs) => trs.map((tr) => [...tr.cells].map((c) => c.textContent)));
          assert.equal(real.length, 8);
          for (const cells of real) assert.match(cells[3], /^[\d,]+円$/);
          assert.ok(real.some((cells) => cells[3] !== '0円'), 'no real payout in the record');
        }
        const wide = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
        assert.ok(wide <= 0, `${view} at ${size} is ${wide}px wider than the screen`);
        await page.screenshot({ path: path.join(shots, `${view}-${size}.png`), fullPage: view === 'home' });
      }
    }
    // The narrowest phone: each chart, its title too, within its box, which would cut it off.
    await page.setViewport({ ...PHONE, width: 320 });
    for (const view of ['analysis', 'record']) {
      await go(page, view);
      await page.waitForSelector(`body[data-ready="${view}"]`);
      if (view === 'record') await runRecordUnfolded(page);
      await page.waitForSelector('.chart .uplot');
      const cut = await page.$$eval('.chart', (boxes) => boxes.filter((b) => b.offsetParent).map((b) => {
        const u = /** @type {HTMLElement} */ (b.querySelector('.uplot'));
        const title = /** @type {HTMLElement} */ (b.querySelector('.u-title'));
        return [b.id, u.offsetWidth - b.clientWidth, title ? title.scrollWidth - title.clientWidth : 0];
      }).filter(([, chart, title]) => chart > 0 || title > 0));
      assert.deepEqual(cut, [], `${view} at 320px`);
    }
    await page.screenshot({ path: path.join(shots, 'record-320.png') });
    assert.deepEqual(page.errors, []);
    ownRequestsOnly(page, own.origin);
  } finally {
    await context.close();
    await own.close();
  }
});

test('the drawings due and a catch-up of three drawings by keyboard, by the clock of 2027-01-03', async () => {
  const own = await startSite(siteDir, Date.UTC(2027, 0, 3, 3, 0, 0));
  const context = await own.browser.createBrowserContext();
  try {
    const page = await openPage(own, context, PHONE);
    await page.focus('#import-bundled');
    await page.keyboard.press('Enter');
    await page.waitForSelector('body[data-ready="home"] #cmdstart');
    assert.equal(await page.$eval('#draw-due', (p) => p.textContent),
      '第7106回〜第7147回（42回、2026-11-03〜2026-12-30）は抽せん済みで、当選数字が未登録です。');
    const next = await workerOp(page, 'nextDrawing');
    assert.deepEqual([next.draw, next.date, next.due], [7148, '2027-01-04', { from: 7106, to: 7147, count: 42 }]);

    await page.click('nav button[data-view="register"]');
    await page.waitForSelector('body[data-ready="register"]');
    assert.equal(await page.$eval('#txtkai', (i) => i.value), '7106');
    await page.screenshot({ path: path.join(shots, 'register-due-phone.png') });
    await page.focus('#cmdcatchup');
    await page.keyboard.press('Enter');
    await page.waitForSelector('#batch-rows tbody tr');
    assert.equal(await page.$$eval('#batch-rows tbody tr', (rs) => rs.length), 42);
    assert.equal(await page.evaluate(() => document.activeElement?.id), 'txtn3-0');
    for (const [n3, n4] of [['123', '4567'], ['089', '0012'], ['555', '6666']]) {
      await page.keyboard.type(n3);
      await page.keyboard.press('Enter');
      await page.keyboard.type(n4);
      await page.keyboard.press('Enter');
    }
    await page.waitForFunction(() => document.querySelector('#check-2').textContent === 'OK');
    await page.screenshot({ path: path.join(shots, 'catch-up-phone.png') });
    const wide = await page.evaluate(() => document.documentElement.scrollWidth - window.innerWidth);
    assert.ok(wide <= 0, `まとめて登録 is ${wide}px wider than the phone`);
    await page.click('#cmdbatch');
    await page.waitForFunction(() => document.querySelector('#notice').textContent.includes('の当選数字を登録しました。'));
    await page.waitForSelector('body[data-ready="register"]');
    assert.match(await page.$eval('#notice', (n) => n.textContent), /第7106回〜第7108回（3回）の当選数字を登録しました。/);
    assert.equal(await page.$eval('#txtkai', (i) => i.value), '7109');
    assert.deepEqual((await workerOp(page, 'nextDrawing')).due, { from: 7109, to: 7147, count: 39 });

    // Pasted result text fills the rows it names and names the line it cannot read.
    await page.click('#cmdcatchup');
    await page.waitForSelector('#batch-rows tbody tr');
    await page.$eval('#txtpaste', (t) => {
      t.value = 'ナンバーズ3\t回別\tナンバーズ4\n111\t第7109回\t2222\n333\t第7110回\t44\n';
    });
    await page.click('#cmdpaste');
    await page.waitForFunction(() => document.querySelector('#batch-pasted').textContent !== '');
    assert.equal(await page.$eval('#batch-pasted', (p) => p.textContent),
      '1 回分を読み取りました。\n3行目: 「333 第7110回 44」を読めません。ナンバーズ４の当選数字「44」が4桁の数字ではありません。先頭の0が落ちていないか確かめて下さい。');
    assert.deepEqual(await page.$$eval('#txtn3-0, #txtn4-0, #txtn3-1', (is) => is.map((i) => i.value)), ['111', '2222', '']);
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
    await own.close();
  }
});

test('購入記録 by keyboard: a ticket added, its win and balance shown, and removed, as the command line keeps them', async () => {
  const context = await site.browser.createBrowserContext();
  const folder = nativeFolder();
  try {
    const page = await openPage(site, context, PHONE);
    await page.click('#import-bundled');
    await page.waitForSelector('body[data-ready="home"] #cmdstart');
    runCli(folder, ['import', HISTORY_CSV]);
    runCli(folder, ['import', PAYOUTS_CSV]);
    // On a phone 購入記録 is behind その他.
    await page.focus('#more-toggle');
    await page.keyboard.press('Enter');
    await page.focus('nav button[data-view="tickets"]');
    await page.keyboard.press('Enter');
    await page.waitForSelector('body[data-ready="tickets"]');
    // The first drawing offered is the next one; a straight of drawing 7105's number wins.
    assert.equal(await page.$eval('#tfrom', (i) => i.value), '7106');
    await page.focus('#tnumber');
    await page.keyboard.type('110');
    await page.click('#tunits', { clickCount: 3 });
    await page.keyboard.type('2');
    await page.click('#tfrom', { clickCount: 3 });
    await page.keyboard.type('7105');
    await page.waitForFunction(() => document.querySelector('#tcost').textContent === '金額: 2口 × 1回 = 400円');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('#notice').textContent.includes('券を登録しました。'));
    await page.waitForSelector('#ticket-list tbody tr');
    assert.equal(runCli(folder, ['tickets', 'add', '--game', 'n3', '--number', '110', '--kind', 'straight', '--units', '2', '--from', '7105']).code, 0);
    assert.deepEqual(await storedHashes(page), nativeHashes(folder));
    const row = await page.$eval('#ticket-list tbody tr', (tr) => tr.textContent);
    assert.match(row, /110/);
    assert.match(row, /ストレート/);
    // Its win, in yen as balance gives it.
    const { won } = JSON.parse(runCli(folder, ['balance', '--json']).out);
    assert.ok(won > 0);
    assert.ok(row.includes(`当せん${won.toLocaleString('en-US')}円`), row);
    assert.match(await page.$eval('#balance-summary', (p) => p.textContent), /円/);

    // A box of three equal digits is refused with the command line's words.
    await page.select('#tkind', 'box');
    await page.click('#tnumber', { clickCount: 3 });
    await page.keyboard.type('777');
    await page.click('#cmdadd');
    const refused = runCli(folder, ['tickets', 'add', '--game', 'n3', '--number', '777', '--kind', 'box', '--from', '7105']);
    await page.waitForFunction((text) => document.querySelector('#notice').textContent.includes(text), {}, refused.err.trim());
    assert.deepEqual(await storedHashes(page), nativeHashes(folder));

    await page.focus('#ticket-list .pick');
    await page.keyboard.press('Space');
    await page.click('#cmdremove');
    await page.waitForFunction(() => document.querySelector('#notice').textContent.includes('1枚を削除しました。'));
    assert.equal(runCli(folder, ['tickets', 'remove', '1']).code, 0);
    assert.deepEqual(await storedHashes(page), nativeHashes(folder));

    // 配当の入力 starts from the latest drawing with its date, and keeps what is typed.
    await page.click('#payout-entry summary');
    assert.equal(await page.$eval('#pdraw', (i) => i.value), '7105');
    assert.equal(await page.$eval('#pdate', (i) => i.value), '2026-11-02');
    await page.focus('#ppay0');
    await page.keyboard.type('90000');
    await page.keyboard.press('Enter');
    await page.waitForFunction(() => document.querySelector('#notice').textContent.includes('第7105回の抽選日・配当を保存しました。'));
    assert.equal((await workerOp(page, 'factsEntry', '7105')).payouts[0], '90000');
    assert.deepEqual(page.errors, []);
    ownRequestsOnly(page);
  } finally {
    rmSync(folder, { recursive: true, force: true });
    await context.close();
  }
});

test('買い目の計画 at phone size: the command line\'s plan, sorted by modelled payout, into 購入記録 in one step', async () => {
  const context = await site.browser.createBrowserContext();
  const folder = nativeFolder();
  try {
    const page = await openPage(site, context, PHONE);
    await page.click('#import-bundled');
    await page.waitForSelector('body[data-ready="home"] #cmdstart');
    runCli(folder, ['import', HISTORY_CSV]);
    runCli(folder, ['import', PAYOUTS_CSV]);
    // The candidates show on opening and their modelled payouts join them before any press.
    await page.waitForSelector('.frames details.payouts');
    const previewed = await page.$$eval('.frames details.payouts p', (ps) => ps.map((p) => p.textContent));
    // 次回予想 gives each candidate its modelled payout, folded under its label.
    await page.click('#cmdstart');
    await page.waitForFunction(() => document.querySelector('#status').textContent.includes('保存しました'));
    const lines = await page.$$eval('.frames details.payouts p', (ps) => ps.map((p) => p.textContent));
    assert.deepEqual(lines, previewed);
    assert.ok(lines.some((l) => /^\d{4} 当せんしたときの配当の見込み：平均の \d\.\d\d 倍（\d\.\d\d〜\d\.\d\d）$/.test(l)), lines.join('\n'));
    assert.ok(lines.includes('当せんの確率：ストレートで1/10000、どの数字でも同じ'));
    await page.click('.frames details.payouts summary');
    await page.screenshot({ path: path.join(shots, 'home-payouts-phone.png'), fullPage: true });
    await go(page, 'plan');
    await page.waitForSelector('body[data-ready="plan"]');
    await page.select('#plangame', 'n4');
    await page.focus('#plannumbers');
    await page.keyboard.type('1225,7986,0214');
    await page.keyboard.press('Enter');
    await page.waitForSelector('body[data-planned="3"]');
    await page.click('#planpayout');
    const native = JSON.parse(runCli(folder, ['plan', '--game', 'n4', '--numbers', '1225,7986,0214', '--by-payout', '--json']).out);
    await page.waitForFunction((first) => document.querySelector('#plan-table tbody td')?.textContent === first, {}, native.numbers[0].number);
    assert.equal(await page.$eval('#plan-summary', (p) => p.textContent), native.summary);
    await page.screenshot({ path: path.join(shots, 'plan-phone.png'), fullPage: true });
    await page.click('#cmdplanadd');
    await page.waitForFunction(() => document.querySelector('#notice').textContent.includes('3枚を購入記録に追加しました。'));
    for (const line of native.numbers) {
      assert.equal(runCli(folder, ['tickets', 'add', '--game', 'n4', '--number', line.number, '--kind', 'straight', '--from', '7106']).code, 0);
    }
    assert.equal((await storedHashes(page))['TEVTICKET.txt'], nativeHashes(folder)['TEVTICKET.txt']);
    // Filters plan again as they change; one that lets too many through says so.
    await page.click('#plan-filters summary');
    await page.click('#cmdfilter');
    await page.waitForFunction(() => document.querySelector('#notice').textContent.includes('絞って下さい'));
    await page.type('#plancol1', '9');
    await page.type('#plancol2', '9');
    await page.waitForSelector('body[data-planned="100"]');
    assert.deepEqual(page.errors, []);
    ownRequestsOnly(page);
  } finally {
    rmSync(folder, { recursive: true, force: true });
    await context.close();
  }
});

test('after the first visit the page works without a network', async () => {
  const context = await site.browser.createBrowserContext();
  try {
    const page = await openPage(site, context, PHONE);
    await page.evaluate(async () => {
      await navigator.serviceWorker.ready;
    });
    await page.click('#import-bundled');
    await page.waitForSelector('body[data-ready="home"] #cmdstart');
    await page.setOfflineMode(true);
    await page.reload();
    await page.waitForSelector('body[data-ready="home"]');
    await page.click('#cmdstart');
    await page.waitForFunction(() => document.querySelector('#status').textContent.includes('保存しました'));
    await go(page, 'help');
    await page.waitForSelector('body[data-ready="help"]');
    const helpTitle = await page.$eval('iframe', (f) => new Promise((resolve) => {
      const done = () => resolve(f.contentDocument?.title ?? '');
      if (f.contentDocument?.readyState === 'complete' && f.contentDocument.title) done();
      else f.onload = done;
    }));
    assert.equal(helpTitle, 'Tevora ヘルプ');
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

test('a killed tab loses nothing it reported stored, and two tabs writing at once mix nothing', async () => {
  const context = await site.browser.createBrowserContext();
  const folder = nativeFolder();
  try {
    const first = await openPage(site, context);
    await importBundled(first);
    const registered = await workerOp(first, 'registerEntry', '7106', '123', '4567', false);
    assert.equal(registered.stored, true);
    // The tab's renderer dies, as a killed tab's does; the crash never answers its command.
    const session = await first.createCDPSession();
    const crashed = new Promise((resolve) => first.once('error', resolve));
    session.send('Page.crash').catch(() => {});
    await crashed;
    runCli(folder, ['import', HISTORY_CSV]);
    nativeRegister(folder, 7106, '123', '4567');

    const a = await openPage(site, context);
    const b = await openPage(site, context);
    assert.deepEqual(await storedHashes(a), nativeHashes(folder));
    const [predicted, second] = await Promise.all([
      workerOp(a, 'predict', 7000),
      workerOp(b, 'registerEntry', '7107', '234', '5678', false),
    ]);
    assert.equal(predicted.stored, true);
    assert.equal(second.stored, true, second.notice?.text);
    runCli(folder, ['predict', '--target', '7000']);
    nativeRegister(folder, 7107, '234', '5678');
    assert.deepEqual(await storedHashes(a), nativeHashes(folder));
    await b.reload();
    await b.waitForSelector('body[data-ready="home"]');
    assert.equal(await b.$eval('#txtkai', (i) => i.value), '7108');
  } finally {
    rmSync(folder, { recursive: true, force: true });
    await context.close();
  }
});

test('a worker keeps the files between operations and still sees each later write: another tab\'s, and an earlier build\'s', async () => {
  const context = await site.browser.createBrowserContext();
  const folder = nativeFolder();
  const nextOf = async (page) => {
    const { failure, dateText, dueText, clockText, ...figures } = await workerOp(page, 'nextDrawing');
    return figures;
  };
  const nativeNext = () => JSON.parse(runCli(folder, ['next', '--json']).out);
  try {
    const a = await openPage(site, context);
    const b = await openPage(site, context);
    await importBundled(a);
    runCli(folder, ['import', HISTORY_CSV]);
    assert.deepEqual(await nextOf(a), nativeNext());
    assert.equal((await workerOp(b, 'registerEntry', '7106', '123', '4567', false)).stored, true);
    nativeRegister(folder, 7106, '123', '4567');
    assert.deepEqual(await nextOf(a), nativeNext());

    // A tab still on the build before this one stores Uint8Arrays, deletes a missing file, and
    // leaves the token of the last write as it was.
    nativeRegister(folder, 7107, '234', '5678');
    const files = Object.fromEntries(DATA_FILES.map((name) => {
      const file = path.join(folder, name);
      return [name, existsSync(file) ? readFileSync(file).toString('base64') : null];
    }));
    await a.evaluate(async (files) => {
      const db = await new Promise((resolve, reject) => {
        const r = indexedDB.open('tevora', 1);
        r.onsuccess = () => resolve(r.result);
        r.onerror = () => reject(r.error);
      });
      const tx = db.transaction('files', 'readwrite');
      for (const [name, text] of Object.entries(files)) {
        if (text) tx.objectStore('files').put(Uint8Array.from(atob(text), (c) => c.charCodeAt(0)), name);
        else tx.objectStore('files').delete(name);
      }
      await new Promise((resolve, reject) => {
        tx.oncomplete = resolve;
        tx.onerror = () => reject(tx.error);
      });
      db.close();
    }, files);
    assert.deepEqual(await nextOf(a), nativeNext());
    // A write after them keeps both registrations.
    assert.equal((await workerOp(a, 'predict', 7000)).stored, true);
    runCli(folder, ['predict', '--target', '7000']);
    assert.deepEqual(await storedHashes(b), nativeHashes(folder));
  } finally {
    rmSync(folder, { recursive: true, force: true });
    await context.close();
  }
});

test('a long backtest runs in the worker, the page answers meanwhile, and 中止 stops it', async () => {
  const context = await site.browser.createBrowserContext();
  try {
    const page = await openPage(site, context, PHONE);
    await page.click('#import-bundled');
    await page.waitForSelector('body[data-ready="home"] #cmdstart');
    await go(page, 'record');
    await page.waitForSelector('body[data-ready="record"]');
    // Every drawing: long enough that the clicks below come well before it ends.
    await page.$eval('#from', (i) => { i.value = '14'; });
    await page.click('#cmdrecord');
    await page.waitForSelector('#cmdcancel:not([hidden])');
    // The page's own thread is free: it answers at once.
    assert.equal(await page.evaluate(() => document.querySelector('#record-status').textContent), '計算中…（中止できます）');
    // The worker tells how far it has come while it computes.
    await page.waitForFunction(() => document.querySelector('#prgrun').value > 0);
    await page.click('#cmdcancel');
    await page.waitForFunction(() => document.querySelector('#record-status').textContent === '中止しました。');
    // Leaving 成績 while it computes stops the run, and nothing of 成績 is touched after.
    await page.click('#cmdrecord');
    await page.waitForSelector('#cmdcancel:not([hidden])');
    await go(page, 'history');
    await page.waitForSelector('body[data-ready="history"] #rows tr');
    // A new worker takes the lock the old one held: 連続予想 runs and stores.
    await go(page, 'home');
    await page.waitForSelector('body[data-ready="home"]');
    await page.click('#cmdstart');
    await page.waitForFunction(() => document.querySelector('#status').textContent.includes('保存しました'));
    assert.deepEqual(page.errors, []);
  } finally {
    await context.close();
  }
});

test('the data files go out and come in byte for byte, as the desktop keeps them', async () => {
  const folder = nativeFolder();
  const downloads = mkdtempSync(path.join(tmpdir(), 'tevora-downloads-'));
  const context = await site.browser.createBrowserContext();
  const other = await site.browser.createBrowserContext();
  try {
    runCli(folder, ['import', HISTORY_CSV]);
    runCli(folder, ['predict']);
    // Into a fresh browser through the data screen's file picker.
    const page = await openPage(site, context, PHONE);
    await go(page, 'data');
    await page.waitForSelector('body[data-ready="data"]');
    const picker = await page.$('#dat-files');
    // The dates and payouts and the marks of when predictions were stored come along when chosen.
    await picker.uploadFile(
      path.join(folder, 'TEVORA.dat'),
      path.join(folder, 'TEVEXP.dat'),
      path.join(folder, 'TEVFACT.csv'),
      path.join(folder, 'TEVMARK.txt'),
    );
    await page.click('#dat-import');
    await page.waitForFunction(() => document.querySelector('#notice').textContent.includes('データファイルを取り込みました。'));
    assert.deepEqual(await storedHashes(page), nativeHashes(folder));

    // Out again by the download buttons.
    const session = await site.browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', {
      behavior: 'allow',
      downloadPath: downloads,
      browserContextId: context.id,
      eventsEnabled: true,
    });
    for (const name of ['TEVORA.dat', 'TEVEXP.dat', 'TEVFACT.csv', 'TEVMARK.txt']) {
      const done = new Promise((resolve, reject) => {
        session.on('Browser.downloadProgress', (e) => {
          if (e.state === 'completed') resolve();
          if (e.state === 'canceled') reject(new Error(`${name}: the download was cancelled`));
        });
      });
      await page.click(`[id="dat-export-${name}"]`);
      await done;
      assert.equal(sha256(readFileSync(path.join(downloads, name))), nativeHashes(folder)[name], name);
    }

    // A file that is no history is refused and changes nothing.
    const junk = path.join(downloads, 'junk');
    mkdirSync(junk);
    writeFileSync(path.join(junk, 'TEVORA.dat'), 'これは履歴ではありません');
    writeFileSync(path.join(junk, 'TEVEXP.dat'), '');
    const fresh = await openPage(site, other, PHONE);
    await importBundled(fresh);
    const before = await storedHashes(fresh);
    assert.ok(before['TEVORA.dat']);
    await go(fresh, 'data');
    await fresh.waitForSelector('body[data-ready="data"]');
    await (await fresh.$('#dat-files')).uploadFile(path.join(junk, 'TEVORA.dat'), path.join(junk, 'TEVEXP.dat'));
    await fresh.click('#dat-import');
    await fresh.waitForFunction(() => document.querySelector('#notice').textContent.includes('取り込みを中止しました。'));
    assert.deepEqual(await storedHashes(fresh), before);
    // Whole data files with a purchase log that is none are refused together, and change nothing.
    writeFileSync(path.join(junk, 'TEVTICKET.txt'), 'これは購入記録ではありません\n');
    await (await fresh.$('#dat-files')).uploadFile(
      path.join(folder, 'TEVORA.dat'),
      path.join(folder, 'TEVEXP.dat'),
      path.join(junk, 'TEVTICKET.txt'),
    );
    await fresh.click('#dat-import');
    await fresh.waitForFunction(() => document.querySelector('#notice').textContent.includes('選んだ TEVTICKET.txt は使えません'));
    assert.deepEqual(await storedHashes(fresh), before);
  } finally {
    rmSync(folder, { recursive: true, force: true });
    rmSync(downloads, { recursive: true, force: true });
    await context.close();
    await other.close();
  }
});

test('a backup made by the command line restores through the data screen, and junk is refused before any question', async () => {
  const folder = nativeFolder();
  const context = await site.browser.createBrowserContext();
  try {
    runCli(folder, ['import', HISTORY_CSV]);
    runCli(folder, ['import', PAYOUTS_CSV]);
    runCli(folder, ['predict']);
    const file = path.join(folder, 'backup.tvb');
    assert.equal(runCli(folder, ['backup', file]).code, 0);
    const page = await openPage(site, context, PHONE);
    const questions = [];
    page.on('dialog', (d) => questions.push(d.message()));
    await go(page, 'data');
    await page.waitForSelector('body[data-ready="data"]');
    await (await page.$('#backup-file')).uploadFile(HISTORY_CSV);
    await page.click('#restore');
    await page.waitForFunction(() => document.querySelector('#notice').textContent.includes('バックアップではありません'));
    assert.deepEqual(questions, []);
    await (await page.$('#backup-file')).uploadFile(file);
    await page.click('#restore');
    await page.waitForFunction(() => document.querySelector('#notice').textContent.includes('バックアップから復元しました。'));
    assert.equal(questions.length, 1);
    const native = nativeHashes(folder);
    delete native['backup.tvb'];
    assert.deepEqual(await storedHashes(page), native);
    // And out again: the page's backup is the command line's, byte for byte.
    assert.equal(sha256(Buffer.from(Object.values((await workerOp(page, 'backup')).bytes))), sha256(readFileSync(file)));
    assert.deepEqual(page.errors, []);
  } finally {
    rmSync(folder, { recursive: true, force: true });
    await context.close();
  }
});

test('after ten registrations since the last backup the page offers one, and makes it in one tap', async () => {
  const context = await site.browser.createBrowserContext();
  try {
    const page = await openPage(site, context, PHONE);
    await page.click('#import-bundled');
    await page.waitForSelector('body[data-ready="home"] .label');
    await page.evaluate(() => localStorage.setItem('tevora.sinceBackup', '9'));
    await go(page, 'register');
    await page.waitForSelector('body[data-ready="register"]');
    for (const [box, text] of [['#txtkai', '7106'], ['#txtn3', '123'], ['#txtn4', '4567']]) {
      await page.click(box, { clickCount: 3 });
      await page.keyboard.type(text);
    }
    await page.click('#cmdok');
    await page.waitForFunction(() => document.querySelector('#notice').textContent.includes('前のバックアップから 10 回分を登録しました。'));
    const downloads = mkdtempSync(path.join(tmpdir(), 'tevora-downloads-'));
    const cdp = await site.browser.target().createCDPSession();
    await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloads, browserContextId: context.id, eventsEnabled: true });
    const done = new Promise((resolve) => cdp.on('Browser.downloadProgress', (e) => e.state === 'completed' && resolve()));
    await page.click('#notice button');
    await done;
    assert.equal(readFileSync(path.join(downloads, 'Tevora-backup.tvb')).subarray(0, 15).toString(), 'TEVORA-BACKUP 1');
    assert.equal(await page.evaluate(() => localStorage.getItem('tevora.sinceBackup')), '0');
    rmSync(downloads, { recursive: true, force: true });
  } finally {
    await context.close();
  }
});

test('the prediction sheet prints as the command line writes it, and as a PDF', async () => {
  const folder = nativeFolder();
  const context = await site.browser.createBrowserContext();
  try {
    const page = await openPage(site, context, PHONE, () => {
      window.print = () => {
        window.__printed = `${document.body.dataset.printing} ${document.title}`;
      };
    });
    await page.click('#import-bundled');
    await page.waitForSelector('body[data-ready="home"] .label');
    await page.click('#cmdstart');
    await page.waitForFunction(() => document.querySelector('#status').textContent.includes('保存しました'));
    runCli(folder, ['import', HISTORY_CSV]);
    runCli(folder, ['predict']);
    await page.click('#cmdprint');
    // Printed as the sheet alone, under the name the desktop offers for its PDF.
    await page.waitForFunction(() => window.__printed === 'sheet 予想_第7106回');
    const lines = await page.$$eval('#print-sheet pre', (ps) => ps.map((p) => p.textContent.replace(/^ $/, '')));
    assert.deepEqual(lines, runCli(folder, ['sheet']).out.replace(/\n$/, '').split('\n'));
    const pdf = await page.pdf({ format: 'A4' });
    assert.ok(pdf.length > 1000 && Buffer.from(pdf.subarray(0, 5)).toString() === '%PDF-');
  } finally {
    rmSync(folder, { recursive: true, force: true });
    await context.close();
  }
});

test('CP932 files come in through the data screen and the history goes out in CP932, as the command line does', async () => {
  const folder = nativeFolder();
  const inputs = nativeFolder();
  const downloads = mkdtempSync(path.join(tmpdir(), 'tevora-downloads-'));
  const context = await site.browser.createBrowserContext();
  try {
    const files = writeCp932Files(inputs);
    const page = await openPage(site, context, PHONE);
    await go(page, 'data');
    await page.waitForSelector('body[data-ready="data"]');
    // One file per game first, then the whole history over them.
    for (const names of [[files.n3, files.n4], [files.whole]]) {
      const native = runCli(folder, ['import', ...names.map((n) => path.join(inputs, n))]);
      assert.equal(native.code, 0, native.err);
      await page.evaluate(() => { document.querySelector('#notice').textContent = ''; });
      await (await page.$('#csv-files')).uploadFile(...names.map((n) => path.join(inputs, n)));
      await page.click('#csv-import');
      await page.waitForFunction(() => document.querySelector('#notice').textContent.includes('回分を取り込みました。'));
      assert.deepEqual(await storedHashes(page), nativeHashes(folder), names.join(' '));
    }

    const session = await site.browser.target().createCDPSession();
    await session.send('Browser.setDownloadBehavior', {
      behavior: 'allow',
      downloadPath: downloads,
      browserContextId: context.id,
      eventsEnabled: true,
    });
    const done = new Promise((resolve, reject) => {
      session.on('Browser.downloadProgress', (e) => {
        if (e.state === 'completed') resolve();
        if (e.state === 'canceled') reject(new Error('the download was cancelled'));
      });
    });
    await page.select('#csv-encoding', 'cp932');
    await page.click('#csv-export');
    await done;
    const exported = path.join(inputs, 'out.csv');
    assert.equal(runCli(folder, ['export', exported, '--encoding', 'cp932']).code, 0);
    assert.equal(Buffer.compare(readFileSync(path.join(downloads, 'numbers-history.csv')), readFileSync(exported)), 0);
    assert.deepEqual(page.errors, []);
  } finally {
    rmSync(folder, { recursive: true, force: true });
    rmSync(inputs, { recursive: true, force: true });
    rmSync(downloads, { recursive: true, force: true });
    await context.close();
  }
});

test('a new version is taken on the next start, which says so, and the data stay', async () => {
  const copy = mkdtempSync(path.join(tmpdir(), 'tevora-site-'));
  cpSync(siteDir, copy, { recursive: true });
  const own = await startSite(copy);
  try {
    const context = await own.browser.createBrowserContext();
    const page = await openPage(own, context, PHONE);
    await page.evaluate(() => navigator.serviceWorker.ready);
    await page.click('#import-bundled');
    await page.waitForSelector('body[data-ready="home"] #cmdstart');
    const before = await storedHashes(page);
    // A new build: another version name in the service worker.
    const sw = path.join(copy, 'sw.js');
    writeFileSync(sw, readFileSync(sw, 'utf8').replace(/const VERSION = '[^']*'/, "const VERSION = 'next'"));
    await page.reload();
    await page.waitForFunction(() => document.querySelector('#notice').textContent.includes('新しい版を取り込みました。'));
    assert.deepEqual(await storedHashes(page), before);
    // The old version's files go once the new one is active.
    await page.waitForFunction(async () => (await caches.keys()).join() === 'tevora-next');
  } finally {
    await own.close();
    rmSync(copy, { recursive: true, force: true });
  }
});
