// The core runs here, off the page's thread. Every operation takes the Web Lock of the data (so
// one tab at a time writes, and a reader never sees a half-made change), reads the files afresh
// from IndexedDB (another tab may have changed them), runs, and saves what changed before it
// answers.
import { DATA_FILES, openCore } from './core.js';
import { loadFiles, saveFiles } from './storage.js';

/* global importScripts, createTevoraCore */
importScripts('tevora-core.js');
const ready = openCore(createTevoraCore);

const SAVE_FAILED =
  'データを保存できませんでした。ブラウザの保存領域を確かめてから、もう一度実行して下さい。';

function same(a, b) {
  if (!a || !b) return a === b;
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; ++i) if (a[i] !== b[i]) return false;
  return true;
}

// name: [writes the files, run]
const operations = {
  status: [false, (core) => ({ empty: core.historyEmpty(), version: core.version(), frames: core.frames() })],
  importCsv: [true, (core, inputs, replace) => core.importCsv(inputs, replace)],
  exportCsv: [false, (core, encoding) => core.exportCsv(encoding)],
  importBundledFacts: [true, (core, history, payouts) => core.importBundledFacts(history, payouts)],
  nextDrawing: [false, (core) => core.nextDrawing()],
  drawingDate: [false, (core, txtkai) => core.drawingDate(txtkai)],
  checkData: [false, (core) => core.checkData(false)],
  repairData: [true, (core) => core.checkData(true)],
  exportFiles: [false, (core) => core.files()],
  // The desktop's two files, taken only when the history in them can be read; a damaged
  // drawing is taken too, with the check's lines, for 修復 to mend.
  importFiles: [true, (core, files) => {
    // Whole records, and a history that holds a drawing: anything else is some other file, and
    // taking it would put the player's data aside for nothing.
    for (const [name, size] of [['TEVORA.dat', 73], ['TEVEXP.dat', 59]]) {
      const bytes = files[name];
      if (!bytes || bytes.length % size !== 0 || (name === 'TEVORA.dat' && bytes.length === 0)) {
        return { failure: { title: '注意', text: `選んだ ${name} は Tevora のデータファイルではありません。`, fileFailure: false }, lines: [] };
      }
    }
    const before = core.files();
    core.putFiles(files);
    const check = core.checkData(false);
    // A chosen file beside the history that gives nothing usable would only put the player's own
    // aside: the whole choice is refused.
    const unusable = Object.keys(files).find((name) => name in check.unusable);
    if (unusable) {
      core.putFiles(before);
      const text = `選んだ ${unusable} は使えません（${check.unusable[unusable]}）。`;
      return { failure: { title: '注意', text, fileFailure: false }, lines: [] };
    }
    if (check.failure) core.putFiles(before);
    return check;
  }],
  openRegistration: [false, (core) => core.openRegistration()],
  browseRegistration: [false, (core, txtkai, step) => core.browseRegistration(txtkai, step)],
  registerEntry: [true, (core, ...args) => core.registerEntry(...args)],
  catchUpView: [false, (core) => core.catchUpView()],
  catchUpCheck: [false, (core, drawNo, n3, n4) => core.catchUpCheck(drawNo, n3, n4)],
  catchUpPaste: [false, (core, rows, text) => core.catchUpPaste(rows, text)],
  catchUpRegister: [true, (core, rows) => core.catchUpRegister(rows)],
  predict: [true, (core, target) => core.predict(target)],
  stats: [false, (core, game, from, to) => core.stats(game, from, to)],
  analyze: [false, (core, game, from, to) => core.analyze(game, from, to)],
  record: [false, (core, from, to, live) => core.record(from, to, live)],
  shownPrediction: [false, (core, target) => core.shownPrediction(target)],
  tickets: [false, (core) => core.tickets()],
  ticketCost: [false, (core, fields) => core.ticketCost(fields)],
  addTicket: [true, (core, fields) => core.addTicket(fields)],
  removeTickets: [true, (core, ids) => core.removeTickets(ids)],
  plan: [false, (core, fields) => core.plan(fields)],
  addPlan: [true, (core, fields) => core.addPlan(fields)],
  factsEntry: [false, (core, drawNo) => core.factsEntry(drawNo)],
  enterFacts: [true, (core, drawNo, date, payouts) => core.enterFacts(drawNo, date, payouts)],
};

async function run(op, args) {
  const [writes, fn] = operations[op];
  const core = await ready;
  return navigator.locks.request('tevora-data', { mode: writes ? 'exclusive' : 'shared' }, async () => {
    const before = await loadFiles();
    core.putFiles(before);
    const result = fn(core, ...args);
    if (writes) {
      const after = core.files();
      if (DATA_FILES.some((name) => !same(before[name], after[name]))) {
        try {
          await saveFiles(after);
        } catch {
          return { saveFailed: { title: '注意', text: SAVE_FAILED, fileFailure: true } };
        }
      }
    }
    return result;
  });
}

// The core tells how far a long run has come; the page shows it while the run goes on.
self.tevoraProgress = (done, total) => self.postMessage({ progress: { done, total } });

self.onmessage = async ({ data: { id, op, args } }) => {
  try {
    self.postMessage({ id, result: await run(op, args) });
  } catch (e) {
    self.postMessage({ id, error: String(e?.message ?? e) });
  }
};
