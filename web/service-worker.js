// Offline play: every file of one build, kept in a cache named after that build. A new build
// has a new name here (scripts/build-web.sh writes it), so the browser installs this worker
// again, fetches the new files and drops the old cache.
const BUILD = "dev";
const CACHE = `pizza-tower-${BUILD}`;
const FILES = ["./", "index.html", "pizza-tower.js", "save-lock.js", "device-drawing.js", "style.css", "pizza-tower.wasm", "manifest.webmanifest",
  "fonts/DejaVuSans.ttf", "fonts/DejaVuSans-Bold.ttf", "icons/icon-192.png"];
// Files of the build that play does not need (the large home-screen icon, which only an
// install asks for): not fetched at install, where they would cost a first visit their bytes,
// but kept in the cache the first time something asks for them.
const WHEN_ASKED = new Set(["icons/icon-512.png"]);

self.addEventListener("install", (event) => {
  // Checked with the server, not taken from the HTTP cache unasked: a new build must not be
  // mixed with the old one. A file the page has just fetched comes back as "not modified", so a
  // first visit does not download everything twice.
  event.waitUntil(caches.open(CACHE).then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "no-cache" }))))
    .then(() => self.skipWaiting()));
});

self.addEventListener("activate", (event) => {
  event.waitUntil(caches.keys()
    .then((keys) => Promise.all(keys.filter((k) => k.startsWith("pizza-tower-") && k !== CACHE).map((k) => caches.delete(k))))
    .then(() => self.clients.claim()));
});

// The build's files from the cache; the page's own address with any query (?store=, ?args=)
// is the page. Anything else goes to the network as usual.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  event.respondWith(caches.open(CACHE).then(async (cache) => {
    const hit = await cache.match(request, { ignoreSearch: request.mode === "navigate" });
    if (hit) return hit;
    const response = await fetch(request);
    const path = new URL(request.url).pathname.slice(new URL(self.registration.scope).pathname.length);
    // Only a whole answer is kept: a partial or failed one would be served offline as the file.
    if (WHEN_ASKED.has(path) && response.status === 200) await cache.put(request, response.clone()).catch(() => {});
    return response;
  }));
});
