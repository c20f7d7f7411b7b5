// The module under node gives the native command line's bytes and labels for the same scenario.
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { test } from 'node:test';
import { nodeCore } from './node-load.mjs';
import { CLOCK_MS, HISTORY_CSV, PAYOUTS_CSV, compareStep, moduleDir, runCli, sha256, siteDir, steps, writeCp932Files } from './scenario.mjs';

// The module with SIMD and the one without, as the page picks them.
const modules = [['SIMD', () => nodeCore(moduleDir)], ['without SIMD', () => nodeCore(siteDir, CLOCK_MS, 'tevora-core-nosimd')]];

for (const [name, load] of modules) {
  test(`the module ${name} and tevora-cli write the same files and show the same labels`, async () => {
    const folder = mkdtempSync(path.join(tmpdir(), 'tevora-web-'));
    try {
      const core = await load();
      const api = {
        op: async (op, ...args) => core[op](...args),
        hashes: async () => Object.fromEntries(Object.entries(core.files()).map(([k, v]) => [k, sha256(v)])),
      };
      for (const step of steps) await compareStep(folder, step, api);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
}

test('the modules with and without SIMD give the same backtest of the whole history', async () => {
  const [simd, plain] = await Promise.all(modules.map(([, load]) => load()));
  const history = readFileSync(HISTORY_CSV);
  for (const core of [simd, plain]) core.importCsv([{ name: 'h.csv', bytes: history }]);
  assert.deepEqual(plain.record(14, 0, false).figures, simd.record(14, 0, false).figures);
});

test('the registration refuses full-width digits with the window message and writes nothing', async () => {
  const core = await nodeCore(moduleDir);
  core.importCsv([{ name: 'h.csv', bytes: Buffer.from('draw,n3,n4\n1,191,1149\n') }]);
  const before = core.files();
  const r = core.registerEntry('2', '１２３', '4567', true);
  assert.equal(r.stored, false);
  assert.equal(r.markRed, 'txtn3');
  assert.match(r.notice.text, /ナンバーズ３の当選数字が正しくありません。[\s\S]*全角/);
  assert.deepEqual(core.files(), before);
});

test('the analysis figures equal analyze --json for the same ranges', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'tevora-web-'));
  try {
    const core = await nodeCore(moduleDir);
    core.importCsv([{ name: 'numbers-history.csv', bytes: readFileSync(HISTORY_CSV) }]);
    runCli(folder, ['import', HISTORY_CSV]);
    for (const [game, from, to] of [['n3', 0, 0], ['n4', 0, 0], ['n3', 100, 2000], ['n4', 7000, 7105]]) {
      const args = ['analyze', '--game', game, '--json'];
      if (from) args.push('--from', String(from));
      if (to) args.push('--to', String(to));
      const native = runCli(folder, args);
      assert.equal(native.code, 0, native.err);
      const web = core.analyze(game, from, to);
      assert.equal(web.notice, null);
      assert.deepEqual(web.figures, JSON.parse(native.out), `${game} ${from}..${to}`);
    }
    // 配当 closes the tabs, as in the window: the whole history's, whatever the game or range.
    const payouts = core.analyze('n4', 7000, 7105).tabs.at(-1);
    assert.equal(payouts.caption, '配当');
    assert.equal(payouts.charts.length, 0);
    assert.equal(payouts.rows.length, 16);
    assert.deepEqual(core.analyze('n3', 0, 0).tabs.at(-1), payouts);
    // A range the window refuses is refused with the command line's words.
    const native = runCli(folder, ['analyze', '--game', 'n3', '--from', '9000']);
    assert.equal(core.analyze('n3', 9000, 0).notice.text, native.err.trim());
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('the statistics figures equal stats --json, and its refusals are the command line\'s words', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'tevora-web-'));
  try {
    const core = await nodeCore(moduleDir);
    // No history yet: empty boxes and zero counts, as the window opens.
    const empty = core.stats('n4');
    assert.deepEqual([empty.startText, empty.endText, empty.gameIndicator, empty.heading], ['', '', '４', '']);
    assert.deepEqual(empty.figures.totals, Array(10).fill(0));
    core.importCsv([{ name: 'numbers-history.csv', bytes: readFileSync(HISTORY_CSV) }]);
    runCli(folder, ['import', HISTORY_CSV]);
    // The window opens on the N4 tally of the last 30 drawings.
    const opening = core.stats('n4');
    assert.deepEqual([opening.startText, opening.endText, opening.game, opening.notice], ['7076', '7105', 'n4', null]);
    const cases = [['n4', '7076', '7105', opening], ['n3', '1', '7105'], ['n3', '100', '100'], ['n4', '0100', '0200']];
    for (const [game, from, to, shown] of cases) {
      const args = ['stats', '--game', game, '--from', from, '--to', to];
      const native = runCli(folder, [...args, '--json']);
      assert.equal(native.code, 0, native.err);
      const web = shown ?? core.stats(game, from, to);
      assert.equal(web.notice, null);
      assert.deepEqual(web.figures, JSON.parse(native.out), `${game} ${from}..${to}`);
      // The cells as the window writes them, the text the command line prints them from.
      const text = runCli(folder, args).out.split('\n');
      assert.equal(web.heading, text[0]);
      assert.deepEqual(web.totals, text[8].split(/\s+/).slice(1));
      assert.deepEqual(web.digits[0].every((c) => c === '*'), game === 'n3');
    }
    // Ｎ３集計 over the opening range tallies the same drawings.
    assert.equal(core.stats('n3', '7076', '7105').heading, 'ﾅﾝﾊﾞｰｽﾞ３  第7076回から第7105回までの統計');
    for (const [from, to] of [['5', '9000'], ['', '3'], ['20', '10'], ['１', '3'], ['0', '3'], ['99999', '1']]) {
      const native = runCli(folder, ['stats', '--game', 'n3', '--from', from, '--to', to]);
      assert.equal(native.code, 2, `${from}..${to}`);
      const web = core.stats('n3', from, to);
      assert.equal(web.notice?.text, native.err.trim(), `${from}..${to}`);
      assert.equal(web.figures, undefined);
      assert.deepEqual([web.startText, web.endText], [from, to]);
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('the record figures equal backtest --json, before the drawings and live', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'tevora-web-'));
  try {
    const core = await nodeCore(moduleDir);
    core.importCsv([{ name: 'numbers-history.csv', bytes: readFileSync(HISTORY_CSV) }]);
    runCli(folder, ['import', HISTORY_CSV]);
    // Stored predictions for the live record: some past drawings and the next.
    for (const target of [7100, 7101, 7105]) {
      core.predict(target);
      runCli(folder, ['predict', '--target', String(target)]);
    }
    for (const [from, to, live] of [[6900, 7105, false], [14, 300, false], [0, 0, true]]) {
      const args = ['backtest', '--json'];
      if (from) args.push('--from', String(from));
      if (to) args.push('--to', String(to));
      if (live) args.push('--live');
      const native = runCli(folder, args);
      assert.equal(native.code, 0, native.err);
      const web = core.record(from, to, live);
      assert.equal(web.notice, null);
      assert.deepEqual(web.figures, JSON.parse(native.out), `${from}..${to}${live ? ' live' : ''}`);
      if (live) {
        // The live record's own start, as the command line says it, never the backtest's early period.
        assert.match(web.earlyPeriodText, /^実績は、抽選の前に保存された/);
        assert.ok(runCli(folder, ['backtest', '--live']).out.includes(web.earlyPeriodText));
      }
    }
    const native = runCli(folder, ['backtest', '--from', '5']);
    assert.equal(core.record(5, 0, false).notice.text, native.err.trim());
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('分析 and 成績 read their range boxes as analyze and backtest read --from and --to', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'tevora-web-'));
  try {
    const core = await nodeCore(moduleDir);
    core.importCsv([{ name: 'numbers-history.csv', bytes: readFileSync(HISTORY_CSV) }]);
    runCli(folder, ['import', HISTORY_CSV]);
    const runs = [
      ['analyze', (from, to) => core.analyze('n4', from, to), ['analyze', '--game', 'n4']],
      ['backtest', (from, to) => core.record(from, to, false), ['backtest']],
      ['live', (from, to) => core.record(from, to, true), ['backtest', '--live']],
    ];
    for (const [name, web, command] of runs) {
      // Numbers out of range: the command line's own refusal.
      for (const [from, to] of [['0', ''], ['20', '10'], ['9000', ''], [' -3', ''], ['', '99999']]) {
        const args = [...command];
        if (from) args.push(`--from=${from.trim()}`);
        if (to) args.push(`--to=${to}`);
        const native = runCli(folder, args);
        assert.notEqual(native.code, 0, `${name} ${from}..${to}`);
        const r = web(from, to);
        assert.equal(r.notice?.text, native.err.trim(), `${name} ${from}..${to}`);
        assert.equal(r.figures ?? null, null, `${name} ${from}..${to}`);
      }
      // What is no number at all: the boxes' refusal, and nothing runs.
      for (const [from, to] of [['abc', ''], ['１２', ''], ['14', '7105a'], ['1.5', '']]) {
        const r = web(from, to);
        assert.equal(r.notice?.text, '抽選回数が正しくありません。確認の上、再入力して下さい。', `${name} ${from}..${to}`);
        assert.equal(r.figures ?? null, null, `${name} ${from}..${to}`);
      }
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('the bundled dates and payouts, the next drawing and the real money as the command line has them', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'tevora-web-'));
  try {
    const core = await nodeCore(moduleDir);
    const history = readFileSync(HISTORY_CSV);
    core.importCsv([{ name: 'numbers-history.csv', bytes: history }]);
    const facts = core.importBundledFacts(history, readFileSync(PAYOUTS_CSV));
    assert.equal(facts.failure, null);
    assert.ok(facts.changed > 0, facts.summary);
    runCli(folder, ['import', HISTORY_CSV]);
    const paid = runCli(folder, ['import', PAYOUTS_CSV]);
    assert.equal(paid.code, 0);
    const nativeFacts = sha256(readFileSync(path.join(folder, 'TEVFACT.csv')));
    assert.equal(sha256(core.files()['TEVFACT.csv']), nativeFacts);

    // The payouts file picked in the data screen's import instead: the same file, the same count.
    const other = await nodeCore(moduleDir);
    other.importCsv([{ name: 'numbers-history.csv', bytes: history }]);
    const imported = other.importCsv([{ name: 'numbers-payouts.csv', bytes: readFileSync(PAYOUTS_CSV) }]);
    assert.deepEqual([imported.factsOnly, imported.failure, imported.factsFailure], [true, null, null]);
    assert.ok(imported.factsChanged > 0);
    assert.equal(paid.out, `抽選日・配当 ${imported.factsChanged} 回分を取り込みました\n`);
    assert.equal(sha256(other.files()['TEVFACT.csv']), nativeFacts);

    const next = core.nextDrawing();
    const { failure, dateText, dueText, clockText, ...figures } = next;
    assert.deepEqual([failure, dueText, clockText], [null, '', '']);
    assert.deepEqual(figures, JSON.parse(runCli(folder, ['next', '--json']).out));
    assert.match(core.drawingDate(String(next.draw)), /^\d{4}\/\d\d\/\d\d\(.\) 予定$/);
    assert.equal(core.drawingDate('1'), '1994/10/07(金)');

    const native = runCli(folder, ['backtest', '--json', '--from', '7000']);
    const web = core.record(7000, 0, false);
    assert.deepEqual(web.figures, JSON.parse(native.out));
    const slash = (date) => date.replaceAll('-', '/');
    assert.equal(web.rangeDates, `（${slash(web.figures.fromDate)}〜${slash(web.figures.toDate)}）`);
    assert.equal(web.skippedText, '');
    const realReturn = web.figures.methods.reduce((sum, m) => sum + m.realMoney.box.realReturn, 0);
    assert.ok(realReturn > 0, 'no real payout counted');
    // The window's table: two rows per method, the yen as the desktop writes them.
    assert.equal(web.realMoneyTable.rows.length, 2 * web.figures.methods.length);
    assert.match(web.realMoneyTable.rows[1][4], /^[\d,]+円$/);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('the ticket log: added, listed, refused, balanced and removed as the command line does', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'tevora-web-'));
  try {
    const core = await nodeCore(moduleDir);
    // The first drawing's real straight payout is known, the second's is not.
    const csv = 'draw,date,n3,n4,n3_straight\n1,1994-10-07,191,1149,119800\n2,1994-10-14,988,7921,\n';
    core.importCsv([{ name: 'h.csv', bytes: Buffer.from(csv) }]);
    writeFileSync(path.join(folder, 'h.csv'), csv);
    runCli(folder, ['import', 'h.csv']);
    const log = () => sha256(readFileSync(path.join(folder, 'TEVTICKET.txt')));
    // A ticket that wins twice, one that loses, and one of a drawing still to come.
    for (const t of [
      { game: 'n3', number: '191', kind: 'straight', units: '2', from: '1', draws: '2', note: '誕生日' },
      { game: 'n4', number: '1279', kind: 'box', units: '1', from: '2', draws: '1', note: '' },
      { game: 'n3', number: '91', kind: 'mini', units: '3', from: '3', draws: '1', note: '' },
    ]) {
      const args = ['tickets', 'add', '--game', t.game, '--number', t.number, '--kind', t.kind, '--units', t.units, '--from', t.from, '--draws', t.draws];
      if (t.note) args.push('--note', t.note);
      assert.equal(runCli(folder, args).code, 0);
      const r = core.addTicket(t);
      assert.equal(r.stored, true, r.notice?.text);
      assert.equal(sha256(core.files()['TEVTICKET.txt']), log(), t.number);
    }
    assert.equal(core.ticketCost({ game: 'n3', number: '123', kind: 'box', units: '3', from: '4', draws: '2' }), '3口 × 2回 = 1,200円');
    // A box of equal digits cannot be bought: refused with the command line's words, nothing written.
    const native = runCli(folder, ['tickets', 'add', '--game', 'n3', '--number', '777', '--kind', 'box', '--from', '3']);
    assert.notEqual(native.code, 0);
    const refused = core.addTicket({ game: 'n3', number: '777', kind: 'box', from: '3' });
    assert.equal(refused.stored, false);
    assert.equal(refused.notice.text, native.err.trim());
    assert.equal(sha256(core.files()['TEVTICKET.txt']), log());

    const listed = core.tickets();
    assert.equal(listed.failure, null);
    assert.deepEqual(listed.tickets, JSON.parse(runCli(folder, ['tickets', 'list', '--json']).out).tickets);
    assert.deepEqual(listed.balance, JSON.parse(runCli(folder, ['balance', '--json']).out));
    assert.ok(listed.balance.won > 0 && listed.balance.pendingSpent > 0);
    assert.equal(listed.balance.unknownPayouts > 0, true, 'drawing 2 is at the theoretical payout');
    // One row per ticket and drawing.
    assert.deepEqual(listed.table.ticketIds, [1, 1, 2, 3]);
    const lines = (out) => out.split('\n').filter(Boolean);
    assert.deepEqual(core.checkData(false).lines, lines(runCli(folder, ['check']).out));

    assert.equal(runCli(folder, ['tickets', 'remove', '1']).code, 0);
    assert.equal(core.removeTickets([1]).removed, 1);
    assert.equal(sha256(core.files()['TEVTICKET.txt']), log());
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('export, check and repair give the command line\'s bytes and lines', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'tevora-web-'));
  try {
    const core = await nodeCore(moduleDir);
    core.importCsv([{ name: 'numbers-history.csv', bytes: readFileSync(HISTORY_CSV) }]);
    runCli(folder, ['import', HISTORY_CSV]);
    for (const encoding of ['utf-8-bom', 'cp932', 'utf-8']) {
      const file = path.join(folder, `out-${encoding}.csv`);
      assert.equal(runCli(folder, ['export', file, '--encoding', encoding]).code, 0);
      assert.equal(Buffer.compare(Buffer.from(core.exportCsv(encoding).bytes), readFileSync(file)), 0, encoding);
      rmSync(file);
    }
    const lines = (out) => out.split('\n').filter(Boolean);
    assert.deepEqual(core.checkData(false).lines, lines(runCli(folder, ['check']).out));
    // One code byte of drawing 100 damaged on both sides, then found and repaired alike.
    const history = path.join(folder, 'TEVORA.dat');
    const bytes = readFileSync(history);
    bytes[99 * 73 + 20] ^= 0x01;
    writeFileSync(history, bytes);
    core.putFiles({ ...core.files(), 'TEVORA.dat': new Uint8Array(bytes) });
    const check = core.checkData(false);
    assert.ok(check.damaged > 0);
    assert.deepEqual(check.lines, lines(runCli(folder, ['check']).out));
    assert.deepEqual(core.checkData(true).lines, lines(runCli(folder, ['check', '--repair']).out));
    assert.equal(sha256(core.files()['TEVORA.dat']), sha256(readFileSync(history)));
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('CP932 files, whole or one per game, store the command line\'s data files', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'tevora-web-'));
  try {
    const files = writeCp932Files(folder);
    const input = (name) => ({ name, bytes: readFileSync(path.join(folder, name)) });
    const keep = ['TEVORA.dat', 'TEVEXP.dat', 'TEVFACT.csv'];
    const hashes = (dir) => Object.fromEntries(keep.map((name) => [name, sha256(readFileSync(path.join(dir, name)))]));
    for (const [label, names] of [['per game', [files.n3, files.n4]], ['whole', [files.whole]]]) {
      const core = await nodeCore(moduleDir);
      const own = mkdtempSync(path.join(folder, 'cli-'));
      const native = runCli(own, ['import', ...names.map((n) => path.join('..', n))]);
      assert.equal(native.code, 0, native.err);
      const r = core.importCsv(names.map(input));
      assert.deepEqual(r.refusal, [], label);
      assert.equal(r.failure, null, label);
      const web = core.files();
      assert.deepEqual(Object.fromEntries(keep.map((name) => [name, sha256(web[name])])), hashes(own), label);
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

// Every CP932 character, read into the quoted field of the refusal (which shows six characters:
// ☆ first, which keeps the file from being UTF-8, then five codes), and bytes that are no
// character: the same words on both sides.
test('every CP932 code reads as the command line reads it', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'tevora-web-'));
  try {
    const core = await nodeCore(moduleDir);
    const codes = [];
    for (let b = 0x20; b <= 0xff; b += 1) if (b !== 0x2c && b !== 0x22 && b !== 0x7f) codes.push([b]);
    for (const lead of [...Array(0x1f).keys()].map((i) => 0x81 + i).concat([...Array(0x1d).keys()].map((i) => 0xe0 + i))) {
      for (let trail = 0x40; trail <= 0xfc; trail += 1) codes.push([lead, trail]);
    }
    let shown = 0;
    for (let i = 0; i < codes.length; i += 5) {
      const field = Buffer.from(codes.slice(i, i + 5).flat());
      const bytes = Buffer.concat([Buffer.from('draw,date,n3,n4\n1,'), Buffer.from([0x81, 0x99]), field, Buffer.from(',191,1149\n')]);
      writeFileSync(path.join(folder, 'c.csv'), bytes);
      const native = runCli(folder, ['import', 'c.csv']);
      assert.notEqual(native.code, 0);
      const r = core.importCsv([{ name: 'c.csv', bytes }]);
      assert.equal(r.refusal.join('\n'), native.err.trim().split('\n')[0], field.toString('hex'));
      if (native.err.includes('抽選日「')) shown += 1;
    }
    // Most files show their characters rather than refusing the bytes.
    assert.ok(shown * 5 > 9000, String(shown));
    assert.deepEqual(core.files(), { 'TEVORA.dat': null, 'TEVEXP.dat': null, 'TEVFACT.csv': null, 'TEVTICKET.txt': null, 'TEVMARK.txt': null });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('registering over a stored drawing or past a gap asks first, as the window does', async () => {
  const core = await nodeCore(moduleDir);
  core.importCsv([{ name: 'h.csv', bytes: Buffer.from('draw,n3,n4\n1,191,1149\n2,988,7921\n') }]);
  const before = core.files();
  for (const [drawNo, n3, n4] of [['2', '123', '4567'], ['5', '123', '4567']]) {
    const asked = core.registerEntry(drawNo, n3, n4, false);
    assert.equal(asked.stored, false, drawNo);
    assert.ok(asked.question?.text, `第${drawNo}回: no question`);
    assert.deepEqual(core.files(), before, `第${drawNo}回: written before the answer`);
  }
  const replaced = core.registerEntry('2', '123', '4567', true);
  assert.equal(replaced.stored, true, replaced.notice.text);
  assert.equal(core.openRegistration().txtn3, '123');
});

test('analysis, record and statistics name the missing drawings they leave out', async () => {
  const core = await nodeCore(moduleDir);
  const digits = (n, width, k) => String((n * k) % 10 ** width).padStart(width, '0');
  const lines = ['draw,n3,n4'];
  for (let n = 1; n <= 40; n++) lines.push(`${n},${digits(n, 3, 37)},${digits(n, 4, 3571)}`);
  core.importCsv([{ name: 'h.csv', bytes: Buffer.from(`${lines.join('\n')}\n`) }]);
  // Registered past the end, as the window does after asking: 41 and 42 stay missing.
  assert.equal(core.registerEntry('43', '123', '4567', true).stored, true);
  const missing = /第41回など 2 回が未登録です/;
  assert.match(core.analyze('n3', 0, 0).notice?.text ?? '', missing);
  const record = core.record(0, 0, false);
  assert.ok(record.figures, record.notice?.text);
  assert.match(record.notice?.text ?? '', missing);
  // 統計 leaves them out as stats does: 41 and 42 read as no 000 / 0000, and pair with nothing.
  const stats = core.stats('n4');
  assert.match(stats.notice?.text ?? '', missing);
  assert.equal(stats.heading, 'ﾅﾝﾊﾞｰｽﾞ４  第14回から第43回までの統計（読めない 2回を除く）');
  assert.equal(stats.figures.skipped, 2);
  assert.equal(stats.figures.totals.reduce((a, b) => a + b), 4 * 28);
  assert.equal(stats.figures.oddEvenChanges[0].reduce((a, b) => a + b), 26);
});

test('配当の入力 keeps a drawing\'s date and payouts as the window does, and refuses what cannot be', async () => {
  const core = await nodeCore(moduleDir);
  core.importCsv([{ name: 'h.csv', bytes: Buffer.from('draw,n3,n4\n1,191,1149\n2,777,7921\n') }]);
  const empty = core.factsEntry('2');
  assert.equal(empty.captions.length, 9);
  assert.equal(empty.captions[0], 'ﾅﾝﾊﾞｰｽﾞ3 ストレート');
  assert.deepEqual(empty.payouts, Array(9).fill(''));
  const typed = ['', '', '', '', '', '1,234,500円', '', '', ''];
  const saved = core.enterFacts('2', '2026/12/18', typed);
  assert.equal(saved.saved, true, saved.notice?.text);
  assert.equal(saved.notice.text, '第2回の抽選日・配当を保存しました。');
  const kept = core.factsEntry('2');
  assert.equal(kept.date, '2026-12-18');
  assert.equal(kept.payouts[5], '1234500');
  const before = core.files();
  for (const [drawNo, payouts, message] of [
    ['2', ['', 'abc', '', '', '', '', '', '', ''], /ﾅﾝﾊﾞｰｽﾞ3 ボックス の配当を金額（円）で入力して下さい/],
    ['2', ['', '100', '', '', '', '', '', '', ''], /すべて同じ数字（777）には ﾅﾝﾊﾞｰｽﾞ3 ボックス の配当がありません/],
    ['3', Array(9).fill(''), /第3回は登録されていません/],
  ]) {
    const r = core.enterFacts(drawNo, '', payouts);
    assert.equal(r.saved, false);
    assert.match(r.notice.text, message);
  }
  assert.deepEqual(core.files(), before);
});

test('買い目の計画 gives what plan --json gives, and adds its tickets to the log in one step', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'tevora-web-'));
  try {
    const core = await nodeCore(moduleDir);
    core.importCsv([{ name: 'numbers-history.csv', bytes: readFileSync(HISTORY_CSV) }]);
    core.importCsv([{ name: 'numbers-payouts.csv', bytes: readFileSync(PAYOUTS_CSV) }]);
    runCli(folder, ['import', HISTORY_CSV]);
    runCli(folder, ['import', PAYOUTS_CSV]);
    for (const [game, kind, numbers] of [['n4', 'straight', '1225,0214,7986,5897'], ['n3', 'box', '123,321,556'], ['n3', 'mini', '45,99']]) {
      const native = runCli(folder, ['plan', '--game', game, '--kind', kind, '--numbers', numbers, '--by-payout', '--json']);
      assert.equal(native.code, 0, native.err);
      const web = core.plan({ game, kind, numbers, byPayout: true });
      assert.equal(web.notice, null);
      assert.deepEqual(web.plan, JSON.parse(native.out), `${game} ${kind} ${numbers}`);
      assert.equal(web.rows.length, web.plan.numbers.length);
    }
    const refused = runCli(folder, ['plan', '--game', 'n4', '--kind', 'box', '--numbers', '7777']);
    assert.equal(core.plan({ game: 'n4', kind: 'box', numbers: '7777' }).notice.text, refused.err.trim());
    const added = core.addPlan({ game: 'n4', kind: 'straight', units: '2', numbers: '7986,5897' });
    assert.deepEqual([added.notice, added.added], [null, 2]);
    const log = core.tickets().tickets;
    assert.deepEqual(log.map((t) => [t.number, t.units, t.from]), [['7986', 2, 7106], ['5897', 2, 7106]]);
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('the drawings due and まとめて登録 agree with the command line at the same moment', async () => {
  const ms = Date.UTC(2027, 0, 3, 3, 0, 0); // 2027-01-03 12:00 in Japan
  const folder = mkdtempSync(path.join(tmpdir(), 'tevora-web-'));
  try {
    const core = await nodeCore(moduleDir, ms);
    core.importCsv([{ name: 'numbers-history.csv', bytes: readFileSync(HISTORY_CSV) }]);
    assert.equal(runCli(folder, ['import', HISTORY_CSV], ms).code, 0);
    const { failure, dateText, dueText, clockText, ...figures } = core.nextDrawing();
    assert.deepEqual(figures, JSON.parse(runCli(folder, ['next', '--json'], ms).out));
    assert.deepEqual(figures.due, { from: 7106, to: 7147, count: 42 });
    assert.deepEqual([failure, dateText, clockText], [null, '2027/01/04(月)', '']);
    assert.equal(dueText, '第7106回〜第7147回（42回、2026-11-03〜2026-12-30）は抽せん済みで、当選数字が未登録です。');

    const view = core.catchUpView();
    assert.equal(view.rows.length, 42);
    assert.deepEqual(view.rows[41], { drawNo: 7147, dateText: '2026/12/30(水)', n3: '', n4: '', pastedDate: 0 });
    const pasted = core.catchUpPaste(view.rows, '第7106回 123 4567\n第7107回 089 0012\n第7108回 12 6666\n');
    assert.deepEqual([pasted.filled, pasted.problems], [2, ['3行目: 「第7108回 12 6666」を読めません。数字「12」が当選数字の桁数ではありません。']]);
    pasted.rows[2].n3 = '555';
    pasted.rows[2].n4 = '6666';
    assert.equal(core.catchUpCheck(7108, '１２３', '6666').includes('半角'), true);
    const done = core.catchUpRegister(pasted.rows);
    assert.equal(done.written, true, done.notice.text);
    assert.equal(done.notice.text, '第7106回〜第7108回（3回）の当選数字を登録しました。');
    writeFileSync(path.join(folder, 'three.csv'), 'draw,n3,n4\n7106,123,4567\n7107,089,0012\n7108,555,6666\n');
    assert.equal(runCli(folder, ['import', 'three.csv'], ms).code, 0);
    for (const name of ['TEVORA.dat', 'TEVEXP.dat']) {
      assert.equal(sha256(core.files()[name]), sha256(readFileSync(path.join(folder, name))), name);
    }
    assert.deepEqual(core.nextDrawing().due, { from: 7109, to: 7147, count: 39 });
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});

test('a backup is the command line\'s bytes, and the command line\'s backup restores its files', async () => {
  const folder = mkdtempSync(path.join(tmpdir(), 'tevora-web-'));
  try {
    const core = await nodeCore(moduleDir);
    core.importCsv([{ name: 'numbers-history.csv', bytes: readFileSync(HISTORY_CSV) }]);
    core.importBundledFacts(readFileSync(HISTORY_CSV), readFileSync(PAYOUTS_CSV));
    core.predict(0);
    core.addTicket({ game: 'n4', kind: 'box', number: '1234', from: '7106' });
    runCli(folder, ['import', HISTORY_CSV]);
    runCli(folder, ['import', PAYOUTS_CSV]);
    runCli(folder, ['predict']);
    assert.equal(runCli(folder, ['tickets', 'add', '--game', 'n4', '--number', '1234', '--kind', 'box', '--from', '7106']).code, 0);
    const file = path.join(folder, 'backup.tvb');
    assert.equal(runCli(folder, ['backup', file]).code, 0);
    assert.equal(Buffer.compare(Buffer.from(core.backup().bytes), readFileSync(file)), 0);

    // Into an empty module; a damaged copy is refused first and changes nothing.
    const fresh = await nodeCore(moduleDir);
    const damaged = Buffer.from(readFileSync(file));
    damaged[damaged.length - 100] ^= 1;
    assert.match(fresh.backupRefusal(damaged).text, /壊れています/);
    assert.equal(fresh.backupRefusal(readFileSync(file)), null);
    assert.equal(fresh.restore(readFileSync(file)), null);
    for (const [name, bytes] of Object.entries(fresh.files())) {
      assert.equal(sha256(bytes), sha256(readFileSync(path.join(folder, name))), name);
    }
  } finally {
    rmSync(folder, { recursive: true, force: true });
  }
});
