// Time in the background: a hidden page saves the moment it left, and shown again it offers the
// time away on the offline panel, collected once, or twice over through the double ad.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { serve, launch } from "./browser.js";

let server;
before(async () => { server = await serve(); });
after(() => server.stop());

const run = (page, text) => page.evaluate((t) => window.pizzaTower.run(t), text);
const number = (text) => Number(text.trim());
// What a phone does to a page sent to the background, and back.
const setHidden = (page, hidden) => page.evaluate((h) => {
  Object.defineProperty(document, "visibilityState", { configurable: true, get: () => (h ? "hidden" : "visible") });
  Object.defineProperty(document, "hidden", { configurable: true, get: () => h });
  document.dispatchEvent(new Event("visibilitychange"));
}, hidden);
// The page's clock, moved forward by hand: the game reads the time through performance.now().
const clockShift = () => {
  const now = performance.now.bind(performance);
  window.movedMs = 0;
  performance.now = () => now() + window.movedMs;
};
const moveClock = (page, ms) => page.evaluate((m) => { window.movedMs += m; }, ms);
const adSlot = (page) => page.evaluate(() => { const c = document.querySelector(".ad-cover"); return c && !c.hidden ? c.dataset.slot : null; });

test("a hidden page saves its last-play time and, shown again later, offers the time away once", async () => {
  const b = await launch();
  try {
    const page = b.context.pages()[0] ?? await b.context.newPage();
    const errors = [];
    page.on("pageerror", (e) => errors.push(String(e)));
    await page.addInitScript(clockShift);
    await page.goto(server.url + "?store=background");
    await page.waitForFunction(() => window.pizzaTower, null, { timeout: 15000 });
    await run(page, "store set START_FIRST_TIME string 1\nstore set TOTAL_OFFLINE int 12\nstore save\nrestart");
    await run(page, "until GameDataManager.GameIsStarted == true max 5");
    assert.equal(await run(page, "get OfflineEarningManager.EarningsPanel.active"), "false\n");

    await setHidden(page, true);
    // Written and saved at once: a phone may end a background page without another event.
    const written = (await run(page, "store get MyGame_Earnings")).trim();
    const saved = await page.evaluate(() => JSON.parse(localStorage.getItem("pizza-tower.store.v1.background")).records.MyGame_Earnings);
    assert.deepEqual(saved, { text: written });
    // No frame runs while hidden, whatever the page's animation frames do.
    const frames = number(await run(page, "get GoldManager.CurrentGold"));
    await moveClock(page, 60_000);
    assert.equal(number(await run(page, "get GoldManager.CurrentGold")), frames);
    await setHidden(page, false);

    assert.equal(await run(page, "get OfflineEarningManager.EarningsPanel.active"), "true\n");
    const away = number(await run(page, "get OfflineEarningManager.TotalSecond"));
    assert.ok(away >= 60 && away <= 62, `${away} s away`);
    assert.equal(number(await run(page, "get OfflineEarningManager._earnings")), away);  // 1 gold a second
    assert.equal(await run(page, "get OfflineEarningManager.EarningsTMP.text"), `${away}\n`);
    const before = number(await run(page, "get GoldManager.CurrentGold"));
    await run(page, "call OfflineEarningManager.CollectEarnings\ncall OfflineEarningManager.CollectEarnings");
    assert.equal(number(await run(page, "get GoldManager.CurrentGold")), before + away);

    // Again, and this time through the double ad, watched to the end on its HTML card.
    await setHidden(page, true);
    await moveClock(page, 90_000);
    await setHidden(page, false);
    const second = number(await run(page, "get OfflineEarningManager._earnings"));
    assert.ok(second >= 90 && second <= 91, `${second} gold`);
    const wallet = number(await run(page, "get GoldManager.CurrentGold"));
    await run(page, "call OfflineEarningManager.RequestEarnings2x");
    await page.waitForFunction(() => document.querySelector(".ad-cover:not([hidden])")?.dataset.slot === "reward2X");
    // The card counts down in frames of real time.
    await page.waitForFunction(() => document.querySelector(".ad-cover")?.dataset.button === "close", null, { timeout: 10000 });
    await page.click(".ad-button");
    await page.waitForFunction(() => document.querySelector(".ad-cover").hidden);
    await run(page, "frames 1");
    assert.equal(await adSlot(page), null);
    assert.equal(number(await run(page, "get GoldManager.CurrentGold")), wallet + 2 * second);
    assert.equal(await run(page, "get OfflineEarningManager.EarningsPanel.active"), "false\n");

    // Under a minute away is paid at once, with no panel to close.
    const atOnce = number(await run(page, "get GoldManager.CurrentGold"));
    await setHidden(page, true);
    await moveClock(page, 30_000);
    await setHidden(page, false);
    assert.equal(await run(page, "get OfflineEarningManager.EarningsPanel.active"), "false\n");
    assert.equal(number(await run(page, "get OfflineEarningManager._earnings")), 0);
    const paid = number(await run(page, "get GoldManager.CurrentGold")) - atOnce;
    assert.ok(paid >= 30, `${paid} gold paid at once`);

    // A glance at another tab offers nothing.
    await setHidden(page, true);
    await moveClock(page, 3_000);
    await setHidden(page, false);
    assert.equal(await run(page, "get OfflineEarningManager.EarningsPanel.active"), "false\n");
    assert.deepEqual(errors, []);
  } finally {
    await b.close();
  }
});
