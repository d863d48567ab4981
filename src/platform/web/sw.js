// The comic kept for playing offline: each version of it in a cache of its
// own, filled whole before it takes over, and the older versions' caches
// dropped then. A page asks for its files with its version (?v=); one that
// asks for another version's is told to reload, so no page mixes two.
const BUILD = {"version": "", "files": []};
const CACHE = 'adrian-' + BUILD.version;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(BUILD.files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
    names.filter((name) => name.startsWith('adrian-') && name !== CACHE).map((name) => caches.delete(name))))
    .then(() => self.clients.claim()));
});

self.addEventListener('fetch', (event) => {
  const url = new URL(event.request.url);
  if (event.request.method !== 'GET' || url.origin !== location.origin) return;
  const version = url.searchParams.get('v');
  if (version !== null && version !== BUILD.version) {
    event.respondWith(new Response('', { status: 409, statusText: 'The comic was updated' }));
    return;
  }
  event.respondWith(caches.open(CACHE)
    .then((cache) => cache.match(event.request, { ignoreSearch: true }))
    .then((kept) => kept || fetch(event.request)));
});
