// @ts-check
// The first visit: no history yet. The desktop's three ways to begin, and the one truth about
// chance a player should read before anything else.
import { h } from '../dom.js';
import { clearNotice, showNotice } from '../notice.js';
import { session } from '../session.js';
import { takeBundledHistory } from '../start.js';

export const TRUTH = 'どんな方法でも当せんの確率を上げることはできません。';

/**
 * The one-line truth with a link to the help's section on chance.
 * @returns {HTMLElement}
 */
export function truthLine() {
  return h('p', { class: 'truth', id: 'truth' }, h('strong', { text: TRUTH }), ' ',
    h('a', {
      href: 'help.html#chance',
      text: 'くわしく（ヘルプ「予想と当せん確率について」）',
      on: {
        click: (/** @type {Event} */ event) => {
          event.preventDefault();
          session.helpAnchor = 'chance';
          session.open('help');
        },
      },
    }));
}

/**
 * @param {HTMLElement} main
 * @param {() => Promise<void>} after
 */
export function offerBundledHistory(main, after) {
  const bundled = h('button', { type: 'button', class: 'action', id: 'import-bundled', text: '付属の履歴を取り込む' });
  const own = h('button', { type: 'button', class: 'plain', id: 'start-own', text: '自分の CSV ファイルを取り込む…', on: { click: () => session.open('data') } });
  const empty = h('button', { type: 'button', class: 'plain', id: 'start-empty', text: '空のまま始める', on: { click: () => session.open('register') } });
  const status = h('p', { class: 'status', id: 'first-status' });
  main.prepend(h('section', { class: 'card', id: 'first-start' },
    h('h2', { text: 'Tevora へようこそ' }),
    truthLine(),
    h('p', { text: '当選数字の履歴がまだありません。このソフトに付属の履歴（ナンバーズ３・４の過去の当選数字、抽選日と配当つき）を取り込みますか？' }),
    h('p', { class: 'status', text: '新しい回は、毎回「登録」で登録するか、新しい CSV を「データ」で取り込みます。' }),
    h('div', { class: 'choices' }, bundled, own, empty),
    status));
  bundled.onclick = async () => {
    clearNotice();
    bundled.disabled = true;
    status.textContent = '取り込み中…';
    const { result, notice } = await takeBundledHistory();
    if (result.refusal.length || result.failure) {
      showNotice(notice);
      bundled.disabled = false;
      status.textContent = '';
      return;
    }
    await after();
    if (notice) showNotice(notice);
    else showNotice({ text: `付属の履歴を取り込みました。\n${result.summary}` }, true);
  };
}
