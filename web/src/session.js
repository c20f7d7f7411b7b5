// @ts-check
// What the screens share: the history's state as the worker last told it, and the way to open
// another screen (set by app.js, which knows them all).

/** @typedef {{ key: string, frame: string, method: string, labels: number[] }} Frame */

export const session = {
  /** @type {{ empty: boolean, version: string, frames: Frame[], storage?: 'indexeddb' | 'memory' }} */
  status: { empty: true, version: '', frames: [] },
  // Whether the browser promised to keep the data; unknown until the start asked.
  /** @type {boolean | null} */
  persisted: null,
  // Shown on each screen until the cause goes: data that cannot be kept.
  /** @type {import('./notice.js').Notice | null} */
  notice: null,
  // Stops what the screen shown started and only it needs, as another opens (a long backtest).
  /** @type {(() => void) | null} */
  leave: null,
  // The help's section to open at, once.
  /** @type {string | null} */
  helpAnchor: null,
  /** @type {(name: string) => Promise<void>} */
  open: async () => {},
};
