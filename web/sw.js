// Keeps this version's files for play without a network. The file names carry
// their content's hash, so a kept file never goes stale: a new version brings
// new names and a new cache, and the old cache is dropped once it takes over.
// The page itself is asked from the network first and kept for when there is none.
var VERSION = "snugglevale-__VERSION__";
var FILES = __FILES__;

self.addEventListener("install", function (event) {
  // Registered after the first frame, so these come out of the browser's cache.
  event.waitUntil(caches.open(VERSION).then(function (cache) {
    return cache.addAll(FILES);
  }).then(function () {
    return self.skipWaiting();
  }));
});

self.addEventListener("activate", function (event) {
  event.waitUntil(caches.keys().then(function (names) {
    return Promise.all(names.filter(function (name) {
      return name.indexOf("snugglevale-") === 0 && name !== VERSION;
    }).map(function (name) {
      return caches.delete(name);
    }));
  }).then(function () {
    return self.clients.claim();
  }));
});

self.addEventListener("fetch", function (event) {
  var request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin)
    return;
  if (request.mode === "navigate") {
    event.respondWith(fetch(request).then(function (response) {
      if (response.ok) {
        var copy = response.clone();
        caches.open(VERSION).then(function (cache) { cache.put("./", copy); });
      }
      return response;
    }).catch(function () {
      return caches.open(VERSION).then(function (cache) {
        return cache.match("./");
      }).then(function (kept) {
        return kept || Response.error();
      });
    }));
    return;
  }
  event.respondWith(caches.match(request, {ignoreSearch: true}).then(function (kept) {
    return kept || fetch(request);
  }));
});
