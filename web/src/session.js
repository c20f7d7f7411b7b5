// @ts-check
// What the screens share: the history's state as the worker last told it, and the way to open
// another screen (set by app.js, which knows them all).

/** @typedef {{ key: string, frame: string, method: string, labels: number[] }} Frame */

export const session = {
  /** @type {{ empty: boolean, version: string, frames: Frame[] }} */
  status: { empty: true, version: '', frames: [] },
  /** @type {(name: string) => Promise<void>} */
  open: async () => {},
};

export const DRAW_NO_MESSAGE = '抽選回数が正しくありません。確認の上、再入力して下さい。';

/**
 * A drawing number as typed: 0 for an empty box (the latest), null for what is no number.
 * @param {string} text
 */
export function drawNoArgument(text) {
  const t = text.trim();
  if (t === '') return 0;
  if (!/^\d{1,5}$/.test(t)) return null;
  return Number(t);
}
