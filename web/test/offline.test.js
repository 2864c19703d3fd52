// Installable and offline: the manifest and its icons, a service worker that serves the whole
// game without a network, and a new build that replaces the cached one.
import { test } from "node:test";
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { serve, launch, open, webRoot } from "./browser.js";

const run = (page, text) => page.evaluate((t) => window.pizzaTower.run(t), text);
const number = (text) => Number(text.trim());
const controlled = (page) => page.waitForFunction(() => navigator.serviceWorker.controller !== null, null, { timeout: 15000 });
// The worker is active and its cache complete once `ready` resolves.
const ready = (page) => page.evaluate(() => navigator.serviceWorker.ready.then(() => true));

test("the manifest makes the game installable, with icons of 192 and 512 pixels", async () => {
  const server = await serve();
  const b = await launch();
  try {
    const { page, errors } = await open(b.context, server.url);
    const manifest = await page.evaluate(async () => {
      const link = document.querySelector('link[rel="manifest"]');
      return (await fetch(link.href)).json();
    });
    assert.equal(manifest.name, "Pizza Tower");
    assert.equal(manifest.short_name, "Pizza Tower");
    assert.equal(manifest.display, "standalone");
    assert.equal(manifest.orientation, "portrait");
    assert.match(manifest.theme_color, /^#[0-9a-f]{6}$/);
    assert.match(manifest.background_color, /^#[0-9a-f]{6}$/);
    const icons = await page.evaluate((list) => Promise.all(list.map((icon) => new Promise((resolve) => {
      const image = new Image();
      image.onload = () => resolve([icon.sizes, `${image.naturalWidth}x${image.naturalHeight}`]);
      image.onerror = () => resolve([icon.sizes, "unreadable"]);
      image.src = icon.src;
    }))), manifest.icons);
    assert.deepEqual(icons, [["192x192", "192x192"], ["512x512", "512x512"]]);
    // Chromium's own reading of the manifest: no errors, and it would offer to install.
    const cdp = await b.context.newCDPSession(page);
    const parsed = await cdp.send("Page.getAppManifest");
    assert.deepEqual(parsed.errors, []);
    assert.deepEqual(errors, []);
  } finally {
    await b.close();
    server.stop();
  }
});

test("once loaded, the game starts and plays with the network gone, and a new build replaces the cached one", async () => {
  // A copy of the build, so this test can serve a "new build" of it.
  const root = mkdtempSync(join(tmpdir(), "pt-web-"));
  cpSync(webRoot, root, { recursive: true });
  let server = await serve(root);
  const b = await launch();
  try {
    const url = server.url + "?store=offline";
    let { page, errors } = await open(b.context, url);
    await ready(page);
    await page.reload();
    await controlled(page);
    // The large icon only an install asks for is left out of the worker's install (a first
    // visit does not need its bytes), and kept once something asks for it.
    const cachedPaths = () => page.evaluate(async () => (await Promise.all((await caches.keys()).map(async (k) =>
      (await (await caches.open(k)).keys()).map((r) => new URL(r.url).pathname)))).flat());
    assert.ok((await cachedPaths()).includes("/icons/icon-192.png"));
    assert.ok(!(await cachedPaths()).includes("/icons/icon-512.png"), "the install fetched the 512-pixel icon");
    assert.equal(await page.evaluate(() => fetch("icons/icon-512.png").then((r) => r.status)), 200);

    // No network at all: the server is gone.
    await server.stop();
    assert.equal(await page.evaluate(() => fetch("pizza-tower.wasm?probe").then(() => "online", () => "offline")), "offline");
    assert.equal(await page.evaluate(() => fetch("icons/icon-512.png").then((r) => r.blob()).then((b) => b.size, () => "offline")),
      readFileSync(join(root, "icons", "icon-512.png")).length);
    await page.reload();
    await page.waitForFunction(() => window.pizzaTower, null, { timeout: 15000 });
    await page.waitForFunction(() => window.pizzaTower.firstFrameMs() !== null);
    // A first run: the cook waits for a tap, and then the tower earns.
    await run(page, "until GameDataManager.GameIsStarted == true max 5");
    await page.mouse.click(540 * 0.58, 960 * 0.742);
    await page.waitForTimeout(300);
    assert.doesNotMatch(await run(page, "until GameDataManager.Elevetor.active == true max 10"), /error/);
    const before = number(await run(page, "get GoldManager.CurrentGold"));
    const later = number(await run(page, "seconds 40\nget GoldManager.CurrentGold"));
    assert.ok(later > before, `gold went from ${before} to ${later} offline`);
    // The page's fonts come from the cache too (the ad card's text is set in them).
    assert.equal(await page.evaluate(() => document.fonts.load('bold 12px "Pizza Tower Sans"').then((f) => f.length)), 1);
    assert.deepEqual(errors, []);

    // A new build: another page style and another worker name. Online again, the next loads
    // take both, and the old build's cache is gone.
    server = await serve(root, server.port);
    const oldCaches = await page.evaluate(() => caches.keys());
    writeFileSync(join(root, "style.css"), readFileSync(join(root, "style.css"), "utf8") + "\n/* build 2 */\n");
    writeFileSync(join(root, "service-worker.js"),
      readFileSync(join(root, "service-worker.js"), "utf8").replace(/^const BUILD = ".*";$/m, 'const BUILD = "build-2";'));
    await page.reload();
    // The new worker installs beside the page, then takes over and drops the old cache.
    const cachesNow = () => page.evaluate(() => caches.keys());
    // Asked again now and then, as a browser does on later visits: a loaded machine may start
    // the server after the first check.
    const update = () => page.evaluate(() => navigator.serviceWorker.getRegistration().then((r) => r?.update()).catch(() => {}));
    for (let i = 0; i < 300 && JSON.stringify(await cachesNow()) !== '["pizza-tower-build-2"]'; i++) {
      if (i % 20 === 19) await update();
      await page.waitForTimeout(100);
    }
    assert.deepEqual(await cachesNow(), ["pizza-tower-build-2"]);
    await page.reload();
    await page.waitForFunction(() => window.pizzaTower, null, { timeout: 15000 });
    assert.match(await page.evaluate(() => fetch("style.css").then((r) => r.text())), /build 2/);
    assert.equal(oldCaches.length, 1);
    assert.notEqual(oldCaches[0], "pizza-tower-build-2");
  } finally {
    await b.close();
    await server.stop();
    rmSync(root, { recursive: true, force: true });
  }
});
