// The game's service worker: once the page has started, every file of this
// build is kept by the browser, so the next start needs no network (the game
// itself never does). Filled in by the build with this build's file names.
'use strict';
var files = @POMVALE_FILES@;
// One cache per build: the names carry their contents' hashes.
var cacheName = 'pomvale-' + [files.js.name, files.wasm.name, files.data.name, files.film.name].join('+');
var pages = ['./', 'index.html', 'host.html', 'manifest.webmanifest', 'icon.svg', 'icon-192.png',
  'icon-512.png'];

self.addEventListener('install', function (event) {
  event.waitUntil(caches.open(cacheName)
    .then(function (cache) {
      return cache.addAll(pages.concat(Object.keys(files).map(function (key) { return files[key].name; })));
    })
    .then(function () { return self.skipWaiting(); }));
});

// The caches of earlier builds go once this one is in charge.
self.addEventListener('activate', function (event) {
  event.waitUntil(caches.keys()
    .then(function (keys) {
      return Promise.all(keys.filter(function (key) { return key.indexOf('pomvale-') === 0 && key !== cacheName; })
        .map(function (key) { return caches.delete(key); }));
    })
    .then(function () { return self.clients.claim(); }));
});

self.addEventListener('fetch', function (event) {
  var request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  var path = new URL(request.url).pathname;
  if (/(\/|\.html)$/.test(path)) {
    // Pages from the network while it answers, so a new build shows at
    // once; from the cache (whatever their query) when offline or when the
    // server fails.
    var kept = function () { return caches.match(request, { ignoreSearch: true }); };
    event.respondWith(fetch(request)
      .then(function (response) {
        return response.ok ? response : kept().then(function (copy) { return copy || response; });
      })
      .catch(kept));
    return;
  }
  // Every other file is named by its contents: a kept copy is the file.
  event.respondWith(caches.match(request).then(function (kept) { return kept || fetch(request); }));
});
