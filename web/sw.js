// The service worker: every file of one build in a cache of its own, so that after one visit the
// game starts with no network. The build writes this file with its files and a name made of their
// contents (cmake/web_service_worker.cmake), so a new build is a new worker; it takes over when
// the page says so (page.js) and removes the caches of older builds.
'use strict';
const kBuild = '@SLOPEWOOD_BUILD@';
const kFiles = [@SLOPEWOOD_FILES@];
const kCache = `slopewood-${kBuild}`;

self.addEventListener('install', (event) => {
  // Revalidated against the server: the files the page has just downloaded come from the
  // browser's cache, not over the network again.
  event.waitUntil(
    caches.open(kCache).then((cache) => cache.addAll(kFiles.map((f) => new Request(f, { cache: 'no-cache' }))))
  );
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith('slopewood-') && n !== kCache).map((n) => caches.delete(n))))
      .then(() => self.clients.claim())
  );
});

self.addEventListener('message', (event) => {
  if (event.data === 'take-over') self.skipWaiting();
});

// The build's files from its cache, whatever the address's query (?seed=3); the site's folder is
// its index.html. Anything else goes to the network.
self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET') return;
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  if (!kFiles.includes(name)) return;
  event.respondWith(
    caches
      .open(kCache)
      .then((cache) => cache.match(name))
      .then((kept) => kept || fetch(request))
  );
});
