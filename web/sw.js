// The service worker that keeps the site for offline play. scripts/build-web.sh writes the
// site's files and a digest of them into the two lists below, so that every new build served is
// a new worker: the browser installs it beside the old one, it takes the new files in one go,
// and from then on the page loads the new version. Until then, and offline, every file comes
// from the set taken together at install, so the page never mixes two versions.
"use strict";

const VERSION = "@VERSION@";
const FILES = ["./", @FILES@];

// Caches belong to the whole origin: the scope in the name keeps a copy of the site in another
// folder of the same server apart from this one.
const PREFIX = `quorven ${self.registration.scope} `;
const CACHE = PREFIX + VERSION;

self.addEventListener("install", (event) => {
  event.waitUntil((async () => {
    const cache = await caches.open(CACHE);
    // Past the browser's HTTP cache: the files as the server has them now.
    await cache.addAll(FILES.map((file) => new Request(file, { cache: "reload" })));
    await self.skipWaiting();
  })());
});

self.addEventListener("activate", (event) => {
  event.waitUntil((async () => {
    for (const name of await caches.keys())
      if (name.startsWith(PREFIX) && name !== CACHE) await caches.delete(name);
    await self.clients.claim();
  })());
});

self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET") return;
  event.respondWith((async () => {
    const cache = await caches.open(CACHE);
    // The page itself whatever its query (?frames=N).
    const kept = await cache.match(request, { ignoreSearch: request.mode === "navigate" });
    return kept || fetch(request);
  })());
});
