// The offline copy of the game. The site's build writes the version (a hash of every file of
// the site) and the list of those files in place of the two marks below, so that a new build
// is a new cache and a player never mixes the files of two builds.
"use strict";

const VERSION = "@REVERSI_SITE_VERSION@";
const FILES = "@REVERSI_SITE_FILES@".split(" ").filter((name) => name.length > 0);
// The 2x and 3x pictures: kept once the game has fetched them, for it fetches only its set.
const SET_FILES = "@REVERSI_SITE_SET_FILES@".split(" ").filter((name) => name.length > 0);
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

// The page hands over the pictures of its set that it fetched before this worker took it over.
self.addEventListener("message", (event) => {
  const asked = event.data && Array.isArray(event.data.keep) ? event.data.keep : [];
  const keep = asked.filter((name) => SET_FILES.includes(name));
  if (!stamped || keep.length === 0) {
    return;
  }
  event.waitUntil(caches.open(CACHE).then((cache) => Promise.all(
    keep.map((name) => cache.match(name).then((kept) => kept || cache.add(name))))));
});

// The site's own files come from the cache first, and a picture of the sets goes into it when
// first fetched; the page itself is index.html whatever the address it was opened under ("./",
// "./index.html", "./?from=home").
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
  const keptWhenFetched = SET_FILES.includes(name);
  if (!FILES.includes(name) && !keptWhenFetched) {
    return;
  }
  event.respondWith(
    caches.open(CACHE).then((cache) => cache.match(name).then((cached) => {
      if (cached) {
        return cached;
      }
      return fetch(request).then((response) => {
        if (keptWhenFetched && response.ok) {
          cache.put(name, response.clone());
        }
        return response;
      });
    })));
});
