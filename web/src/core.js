// @ts-check
// The core module with its working folder, the same under node and in the page's worker. The
// data files live in the module's memory file system while an operation runs; the caller puts
// them in before and takes them out after (the page keeps them in IndexedDB).

export const FOLDER = '/data';
// The desktop's two data files, then the dates and payouts and the ticket log kept beside them.
export const DATA_FILES = ['TEVORA.dat', 'TEVEXP.dat', 'TEVFACT.csv', 'TEVTICKET.txt', 'TEVMARK.txt'];
const INPUT = '/input';

/** @typedef {import('./tevora-core').TevoraCoreModule} TevoraCoreModule */

/**
 * @param {import('./tevora-core').CreateTevoraCore} createTevoraCore
 * @param {{ wasmBinary?: Uint8Array | ArrayBuffer }} [moduleOptions]
 */
export async function openCore(createTevoraCore, moduleOptions = {}) {
  const mod = await createTevoraCore(moduleOptions);
  mod.FS.mkdir(FOLDER);
  mod.FS.mkdir(INPUT);
  // Input files are named relative to here, so messages name them as the user chose them.
  mod.FS.chdir(INPUT);
  return new Core(mod);
}

/**
 * @param {import('./tevora-core').FileSystem} FS
 * @param {string} path
 */
function exists(FS, path) {
  try {
    FS.stat(path);
    return true;
  } catch {
    return false;
  }
}

export class Core {
  /** @param {TevoraCoreModule} mod */
  constructor(mod) {
    this.mod = mod;
  }

  // Replaces the working folder's data files: bytes, or null for a file that does not exist; a
  // file files does not name stays as it is.
  putFiles(files) {
    const { FS } = this.mod;
    for (const name of DATA_FILES) {
      if (files[name] === undefined) continue;
      const path = `${FOLDER}/${name}`;
      if (exists(FS, path)) FS.unlink(path);
      if (files[name]) FS.writeFile(path, files[name]);
    }
  }

  // The data files as they stand: bytes, or null when missing.
  files() {
    const { FS } = this.mod;
    const out = {};
    for (const name of DATA_FILES) {
      const path = `${FOLDER}/${name}`;
      out[name] = exists(FS, path) ? FS.readFile(path) : null;
    }
    return out;
  }

  // Puts input files (name -> bytes) where the core can read them; returns their paths.
  putInputs(inputs) {
    const { FS } = this.mod;
    for (const name of FS.readdir(INPUT)) {
      if (name !== '.' && name !== '..') FS.unlink(`${INPUT}/${name}`);
    }
    return inputs.map(({ name, bytes }) => {
      // The core names the file in its messages: the user's own name, never a path.
      let file = String(name).replace(/[/\\]/g, '_');
      if (file === '' || file === '.' || file === '..') file = 'input.csv';
      FS.writeFile(`${INPUT}/${file}`, bytes);
      return file;
    });
  }

  importCsv(inputs, replace = false) {
    return this.mod.importCsv(this.putInputs(inputs), replace);
  }
  // The bytes come as a view of the module's memory: copied before the next call can move it.
  exportCsv(encoding = 'utf-8-bom') {
    const r = this.mod.exportCsv(encoding);
    if (r.bytes) r.bytes = new Uint8Array(r.bytes);
    return r;
  }
  // All five data files as one backup file (bytes), as the command line's backup writes it.
  backup() {
    const r = this.mod.backup();
    if (r.bytes) r.bytes = new Uint8Array(r.bytes);
    return r;
  }
  // The data files replaced by those of a backup: the refusal or failure, or null.
  restore(bytes) {
    const [file] = this.putInputs([{ name: 'backup.tvb', bytes }]);
    return this.mod.restore(file);
  }
  // Why bytes cannot be restored, or null: asked before the player is asked to replace anything.
  backupRefusal(bytes) {
    const [file] = this.putInputs([{ name: 'backup.tvb', bytes }]);
    return this.mod.backupRefusal(file);
  }
  checkData(repair = false) {
    return this.mod.checkData(repair);
  }
  // The bundled history and payouts (bytes each), their dates and payouts brought in.
  importBundledFacts(history, payouts) {
    const [h, p] = this.putInputs([
      { name: 'numbers-history.csv', bytes: history },
      { name: 'numbers-payouts.csv', bytes: payouts },
    ]);
    return this.mod.importBundledFacts(h, p);
  }
  // draw and date come as the command line's JSON text, beside the failure and the date's words.
  nextDrawing() {
    const { figures, ...rest } = this.mod.nextDrawing();
    return { ...rest, ...JSON.parse(figures) };
  }
  drawingDate(txtkai) {
    return this.mod.drawingDate(String(txtkai));
  }
  historyEmpty() {
    return this.mod.historyEmpty();
  }
  openRegistration() {
    return this.mod.openRegistration();
  }
  browseRegistration(txtkai, step) {
    return this.mod.browseRegistration(txtkai, step);
  }
  // まとめて登録: rows are { drawNo, dateText, n3, n4, pastedDate }, handed back as they were given.
  catchUpView() {
    return this.mod.catchUpView();
  }
  catchUpCheck(drawNo, n3, n4) {
    return this.mod.catchUpCheck(Number(drawNo) | 0, String(n3), String(n4));
  }
  catchUpPaste(rows, text) {
    return this.mod.catchUpPaste(rows, String(text));
  }
  catchUpRegister(rows) {
    return this.mod.catchUpRegister(rows);
  }
  registerEntry(txtkai, txtn3, txtn4, confirmed = false) {
    return this.mod.registerEntry(txtkai, txtn3, txtn4, confirmed);
  }
  frames() {
    return this.mod.frames();
  }
  // Each candidate's modelled payout comes as predict --json's "payouts" text; without
  // withPayouts the model is left unfitted and payouts is null.
  predict(target = 0, withPayouts = true) {
    const r = this.mod.predict(target, withPayouts);
    r.payouts = r.payouts ? JSON.parse(r.payouts) : null;
    return r;
  }
  // 連続予想 for the drawing as typed in the box; the core refuses what is no drawing.
  predictTyped(txtkai) {
    const r = this.mod.predictTyped(String(txtkai));
    r.payouts = JSON.parse(r.payouts);
    return r;
  }
  // The prediction sheet's lines for the drawing as typed ('' for the next), with the PDF's name.
  sheet(txtkai = '') {
    return this.mod.sheet(String(txtkai));
  }
  shownPrediction(target = 0, withPayouts = true) {
    const r = this.mod.shownPrediction(target, withPayouts);
    r.payouts = r.payouts ? JSON.parse(r.payouts) : null;
    return r;
  }
  // The modelled payouts of labels as the candidates of drawing target, as predict --json's.
  labelPayouts(target, labels) {
    return JSON.parse(this.mod.labelPayouts(Number(target) | 0, labels.map(String)));
  }
  // 統計: from and to as typed in the range boxes, or null for the latest drawings the window
  // opens on. The figures come as the command line's JSON text.
  stats(game = 'n4', from = null, to = null) {
    const text = (v) => (v == null ? null : String(v));
    const r = this.mod.stats(String(game), text(from), text(to));
    if (r.figures) r.figures = JSON.parse(r.figures);
    return r;
  }
  // from and to as typed in the range boxes ('' or 0: the default end); the core refuses what is
  // no drawing number. The figures come as the command line's JSON text.
  analyze(game, from = '', to = '') {
    const r = this.mod.analyze(game, rangeBox(from), rangeBox(to));
    if (r.figures) r.figures = JSON.parse(r.figures);
    return r;
  }
  record(from = '', to = '', live = false) {
    const r = this.mod.record(rangeBox(from), rangeBox(to), live);
    if (r.figures) r.figures = JSON.parse(r.figures);
    return r;
  }
  // The log and the balance come as the command line's JSON text.
  tickets() {
    const r = this.mod.tickets();
    r.tickets = JSON.parse(r.tickets);
    r.balance = JSON.parse(r.balance);
    return r;
  }
  // fields: game ("n3", "n4"), kind ("straight", "box", "set", "mini"), and the texts as typed:
  // number, units, from, draws, note.
  ticketCost(fields) {
    return this.mod.ticketCost(ticketFields(fields));
  }
  addTicket(fields) {
    return this.mod.addTicket(ticketFields(fields));
  }
  // 買い目の計画: fields as planFields names them. The plan comes as plan --json's text.
  plan(fields) {
    const r = this.mod.plan(planFields(fields));
    r.plan = r.plan ? JSON.parse(r.plan) : null;
    return r;
  }
  addPlan(fields) {
    return this.mod.addPlan(planFields(fields));
  }
  // 配当の入力: drawNo as typed; payouts the nine boxes' texts in the order of captions.
  factsEntry(drawNo) {
    return this.mod.factsEntry(String(drawNo));
  }
  enterFacts(drawNo, date, payouts) {
    return this.mod.enterFacts(String(drawNo), String(date), payouts.map(String));
  }
  removeTickets(ids) {
    return this.mod.removeTickets(ids.map(Number));
  }
  version() {
    return this.mod.version();
  }
  recordSizes() {
    return this.mod.recordSizes();
  }
}

// A range box's text; the number 0 stands for an empty box.
const rangeBox = (v) => (v == null || v === 0 ? '' : String(v));

// Labels that show no candidate: nothing stored for their drawing.
export const blankLabels = (labels) => labels.every((l) => /^[\s\-*]*$/.test(l));

function planFields(f) {
  const text = (v, d = '') => (v == null ? d : String(v));
  const columns = f.columns ?? [];
  return {
    game: text(f.game, 'n3'),
    kind: text(f.kind, 'straight'),
    target: text(f.target),
    units: text(f.units, '1'),
    source: text(f.source, 'typed'),
    numbers: text(f.numbers),
    columns: [0, 1, 2, 3].map((i) => text(columns[i])),
    sumLow: text(f.sumLow),
    sumHigh: text(f.sumHigh),
    shape: text(f.shape, 'any'),
    excludeDateLike: Boolean(f.excludeDateLike),
    excludeRecent: text(f.excludeRecent),
    byPayout: Boolean(f.byPayout),
  };
}

function ticketFields(f) {
  const text = (v, d = '') => (v == null ? d : String(v));
  return {
    game: text(f.game, 'n3'),
    kind: text(f.kind, 'straight'),
    number: text(f.number),
    units: text(f.units, '1'),
    from: text(f.from),
    draws: text(f.draws, '1'),
    note: text(f.note),
  };
}
