// Serves a built site on the loopback interface only: node serve.mjs DIR [PORT].
import { createReadStream, statSync } from 'node:fs';
import { createServer } from 'node:http';
import path from 'node:path';

const TYPES = {
  '.html': 'text/html; charset=utf-8',
  '.js': 'text/javascript; charset=utf-8',
  '.css': 'text/css; charset=utf-8',
  '.wasm': 'application/wasm',
  '.csv': 'text/csv; charset=utf-8',
  '.webmanifest': 'application/manifest+json',
  '.png': 'image/png',
  '.svg': 'image/svg+xml',
};

// log, when given, is told each request's path and status (the tests count downloads).
export function serve(dir, port = 8080, log = null) {
  const root = path.resolve(dir);
  const server = createServer((req, res) => {
    if (log) res.on('finish', () => log(new URL(req.url, 'http://127.0.0.1').pathname, res.statusCode));
    const url = new URL(req.url, 'http://127.0.0.1');
    let file = path.join(root, decodeURIComponent(url.pathname));
    if (file !== root && !file.startsWith(root + path.sep)) {
      res.writeHead(403).end();
      return;
    }
    try {
      if (statSync(file).isDirectory()) file = path.join(file, 'index.html');
      const { size, mtimeMs } = statSync(file);
      // A file the browser holds already is confirmed, not sent again, as any static server does.
      const tag = `"${size.toString(16)}-${Math.round(mtimeMs * 1000).toString(16)}"`;
      if (req.headers['if-none-match'] === tag) {
        res.writeHead(304, { 'Cache-Control': 'no-cache', ETag: tag }).end();
        return;
      }
      res.writeHead(200, {
        'Content-Type': TYPES[path.extname(file)] ?? 'application/octet-stream',
        'Content-Length': size,
        'Cache-Control': 'no-cache',
        ETag: tag,
      });
      createReadStream(file).pipe(res);
    } catch {
      res.writeHead(404, { 'Content-Type': 'text/plain; charset=utf-8' }).end('見つかりません');
    }
  });
  return new Promise((resolve) => server.listen(port, '127.0.0.1', () => resolve(server)));
}

if (process.argv[1] && path.resolve(process.argv[1]) === path.resolve(new URL(import.meta.url).pathname)) {
  const dir = process.argv[2] ?? 'build/web';
  const port = Number(process.argv[3] ?? 8080);
  await serve(dir, port);
  console.log(`Tevora Web: http://127.0.0.1:${port}/ （終了は Ctrl+C）`);
}
