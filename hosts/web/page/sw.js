// The offline copy of the game. The site's build writes the version (a hash of every file of
// the site) and the list of those files in place of the two marks below, so that a new build
// is a new cache and a player never mixes the files of two builds.
"use strict";

const VERSION = "@REVERSI_SITE_VERSION@";
const FILES = "@REVERSI_SITE_FILES@".split(" ").filter((name) => name.length > 0);
const CACHE_PREFIX = "reversi-";
const CACHE = CACHE_PREFIX + VERSION;
const stamped = !VERSION.startsWith("@");

self.addEventListener("install", (event) => {
  if (!stamped) {
    // A page served straight from the sources: nothing to keep offline.
    console.error("Reversi: this sw.js was not written by the site's build; no offline copy");
    return;
  }
  event.waitUntil(
    caches.open(CACHE)
      .then((cache) => cache.addAll(FILES.map((name) => new Request(name, { cache: "reload" }))))
      .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches.keys()
      .then((names) => Promise.all(names
        .filter((name) => name.startsWith(CACHE_PREFIX) && name !== CACHE)
        .map((name) => caches.delete(name))))
      .then(() => self.clients.claim()));
});

// The site's own files come from the cache first; the page itself is index.html whatever the
// address it was opened under ("./", "./index.html", "./?from=home").
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (!stamped || request.method !== "GET") {
    return;
  }
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) {
    return;
  }
  const path = url.pathname.slice(scope.pathname.length);
  const name = path === "" ? "index.html" : path;
  if (!FILES.includes(name)) {
    return;
  }
  event.respondWith(
    caches.open(CACHE)
      .then((cache) => cache.match(name))
      .then((cached) => cached || fetch(request)));
});
