// The service worker: every file of one build in a cache of its own, so that after one visit the
// game starts with no network. tools/make_site.js writes this file with the build's name and its
// files (name, size, SHA-256; index.html first), so a new build is a new worker.
// - It keeps a build only when every file it gets is that build's, checked by size and hash: a
//   host half-way through a publish (a new sw.js beside an old index.html, a file cut short) is
//   refused, the last good build stays, and the pages are told.
// - A file whose hash an older build's cache already holds is taken from there: an update fetches
//   only what changed.
// - It takes over when a page that has not started its game asks (page.js), and lets go of the
//   caches of older builds only when no started page still plays them.
'use strict';
const kBuild = '@SLOPEWOOD_BUILD@';
const kFiles = @SLOPEWOOD_FILES@;
const kPrefix = 'slopewood-';
const kCache = kPrefix + kBuild;
const kSum = 'X-Slopewood-Sha256';  // the hash of a kept response's contents
const kAskMs = 1000;  // a page that has not answered by then is taken as not playing
const kTypes = {
  html: 'text/html; charset=utf-8',
  js: 'text/javascript; charset=utf-8',
  wasm: 'application/wasm',
  png: 'image/png',
  webmanifest: 'application/manifest+json',
};
const kNames = new Set(kFiles.map((f) => f.name));
// A file named by its contents (name.HASH.ext): the same in every build that has it.
const hashed = (name) => /\.[0-9a-f]{12}\.[^./]+$/.test(name);

async function sha256(bytes) {
  const sum = await crypto.subtle.digest('SHA-256', bytes);
  return Array.from(new Uint8Array(sum), (b) => b.toString(16).padStart(2, '0')).join('');
}

// The file from the server, checked; a second try goes past the browser's cache, which may hold a
// damaged copy.
async function fetchChecked(file) {
  let why = '';
  for (const cache of [hashed(file.name) ? 'default' : 'no-cache', 'reload']) {
    const response = await fetch(file.name, { cache });
    if (!response.ok) throw new Error(`${file.name}: ${response.status} ${response.statusText}`.trim());
    const bytes = new Uint8Array(await response.arrayBuffer());
    if (bytes.length === file.size && (await sha256(bytes)) === file.sha256) return bytes;
    why = `${file.name} on the server is not this build's (${bytes.length} bytes, ${file.size} expected)`;
  }
  throw new Error(why);
}

async function keepFile(cache, older, file) {
  if (await cache.match(file.name)) return;
  for (const name of older) {
    const kept = await (await caches.open(name)).match(file.name);
    if (kept && kept.headers.get(kSum) === file.sha256) return cache.put(file.name, kept);
  }
  const bytes = await fetchChecked(file);
  const type = kTypes[file.name.split('.').pop()] || 'application/octet-stream';
  await cache.put(file.name, new Response(bytes, { headers: { 'Content-Type': type, [kSum]: file.sha256 } }));
}

async function keepBuild() {
  const cache = await caches.open(kCache);
  const older = (await caches.keys()).filter((n) => n.startsWith(kPrefix) && n !== kCache);
  // index.html first: a page of another build there is found before anything big comes.
  await keepFile(cache, older, kFiles[0]);
  await Promise.all(kFiles.slice(1).map((f) => keepFile(cache, older, f)));
  // Whole, as the browser keeps it (another worker's tidying could have let it go meanwhile).
  for (const f of kFiles)
    if (!(await caches.match(f.name, { cacheName: kCache }))) throw new Error(`${f.name} was not kept`);
}

async function tellPages(message) {
  for (const page of await self.clients.matchAll({ type: 'window', includeUncontrolled: true })) page.postMessage(message);
}

self.addEventListener('install', (event) => {
  event.waitUntil(
    keepBuild().catch(async (e) => {
      await caches.delete(kCache);
      await tellPages({ type: 'refused', build: kBuild, reason: String(e.message || e) });
      throw e;
    })
  );
});

// What build a page plays and whether it has started it; null when it does not say in time.
function ask(page) {
  return new Promise((done) => {
    const channel = new MessageChannel();
    const timer = setTimeout(() => done(null), kAskMs);
    channel.port1.onmessage = (e) => {
      clearTimeout(timer);
      done(e.data);
    };
    page.postMessage({ type: 'build?', build: kBuild }, [channel.port2]);
  });
}

// Whether this worker may let go of other builds: not while a newer one is being kept or waits to
// take over, nor once a newer one has (an older worker still tidying as it does).
const inCharge = () =>
  !self.registration.installing &&
  !self.registration.waiting &&
  (!self.serviceWorker || self.registration.active === self.serviceWorker);

// Lets go of every other build that no started page plays.
async function tidy() {
  if (!inCharge()) return;
  const pages = await self.clients.matchAll({ type: 'window', includeUncontrolled: true });
  const answers = await Promise.all(pages.map(ask));
  const playing = new Set(answers.filter((a) => a && a.started && typeof a.build === 'string').map((a) => kPrefix + a.build));
  if (!inCharge()) return;
  const names = await caches.keys();
  await Promise.all(
    names.filter((n) => n.startsWith(kPrefix) && n !== kCache && !playing.has(n)).map((n) => caches.delete(n))
  );
}

self.addEventListener('activate', (event) => {
  event.waitUntil(tidy().then(() => self.clients.claim()));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
  else if (event.data === 'tidy') event.waitUntil(tidy());
});

// A file of this build from its cache; a hashed file from any build's (a started page of an
// older build still loads its own); index.html for the site's folder, whatever the address's
// query (?seed=3). Anything else goes to the network.
async function kept(name) {
  const own = await caches.match(name, { cacheName: kCache });
  if (own || !hashed(name)) return own;
  for (const cacheName of await caches.keys()) {
    if (!cacheName.startsWith(kPrefix) || cacheName === kCache) continue;
    const found = await caches.match(name, { cacheName });
    if (found) return found;
  }
  return undefined;
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!kNames.has(name) && !hashed(name)) return;
  event.respondWith(kept(name).then((found) => found || fetch(request)));
});
