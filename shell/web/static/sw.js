// Keeps the app itself (its page, code and pictures) so that it starts with no network. Only the app's own
// files are answered here: every request the app makes to its server goes to the network as it is.
'use strict';
const FILES = [];  // the build writes the app's file names here
const CACHE = 'tolvane-app-' + 'VERSION';
const scope = new URL('./', self.location.href);

self.addEventListener('install', (event) => {
    event.waitUntil(caches.open(CACHE).then((c) => c.addAll(['./', ...FILES])).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
    event.waitUntil(caches.keys()
        .then((keys) => Promise.all(keys.filter((k) => k.startsWith('tolvane-app-') && k !== CACHE).map((k) => caches.delete(k))))
        .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
    const url = new URL(event.request.url);
    if (event.request.method !== 'GET' || url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return;
    const name = url.pathname.slice(scope.pathname.length);
    if (name === '' || name === 'index.html') {
        // The page: the network first, so that a new version is seen at once; the kept copy when offline.
        event.respondWith(fetch(event.request).catch(() => caches.match('./')));
    } else if (FILES.includes(name)) {
        event.respondWith(caches.match(event.request).then((hit) => hit || fetch(event.request)));
    }
});
