// One tab per save: two pages of one browser on one save never both play it.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { serve, launch } from "./browser.js";

let server;
before(async () => { server = await serve(); });
after(() => server.stop());

const run = (page, text) => page.evaluate((t) => window.pizzaTower.run(t), text);
const cardShown = (page) => page.evaluate(() => {
  const cover = document.querySelector(".tab-cover");
  return Boolean(cover && !cover.hidden && cover.textContent.includes("The game is open in another tab"));
});
const playing = (page) => page.evaluate(() => Boolean(window.pizzaTower) && !document.querySelector(".tab-cover:not([hidden])"));
const whenPlaying = (page) => page.waitForFunction(() => window.pizzaTower && !document.querySelector(".tab-cover:not([hidden])"), null, { timeout: 15000 });
const whenCard = (page) => page.waitForFunction(() => document.querySelector(".tab-cover:not([hidden])"), null, { timeout: 15000 });
const stored = (page, name) => page.evaluate((n) => JSON.parse(localStorage.getItem("pizza-tower.store.v1.tabs") ?? "{}").records?.[n] ?? null, name);

async function openTab(context, url) {
  const page = await context.newPage();
  const errors = [];
  page.on("pageerror", (e) => errors.push(String(e)));
  await page.goto(url);
  await page.waitForFunction(() => window.pizzaTower || document.querySelector(".tab-cover:not([hidden])") ||
    !document.getElementById("failure").hidden, null, { timeout: 15000 });
  return { page, errors };
}

test("a second tab shows a card, takes the save over when asked, and the first tab saves, stops and waits", async () => {
  const b = await launch();
  try {
    const url = `${server.url}?store=tabs&args=${encodeURIComponent("--headless --seed 3 --clock 2024-03-01T12:00:00")}`;
    const a = await openTab(b.context, url);
    assert.ok(await playing(a.page));
    assert.equal(await run(a.page, "store set marker int 1"), "");

    const second = await openTab(b.context, url);
    assert.ok(await cardShown(second.page), "the second tab shows the card");
    assert.equal(await second.page.evaluate(() => window.pizzaTower), undefined, "the second tab does not play");

    // Taking over: the first tab saves what it held, stops and shows the card.
    await second.page.click(".tab-button");
    await whenPlaying(second.page);
    await whenCard(a.page);
    assert.equal(await run(second.page, "store get marker"), "1\n");
    assert.match(await run(a.page, "get GoldManager.CurrentGold"), /the game is not running/);

    // And back: the first tab plays again from what the second one left. The hand-over's own
    // save is covered above; here the value is saved first, so a second tab too busy to answer
    // within its window on a loaded machine does not lose it.
    assert.equal(await run(second.page, "store set marker int 2\nstore save"), "");
    await a.page.click(".tab-button");
    await whenCard(second.page);
    await whenPlaying(a.page);
    assert.equal(await run(a.page, "store get marker"), "2\n");
    assert.ok(!(await playing(second.page)));

    // A third tab waits on its card, and plays by itself once the playing tab is closed.
    const third = await openTab(b.context, url);
    assert.ok(await cardShown(third.page));
    assert.equal(await run(a.page, "store set marker int 3"), "");
    await a.page.close();
    await whenPlaying(third.page);
    assert.equal(await run(third.page, "store get marker"), "3\n");
    assert.deepEqual([...a.errors, ...second.errors, ...third.errors], []);
  } finally {
    await b.close();
  }
});

test("a playing tab that does not answer loses the save after a few seconds and writes nothing after", async () => {
  const b = await launch();
  try {
    const url = `${server.url}?store=tabs&args=${encodeURIComponent("--headless --seed 3 --clock 2024-03-01T12:00:00")}`;
    const a = await openTab(b.context, url);
    assert.equal(await run(a.page, "store set marker int 1\nstore save"), "");
    const second = await openTab(b.context, url);
    // Busy for 6 s, as a tab frozen in the background runs none of its script; on waking it
    // writes 5 at once.
    a.page.evaluate(() => {
      const end = Date.now() + 6000;
      while (Date.now() < end);
      window.pizzaTower.run("store set marker int 5\nstore save");
    }).catch(() => {});
    await second.page.click(".tab-button");
    await whenPlaying(second.page);
    assert.equal(await run(second.page, "store get marker"), "1\n");
    await whenCard(a.page);
    // The woken tab's 5 and its leaving save never reach the store.
    await a.page.close();
    assert.equal(await run(second.page, "store set other int 1\nstore save"), "");
    assert.deepEqual(await stored(second.page, "marker"), { int: 1 });
  } finally {
    await b.close();
  }
});

// Without Web Locks (plain http under a name that is not loopback, as a phone on the local
// network reaches ./play --web): a lease in localStorage, which a second tab respects.
test("without Web Locks a lease keeps one writer: a second tab plays without saving and says so", async () => {
  const b = await launch(null, {}, ["--host-resolver-rules=MAP pizza-tower.test 127.0.0.1"]);
  try {
    const url = `http://pizza-tower.test:${server.port}/?store=lease&args=${encodeURIComponent("--headless --seed 3 --clock 2024-03-01T12:00:00")}`;
    const saved = (page) => page.evaluate(() => JSON.parse(localStorage.getItem("pizza-tower.store.v1.lease") ?? "{}").records ?? {});
    const a = await openTab(b.context, url);
    assert.equal(await a.page.evaluate(() => Boolean(navigator.locks?.request)), false, "no Web Locks here");
    assert.ok(await playing(a.page));
    assert.equal(await run(a.page, "store set marker int 9000000\nstore save"), "");
    assert.deepEqual((await saved(a.page)).marker, { int: 9000000 });

    const second = await openTab(b.context, url);
    assert.ok(await playing(second.page), "the second tab plays");
    assert.equal(await second.page.evaluate(() => window.pizzaTower.saving()), false);
    await run(second.page, "store set marker int 200\nstore save");
    assert.match(await second.page.evaluate(() => window.pizzaTower.storeNotice()),
      /^Progress is not being saved: .*another tab is playing this game/);
    assert.deepEqual((await saved(a.page)).marker, { int: 9000000 }, "the second tab wrote nothing");
    // The first tab's lease lives on its heartbeat, past the time a silent one goes stale.
    await a.page.waitForTimeout(6000);
    assert.equal(await run(a.page, "store set marker int 9500000\nstore save"), "");
    assert.deepEqual((await saved(a.page)).marker, { int: 9500000 });
    assert.equal(await a.page.evaluate(() => window.pizzaTower.storeNotice()), "");

    // Closed, the first tab lets the lease go: the second, reloaded, is the writer.
    await a.page.close();
    await second.page.reload();
    await whenPlaying(second.page);
    assert.equal(await second.page.evaluate(() => window.pizzaTower.saving()), true);
    assert.equal(await run(second.page, "store get marker\nstore set marker int 9600000\nstore save"), "9500000\n");
    assert.deepEqual((await saved(second.page)).marker, { int: 9600000 });
    assert.deepEqual([...a.errors, ...second.errors], []);
  } finally {
    await b.close();
  }
});
