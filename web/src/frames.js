// @ts-check
// The 12 labels in the frames the prediction window groups them in, each with its odds, and the
// winning numbers marked where a drawing's result is known.
import { h } from './dom.js';
import { session } from './session.js';

/**
 * @typedef {{ method: string, targets: number, straight: { hits: number, expected: number },
 *   box: { hits: number, expected: number } }} MethodRecord
 */

/** @typedef {{ digits: string, straight: boolean }} LabelHit */

/**
 * @param {string[]} labels
 * @param {string[] | undefined} odds
 * @param {LabelHit[][] | null} hits for each label, the combinations the drawing's result hits
 * @param {MethodRecord[] | null} [records]
 * @param {{ numbers: { number: string, chance: number, text: string }[] }[] | null} [payouts]
 */
export function frames(labels, odds, hits, records = null, payouts = null) {
  return h('div', { class: 'frames' }, session.status.frames.map((f) => {
    const m = records?.find((r) => r.method === f.key);
    const record = !records
      ? null
      : h('p', {
        class: 'odds record-line',
        text: m && m.targets > 0
          ? `保存された予想の実績 ${m.targets}回: ストレート ${m.straight.hits}回（偶然なら ${m.straight.expected.toFixed(2)}回）、ボックス ${m.box.hits}回（偶然なら ${m.box.expected.toFixed(2)}回）`
          : '保存された予想の実績はまだありません。',
      });
    const rows = f.labels.map((i) => [
      h('p', { class: 'label', dataset: { label: String(i) } }, marked(labels[i] ?? '', hits?.[i] ?? [])),
      h('p', { class: 'odds', text: oddsLine(odds?.[i]) }),
      payoutLines(payouts?.[i]?.numbers),
    ]);
    return h('div', { class: 'frame' }, h('h3', { text: f.frame }), h('div', { class: 'method', text: f.method }), record, rows);
  }));
}

/**
 * A label's text with the combinations the core found hit marked, straight or box.
 * @param {string} text
 * @param {LabelHit[]} hits
 */
function marked(text, hits) {
  if (!hits.length) return [text];
  const parts = [];
  let at = 0;
  for (const match of text.matchAll(/\d+/g)) {
    const c = match[0];
    const index = match.index ?? 0;
    const hit = hits.find((x) => x.digits === c);
    const kind = !hit ? null : hit.straight ? 'hit' : 'box-hit';
    if (!kind) continue;
    parts.push(text.slice(at, index));
    parts.push(h('span', { class: kind, title: kind === 'hit' ? 'ストレートで当選' : 'ボックスで当選', text: c }));
    at = index + c.length;
  }
  parts.push(text.slice(at));
  return parts;
}

/**
 * The desktop's tooltip of a label, its chances alone on one line.
 * @param {string | undefined} text
 */
function oddsLine(text) {
  if (!text) return '';
  const lines = text.split('\n').filter((l) => /^(ストレート|ボックス)/.test(l));
  return (lines.length ? lines : [text]).join('　');
}

/**
 * Each candidate's modelled payout when it wins, folded: the chance is the same for all.
 * @param {{ number: string, chance: number, text: string }[] | undefined} numbers
 */
function payoutLines(numbers) {
  if (!numbers?.length) return null;
  const outOf = Math.round(1 / numbers[0].chance);
  return h('details', { class: 'odds payouts' },
    h('summary', { text: '配当の見込み' }),
    h('p', { text: `当せんの確率：ストレートで1/${outOf}、どの数字でも同じ` }),
    numbers.map((n) => h('p', { text: `${n.number} ${n.text}` })));
}
