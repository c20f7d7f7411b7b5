// Loads the built module under node: the loader's fetch cannot read files there, so the binary
// is handed in.
import { readFile } from 'node:fs/promises';
import path from 'node:path';
import { createRequire } from 'node:module';
import { openCore } from '../src/core.js';
import { CLOCK_MS } from './scenario.mjs';

// The module's clock is this process's Date.now: it stands where the command line's does. name:
// tevora-core, or tevora-core-nosimd for the module built without SIMD.
export async function nodeCore(moduleDir, ms = CLOCK_MS, name = 'tevora-core') {
  Date.now = () => ms;
  const createTevoraCore = createRequire(import.meta.url)(path.join(moduleDir, `${name}.js`));
  const wasmBinary = await readFile(path.join(moduleDir, `${name}.wasm`));
  return openCore(createTevoraCore, { wasmBinary });
}
