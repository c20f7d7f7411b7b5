// @ts-check
// The core runs here, off the page's thread. Every operation takes the Web Lock of the data (so
// one tab at a time writes, and a reader never sees a half-made change), takes the files as they
// stand in IndexedDB (read again only when another tab or worker has written since), runs, and
// saves what changed before it answers.
import { DATA_FILES, blankLabels, openCore } from './core.js';
import { loadFiles, saveFiles, storageKind } from './storage.js';

/* global importScripts */
/** @type {any} */
const scope = self;
// The module without SIMD where the engine lacks it: the page says so in the worker's name.
const moduleName = scope.name === 'nosimd' ? 'tevora-core-nosimd' : 'tevora-core';
// A module that cannot load is named to the page at its first call, never left to hang.
const ready = (async () => {
  importScripts(`${moduleName}.js`);
  return openCore(scope.createTevoraCore);
})().catch((e) => {
  throw new Error(`START:${e?.message ?? e}`);
});
ready.catch(() => {});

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
  status: [false, async (core) => ({
    empty: core.historyEmpty(),
    version: core.version(),
    frames: core.frames(),
    storage: await storageKind(),
  })],
  importCsv: [true, (core, inputs, replace) => core.importCsv(inputs, replace)],
  exportCsv: [false, (core, encoding) => core.exportCsv(encoding)],
  importBundledFacts: [true, (core, history, payouts) => core.importBundledFacts(history, payouts)],
  nextDrawing: [false, (core) => core.nextDrawing()],
  drawingDate: [false, (core, txtkai) => core.drawingDate(txtkai)],
  checkData: [false, (core) => core.checkData(false)],
  repairData: [true, (core) => core.checkData(true)],
  exportFiles: [false, (core) => core.files()],
  backup: [false, (core) => core.backup()],
  restore: [true, (core, bytes) => ({ failure: core.restore(bytes) })],
  backupRefusal: [false, (core, bytes) => core.backupRefusal(bytes)],
  // The desktop's two files, taken only when the history in them can be read; a damaged
  // drawing is taken too, with the check's lines, for 修復 to mend.
  // With dryRun the files are checked and put back: the page asks to replace only what passed.
  importFiles: [true, (core, files, dryRun = false) => {
    // Whole records, and a history that holds a drawing: anything else is some other file, and
    // taking it would put the player's data aside for nothing.
    const sizes = core.recordSizes();
    for (const [name, size] of [['TEVORA.dat', sizes.history], ['TEVEXP.dat', sizes.predictions]]) {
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
    if (check.failure || dryRun) core.putFiles(before);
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
  predictTyped: [true, (core, txtkai) => core.predictTyped(txtkai)],
  // The next drawing's candidates as 連続予想 makes them, kept nowhere: a reader's run saves
  // nothing, and the next operation puts the stored files back.
  preview: [false, (core) => ({ ...core.predict(0), stored: false })],
  stats: [false, (core, game, from, to) => core.stats(game, from, to)],
  analyze: [false, (core, game, from, to) => core.analyze(game, from, to)],
  record: [false, (core, from, to, live) => core.record(from, to, live)],
  sheet: [false, (core, txtkai) => core.sheet(txtkai)],
  shownPrediction: [false, (core, target) => core.shownPrediction(target)],
  // The home screen's opening in one reading of the files: the next drawing, what is stored for
  // it, and with preview its candidates when nothing is; the payouts come after, by labelPayouts.
  home: [false, (core, preview) => {
    const next = core.nextDrawing();
    const shown = core.shownPrediction(0, false);
    const made = preview && !shown.refusal && blankLabels(shown.labels) ? core.predict(0, false) : null;
    const candidates = made && !made.refusal ? { ...made, stored: false } : null;
    return { next, shown, preview: candidates, date: core.drawingDate(candidates ? String(candidates.target) : shown.txtkai) };
  }],
  labelPayouts: [false, (core, target, labels) => core.labelPayouts(target, labels)],
  tickets: [false, (core) => core.tickets()],
  ticketCost: [false, (core, fields) => core.ticketCost(fields)],
  addTicket: [true, (core, fields) => core.addTicket(fields)],
  removeTickets: [true, (core, ids) => core.removeTickets(ids)],
  plan: [false, (core, fields) => core.plan(fields)],
  addPlan: [true, (core, fields) => core.addPlan(fields)],
  factsEntry: [false, (core, drawNo) => core.factsEntry(drawNo)],
  enterFacts: [true, (core, drawNo, date, payouts) => core.enterFacts(drawNo, date, payouts)],
};

// One operation at a time within this worker, for engines without Web Locks or where they are
// refused (blocked site data): there the files are this page's alone anyway.
let queue = Promise.resolve();
function localLock(fn) {
  const turn = queue.then(fn);
  queue = turn.catch(() => {});
  return turn;
}

// fn is told whether it holds the Web Lock, which no other tab's write can pass.
async function withLock(writes, fn) {
  if (scope.navigator?.locks?.request) {
    let started = false;
    try {
      return await navigator.locks.request('tevora-data', { mode: writes ? 'exclusive' : 'shared' }, () => {
        started = true;
        return fn(true);
      });
    } catch (e) {
      // Refused before it ran: the page goes on with this worker's own lock.
      if (started) throw e;
    }
  }
  return localLock(() => fn(false));
}

async function run(op, args) {
  const [writes, fn] = operations[op];
  const core = await ready;
  return withLock(writes, async (locked) => {
    const before = await loadFiles(locked);
    // Put back every time: a reader's run may have changed the folder it leaves behind.
    core.putFiles(before);
    const result = await fn(core, ...args);
    if (writes) {
      const after = core.files();
      if (DATA_FILES.some((name) => !same(before[name], after[name]))) {
        try {
          await saveFiles(after, locked);
        } catch {
          return { saveFailed: { title: '注意', text: SAVE_FAILED, fileFailure: true } };
        }
      }
    }
    return result;
  });
}

// The core tells how far a long run has come; the page shows it while the run goes on.
scope.tevoraProgress = (done, total) => self.postMessage({ progress: { done, total } });

self.onmessage = async ({ data: { id, op, args } }) => {
  try {
    self.postMessage({ id, result: await run(op, args) });
  } catch (e) {
    self.postMessage({ id, error: String(/** @type {any} */ (e)?.message ?? e) });
  }
};
