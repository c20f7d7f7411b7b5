// Keeps every file of the page, so it starts and works without a network. The build replaces
// the file list and the version; a new version fills a cache of its own and drops the old one.
const VERSION = '__VERSION__';
const FILES = __FILES__;
const CACHE = `tevora-${VERSION}`;

// The page runs one of the two core modules, chosen as here: only that one is kept.
const SIMD_PROBE = new Uint8Array([0, 97, 115, 109, 1, 0, 0, 0, 1, 5, 1, 96, 0, 1, 123, 3, 2, 1, 0, 10, 10, 1, 8, 0, 65, 0, 253, 15, 253, 98, 11]);
function simd() {
  try {
    return WebAssembly.validate(SIMD_PROBE);
  } catch {
    return false;
  }
}
const unused = simd() ? /^tevora-core-nosimd\./ : /^tevora-core\./;

self.addEventListener('install', (event) => {
  event.waitUntil(
    caches
      .open(CACHE)
      // Revalidated, not fetched anew: what the page loaded before this worker came is confirmed
      // by the server instead of downloaded a second time.
      .then((cache) => cache.addAll(FILES.filter((f) => !unused.test(f)).map((f) => new Request(f, { cache: 'no-cache' }))))
      .then(() => self.skipWaiting()),
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('tevora-') && k !== CACHE).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== self.location.origin) return;
  // Opening a cache creates it: a worker of the old version, still serving a page after the new
  // one has dropped its cache, would make it again, empty, and leave it behind.
  event.respondWith(
    caches
      .has(CACHE)
      .then((kept) => (kept ? caches.open(CACHE).then((c) => c.match(event.request, { ignoreSearch: true })) : undefined))
      .then((hit) => hit ?? fetch(event.request)),
  );
});
