// @ts-check
// Printouts through the browser's own print, which every phone and desktop can save as PDF: the
// page shows only what is printed while it prints.
import { fill, h } from './dom.js';

/**
 * Prints the lines of a sheet, each in its size, under the title the PDF is named after.
 * @param {{ points: number, text: string }[]} lines
 * @param {string} name
 */
export function printSheet(lines, name) {
  const sheet = document.getElementById('print-sheet') ?? document.body.appendChild(h('section', { id: 'print-sheet', 'aria-hidden': 'true' }));
  fill(sheet, lines.map((l) => h('pre', { style: { fontSize: `${l.points}pt` }, text: l.text || ' ' })));
  printTitled(name, 'sheet');
}

/**
 * Prints the screen as it stands (統計's 画面印刷).
 * @param {string} name
 */
export function printScreen(name) {
  printTitled(name, 'screen');
}

/**
 * @param {string} name
 * @param {'sheet' | 'screen'} what
 */
function printTitled(name, what) {
  const title = document.title;
  // Browsers name the PDF after the document's title.
  document.title = name.replace(/\.pdf$/i, '');
  document.body.dataset.printing = what;
  window.print();
  // The print dialog may return at once (phones) or when closed: the page is put back after.
  setTimeout(() => {
    document.title = title;
    delete document.body.dataset.printing;
  }, 1000);
}
