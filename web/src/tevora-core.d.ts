// The core's WebAssembly module as web/bindings.cpp declares it to embind: what each function
// takes and gives. Figures that come as the command line's JSON text are strings here.

export interface Notice {
  title: string;
  text: string;
  fileFailure: boolean;
}

export interface LabelHit {
  digits: string;
  straight: boolean;
}

export interface SheetLine {
  points: number;
  text: string;
}

export interface RegistrationView {
  /** The boxes' texts, "" each unless shown. */
  txtkai: string;
  txtn3: string;
  txtn4: string;
  shown: boolean;
  notice: Notice | null;
  n3Length: number;
  n4Length: number;
}

export interface Prediction {
  refusal: Notice | null;
  target: number;
  lbln3: string;
  lbln4: string;
  predictionSet: string;
  labels: string[];
  odds: string[];
  /** predict --json's "payouts" as text ("" when not asked for); core.js hands them on parsed. */
  payouts: any;
  stored: boolean;
  messages: Notice[];
}

export interface ShownPrediction {
  refusal: Notice | null;
  txtkai: string;
  lbln3: string;
  lbln4: string;
  labels: string[];
  odds: string[];
  hits: LabelHit[][];
  /** predict --json's "payouts" as text ("" when not asked for); core.js hands them on parsed. */
  payouts: any;
  notice: Notice | null;
}

export interface Frame {
  frame: string;
  method: string;
  key: string;
  labels: number[];
}

export interface CatchUpRow {
  drawNo: number;
  dateText: string;
  n3: string;
  n4: string;
  pastedDate: string;
}

export interface TicketFields {
  game: string;
  kind: string;
  number: string;
  units: string;
  from: string;
  draws: string;
  note: string;
}

/** Anything the page lays out as it comes; the tests hold it to the command line's output. */
export type Figures = Record<string, any>;

export interface FileSystem {
  mkdir(path: string): void;
  chdir(path: string): void;
  stat(path: string): unknown;
  unlink(path: string): void;
  readdir(path: string): string[];
  readFile(path: string): Uint8Array;
  writeFile(path: string, bytes: Uint8Array | string): void;
}

export interface TevoraCoreModule {
  FS: FileSystem;
  importCsv(paths: string[], replace: boolean): Figures;
  exportCsv(encoding: string): { csv: string; failure: Notice | null; bytes: Uint8Array | null };
  backup(): { failure: Notice | null; name: string; bytes: Uint8Array | null };
  restore(file: string): Notice | null;
  backupRefusal(file: string): Notice | null;
  checkData(repair: boolean): Figures;
  historyEmpty(): boolean;
  importBundledFacts(historyPath: string, payoutsPath: string): Figures;
  nextDrawing(): { figures: string } & Figures;
  drawingDate(txtkai: string): string;
  openRegistration(): RegistrationView;
  browseRegistration(txtkai: string, step: number): RegistrationView;
  registerEntry(txtkai: string, txtn3: string, txtn4: string, confirmed: boolean): Figures;
  catchUpView(): Figures;
  catchUpCheck(drawNo: number, n3: string, n4: string): Figures;
  catchUpPaste(rows: CatchUpRow[], text: string): Figures;
  catchUpRegister(rows: CatchUpRow[]): Figures;
  frames(): Frame[];
  predict(target: number, withPayouts: boolean): Prediction;
  predictTyped(txtkai: string): Prediction;
  sheet(txtkai: string): { refusal: Notice | null; name: string; lines: SheetLine[] };
  shownPrediction(target: number, withPayouts: boolean): ShownPrediction;
  labelPayouts(target: number, labels: string[]): string;
  stats(game: string, from: string | null, to: string | null): Figures;
  analyze(game: string, from: string, to: string): Figures;
  record(from: string, to: string, live: boolean): Figures;
  tickets(): Figures;
  ticketCost(fields: TicketFields): string;
  addTicket(fields: TicketFields): Figures;
  plan(fields: Record<string, unknown>): Figures;
  addPlan(fields: Record<string, unknown>): Figures;
  removeTickets(ids: number[]): Figures;
  factsEntry(drawNo: string): { date: string; captions: string[]; payouts: string[] } & Figures;
  enterFacts(drawNo: string, date: string, payouts: string[]): Figures;
  version(): string;
  recordSizes(): { history: number; predictions: number };
}

export type CreateTevoraCore = (options?: { wasmBinary?: Uint8Array | ArrayBuffer }) => Promise<TevoraCoreModule>;
