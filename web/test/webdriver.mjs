// A WebDriver client of the few commands the page's tests need, for WebKitGTK through Debian's
// WebKitWebDriver (no browser is downloaded). The driver runs under the display the caller
// gives (Xvfb in the test command).
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer } from 'node:net';

const MINIBROWSER = ['/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser', '/usr/lib/webkit2gtk-4.1/MiniBrowser'];

export function webkitAvailable() {
  return existsSync('/usr/bin/WebKitWebDriver') && MINIBROWSER.some((p) => existsSync(p));
}

function freePort() {
  return new Promise((resolve) => {
    const s = createServer().listen(0, '127.0.0.1', () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
  });
}

async function waitForDriver(base) {
  for (let i = 0; i < 100; ++i) {
    try {
      if ((await fetch(`${base}/status`)).ok) return;
    } catch {
      // not listening yet
    }
    await new Promise((r) => setTimeout(r, 100));
  }
  throw new Error('WebKitWebDriver did not start');
}

// A session of WebKitGTK's MiniBrowser: goto, evaluate (a function's source run in the page;
// a promise it returns is awaited), window size, screenshot, close.
export async function launchWebKit(env = process.env) {
  const port = await freePort();
  const driver = spawn('/usr/bin/WebKitWebDriver', [`--port=${port}`], { env, stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  await waitForDriver(base);
  const send = async (method, path, body) => {
    const r = await fetch(`${base}${path}`, { method, headers: { 'Content-Type': 'application/json' }, body: body && JSON.stringify(body) });
    const json = await r.json();
    if (!r.ok) throw new Error(`WebDriver ${path}: ${json.value?.message ?? r.status}`);
    return json.value;
  };
  const binary = MINIBROWSER.find((p) => existsSync(p));
  const { sessionId } = await send('POST', '/session', {
    capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args: ['--automation'] } } },
  });
  const session = `/session/${sessionId}`;
  return {
    async goto(url) {
      await send('POST', `${session}/url`, { url });
    },
    async evaluate(fn, ...args) {
      return send('POST', `${session}/execute/async`, {
        script: `const done = arguments[arguments.length - 1]; Promise.resolve((${fn}).apply(null, Array.from(arguments).slice(0, -1))).then((v) => done({ v }), (e) => done({ e: String(e && e.message || e) }));`,
        args,
      }).then((r) => {
        if (r && 'e' in r) throw new Error(r.e);
        return r?.v;
      });
    },
    async setSize(width, height) {
      await send('POST', `${session}/window/rect`, { width, height });
    },
    async screenshot() {
      return Buffer.from(await send('GET', `${session}/screenshot`), 'base64');
    },
    async close() {
      await send('DELETE', session).catch(() => {});
      driver.kill();
    },
  };
}
