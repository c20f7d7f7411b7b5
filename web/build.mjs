// Builds the site: node build.mjs MODULE_DIR OUT_DIR [NOSIMD_DIR]. MODULE_DIR holds tevora-core.js
// and .wasm as emcmake built them, NOSIMD_DIR tevora-core-nosimd.js and .wasm; OUT_DIR receives
// every file the page serves, and nothing else.
import { createHash } from 'node:crypto';
import { copyFileSync, mkdirSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { build } from 'esbuild';

const here = path.dirname(fileURLToPath(import.meta.url));
const root = path.resolve(here, '..');
const moduleDir = path.resolve(process.argv[2] ?? path.join(root, 'build/wasm/web'));
const out = path.resolve(process.argv[3] ?? path.join(root, 'build/web'));
const noSimdDir = path.resolve(process.argv[4] ?? path.join(root, 'build/wasm-nosimd/web'));

// The chart library formats numbers in the engine's language, which may be no language at all
// ("C" in WebKit throws at once): it is given Japanese, as every other text of the page.
const japaneseCharts = {
  name: 'japanese-charts',
  setup(b) {
    b.onLoad({ filter: /uPlot\.esm\.js$/ }, (args) => {
      const source = readFileSync(args.path, 'utf8');
      const fixed = source
        .replace('new Intl.NumberFormat(domEnv ? nav.language : \'en-US\')', "new Intl.NumberFormat('ja-JP')")
        .replace('new Intl.DateTimeFormat().resolvedOptions()', "new Intl.DateTimeFormat('ja-JP').resolvedOptions()");
      if (fixed.includes('nav.language')) throw new Error('uPlot still reads the engine\'s language');
      return { contents: fixed, loader: 'js' };
    });
  },
};

rmSync(out, { recursive: true, force: true });
mkdirSync(path.join(out, 'icons'), { recursive: true });

await build({
  entryPoints: [path.join(here, 'src/app.js')],
  outfile: path.join(out, 'app.js'),
  bundle: true,
  format: 'esm',
  minify: true,
  target: 'es2020',
  legalComments: 'none',
  plugins: [japaneseCharts],
});
await build({
  entryPoints: [path.join(here, 'src/worker.js')],
  outfile: path.join(out, 'worker.js'),
  bundle: true,
  format: 'iife',
  minify: true,
  target: 'es2020',
  legalComments: 'none',
});

const copies = [
  [path.join(moduleDir, 'tevora-core.js'), 'tevora-core.js'],
  [path.join(moduleDir, 'tevora-core.wasm'), 'tevora-core.wasm'],
  [path.join(noSimdDir, 'tevora-core-nosimd.js'), 'tevora-core-nosimd.js'],
  [path.join(noSimdDir, 'tevora-core-nosimd.wasm'), 'tevora-core-nosimd.wasm'],
  [path.join(here, 'src/index.html'), 'index.html'],
  [path.join(here, 'src/style.css'), 'style.css'],
  [path.join(here, 'src/manifest.webmanifest'), 'manifest.webmanifest'],
  [path.join(root, 'data/numbers-history.csv'), 'numbers-history.csv'],
  [path.join(root, 'data/numbers-payouts.csv'), 'numbers-payouts.csv'],
  [path.join(root, 'data/icons/tevora.svg'), 'icons/tevora.svg'],
  [path.join(root, 'data/icons/tevora-128.png'), 'icons/tevora-128.png'],
  [path.join(root, 'data/icons/tevora-256.png'), 'icons/tevora-256.png'],
];
for (const [from, to] of copies) copyFileSync(from, path.join(out, to));

// The help of both editions, as the web edition reads it: the desktop's parts dropped, the web
// edition's own uncovered.
const help = readFileSync(path.join(root, 'data/Tevora.hlp'), 'utf8')
  .replace(/<!--desktop-->[\s\S]*?<!--\/desktop-->\n?/g, '')
  .replace(/<!--web\s*([\s\S]*?)\s*web-->/g, '$1')
  .replace(/<!-- One help[\s\S]*?-->\n/, '')
  .replace('<head>', '<head>\n<meta name="viewport" content="width=device-width, initial-scale=1">');
if (/<!--(desktop|web)/.test(help)) throw new Error('data/Tevora.hlp: a part of one edition is not closed');
writeFileSync(path.join(out, 'help.html'), help);

// The service worker lists every file and is named by their contents, so any change is a new
// version.
const files = ['./', ...readdirSync(out, { recursive: true, withFileTypes: true })
  .filter((e) => e.isFile())
  .map((e) => path.relative(out, path.join(e.parentPath ?? e.path, e.name)))
  .sort()];
const hash = createHash('sha256');
for (const f of files.slice(1)) hash.update(f).update(readFileSync(path.join(out, f)));
const version = hash.digest('hex').slice(0, 12);
const sw = readFileSync(path.join(here, 'src/sw.js'), 'utf8')
  .replace('__VERSION__', version)
  .replace('__FILES__', JSON.stringify(files));
writeFileSync(path.join(out, 'sw.js'), sw);
console.log(`build/web: ${files.length - 1} files, version ${version}`);
