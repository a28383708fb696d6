// The site's service worker. It keeps the files of one build in a cache of
// that build's own, so the page starts without a network, and it adds the
// cross-origin isolation headers to the site's own responses, so the threaded
// build runs on hosts that cannot send them. scripts/build-web.sh writes the
// build's version and its list of files below.
'use strict';
const VERSION = '@VERSION@';
const FILES = ['@FILES@'];
const CACHE = 'quirnel-' + VERSION;
const PAGE = new URL('index.html', self.registration.scope).href;

// A new build installs its files as a whole; it waits while pages of the old
// build are open, so no page ever gets files of two builds.
self.addEventListener('install', (event) => {
  event.waitUntil(
    caches.open(CACHE).then((cache) =>
      cache.addAll(FILES.map((name) => new Request(new URL(name, self.registration.scope), { cache: 'reload' })))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys().then((names) =>
      Promise.all(names.filter((n) => n.startsWith('quirnel-') && n !== CACHE).map((n) => caches.delete(n)))));
});

// A page that is starting asks for the waiting build; it gets it only when no
// other page of the old build is open.
self.addEventListener('message', (event) => {
  if (event.data !== 'quirnel-update') return;
  event.waitUntil(
    self.clients.matchAll({ type: 'window', includeUncontrolled: true }).then((pages) => {
      if (pages.length <= 1) return self.skipWaiting();
    }));
});

// The responses with the headers that make the page cross-origin isolated
// (the server may not send them); everything the site loads is its own. The
// body goes whole: a waiting build takes over only from a worker without work
// under way, and with bodies streamed through this worker it often stayed
// waiting after skipWaiting() (one start in five under load; 1 in 36 whole).
async function isolated(response) {
  if (!response || response.type === 'opaque' || response.status === 0) return response;
  const headers = new Headers(response.headers);
  headers.set('Cross-Origin-Opener-Policy', 'same-origin');
  headers.set('Cross-Origin-Embedder-Policy', 'require-corp');
  headers.set('Cross-Origin-Resource-Policy', 'same-origin');
  const body = await response.arrayBuffer();
  return new Response(body, { status: response.status, statusText: response.statusText, headers });
}

async function answer(request) {
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  // The page itself, with whatever query and fragment it was opened with.
  const page = request.mode === 'navigate' && (url.pathname === scope.pathname || url.href.split('?')[0] === PAGE);
  const cache = await caches.open(CACHE);
  const cached = await cache.match(page ? PAGE : request, { ignoreSearch: true });
  return isolated(cached || (await fetch(request)));
}

self.addEventListener('fetch', (event) => {
  const request = event.request;
  if (request.method !== 'GET' || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(answer(request));
});
