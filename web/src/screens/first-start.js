// @ts-check
// The first visit: no history yet, so the page offers the bundled one.
import { h } from '../dom.js';
import { clearNotice, showNotice } from '../notice.js';
import { session } from '../session.js';
import { call } from '../worker-client.js';

/**
 * @param {HTMLElement} main
 * @param {() => Promise<void>} after
 */
export function offerBundledHistory(main, after) {
  const button = h('button', { type: 'button', class: 'action', id: 'import-bundled', text: '同梱の履歴を取り込む' });
  const status = h('p', { class: 'status', id: 'first-status' });
  main.prepend(h('section', { class: 'card', id: 'first-start' },
    h('h2', { text: 'はじめに' }),
    h('p', { text: '当選数字の履歴がまだありません。このソフトに同梱の履歴（ナンバーズ３・４の過去の当選数字、抽選日と配当つき）を取り込みますか？' }),
    h('div', { class: 'row' }, button),
    status));
  button.onclick = async () => {
    clearNotice();
    button.disabled = true;
    status.textContent = '取り込み中…';
    const bytes = new Uint8Array(await (await fetch('numbers-history.csv')).arrayBuffer());
    const r = await call('importCsv', [{ name: 'numbers-history.csv', bytes }], false);
    if (r.refusal.length || r.failure) {
      showNotice(r.failure ?? { text: r.refusal.join('\n') });
      button.disabled = false;
      return;
    }
    // Then its dates and payouts, for the drawings stored as the bundled history has them.
    const payouts = new Uint8Array(await (await fetch('numbers-payouts.csv')).arrayBuffer());
    const facts = await call('importBundledFacts', bytes, payouts);
    session.status = await call('status');
    await after();
    if (facts.failure) showNotice(facts.failure);
    else showNotice({ text: `同梱の履歴を取り込みました。\n${r.summary}` }, true);
  };
}
