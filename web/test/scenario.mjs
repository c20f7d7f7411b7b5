// The scenario both sides run: the native command line in a folder of its own, the module (under
// node or in the page) in its working folder. Each step says what the native side runs and what
// the module runs; the test compares the labels and the data files after every step.

export const HISTORY_CSV = 'data/numbers-history.csv';

// A drawing registered after the shipped history, with numbers typed as the window takes them.
export const REGISTERED = { drawNo: 7106, n3: '123', n4: '4567' };

export const steps = [
  { name: '取り込み', kind: 'import' },
  { name: '次回の連続予想（登録前）', kind: 'predict', target: 0 },
  { name: '当選数字の登録', kind: 'register' },
  { name: '次回の連続予想', kind: 'predict', target: 0 },
  { name: '過去の回の連続予想', kind: 'predict', target: 7000 },
  { name: '最初の回の連続予想', kind: 'predict', target: 1 },
  { name: '予想できない回', kind: 'predict', target: 9000 },
];
