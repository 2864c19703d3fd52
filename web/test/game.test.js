// The browser build in headless Chromium: first frame, a first run's tap, the store across a reload and a
// browser restart, the catcher on a phone-sized touch screen, the HTML ad card, local time in the browser's
// zone, and driver scripts printing what they print natively.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdtempSync, readFileSync, readdirSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join, dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { serve, launch, open } from "./browser.js";

let server;
before(async () => { server = await serve(); });
after(() => server.stop());

const run = (page, text) => page.evaluate((t) => window.pizzaTower.run(t), text);
const number = (text) => Number(text.trim().replace(/,/g, ""));

test("the first frame is drawn and a tap on the cook in a first run starts the tower", async () => {
  const b = await launch();
  try {
    const { page, errors } = await open(b.context, server.url + "?store=first-run");
    await page.waitForFunction(() => window.pizzaTower.firstFrameMs() !== null);
    // Not blank: a drawn tower has many colours all over the canvas.
    const colours = await page.evaluate(() => {
      const data = window.pizzaTower.pixels();
      const seen = new Set();
      for (let i = 0; i < data.length; i += 4 * 97) seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      return seen.size;
    });
    assert.ok(colours > 50, `only ${colours} colours on the canvas`);
    assert.equal(await run(page, "get GameDataManager.GameFirstTime"), "true\n");
    await run(page, "until GameDataManager.GameIsStarted == true max 5");
    // Left alone, the first run waits for the cook to be tapped: no elevator, no gold.
    assert.equal(await run(page, "seconds 12\nget GameDataManager.Elevetor.active"), "false\n");
    const before = number(await run(page, "get GoldManager.CurrentGold"));
    // The cook stands at 58 % across and 74 % down the 540 × 960 game area.
    await page.mouse.click(540 * 0.58, 960 * 0.742);
    await page.waitForTimeout(300);
    assert.doesNotMatch(await run(page, "until GameDataManager.Elevetor.active == true max 10"), /error/);
    const later = number(await run(page, "seconds 40\nget GoldManager.CurrentGold"));
    assert.ok(later > before, `gold went from ${before} to ${later}`);
    assert.deepEqual(errors, []);
  } finally {
    await b.close();
  }
});

test("a page resized while it plays fits the tower as a page opened at the new size", async () => {
  // The world root, the safe-area panel and the view: what a start fits to the screen.
  const probe = "get Responsive.woledObkect.localScale\nget Responsive.woledObkect.position\n" +
    "get SaveArea.rectTransform.anchorMin\nget SaveArea.rectTransform.anchorMax\nget CameraControler.position\n";
  const started = "until GameDataManager.GameIsStarted == true max 5\n";
  const resized = await launch();
  const fresh = await launch(null, { viewport: { width: 360, height: 840 } });
  try {
    const { page } = await open(resized.context, server.url + "?store=resize-a");
    await run(page, started);
    const before = await run(page, probe);
    await page.setViewportSize({ width: 360, height: 840 });
    await page.waitForFunction(() => innerWidth === 360 && innerHeight === 840);
    await page.waitForTimeout(300);
    const after = await run(page, probe);
    assert.notEqual(after, before, "the resize reached the game");
    const other = await open(fresh.context, server.url + "?store=resize-b");
    await run(other.page, started);
    assert.equal(after, await run(other.page, probe));
  } finally {
    await resized.close();
    await fresh.close();
  }
});

test("the store of one page load is there after a reload and after a browser restart", async () => {
  const profile = mkdtempSync(join(tmpdir(), "pt-profile-"));
  try {
    let b = await launch(profile);
    let { page } = await open(b.context, server.url + "?store=persist");
    assert.equal(await run(page, 'store set name string "Tony\'s Pizza"\nstore set speed float 0.1\nstore set floors int -3\nstore save'), "");
    const saved = JSON.parse(await page.evaluate(() => localStorage.getItem("pizza-tower.store.v1.persist")));
    assert.equal(saved.version, 1);
    assert.deepEqual(saved.records.speed, { float: "0.1" });
    await page.reload();
    await page.waitForFunction(() => window.pizzaTower);
    const expected = "Tony's Pizza\n0.1\n-3\n";
    assert.equal(await run(page, "store get name\nstore get speed\nstore get floors"), expected);
    await b.close();
    b = await launch(profile);
    ({ page } = await open(b.context, server.url + "?store=persist"));
    assert.equal(await run(page, "store get name\nstore get speed\nstore get floors"), expected);
    // A store another page load cannot read (a future version) starts empty, with a log line.
    await page.evaluate(() => localStorage.setItem("pizza-tower.store.v1.persist", '{"version":99,"records":{}}'));
    await page.reload();
    await page.waitForFunction(() => window.pizzaTower);
    assert.equal(await run(page, "store get name"), "<absent>\n");
    assert.match((await page.evaluate(() => window.pizzaTower.log)).join("\n"), /another version/);
    await b.close();
  } finally {
    rmSync(profile, { recursive: true, force: true });
  }
});

test("a phone-sized touch screen plays the catcher with taps on its buttons", async () => {
  const b = await launch(null, { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  try {
    const { page, errors } = await open(b.context, server.url + "?store=phone");
    await run(page, "until GameDataManager.GameIsStarted == true max 5");
    await page.waitForTimeout(200);
    // Until a banner shows, the game has the whole 390 × 844.
    const area = (fx, fy) => [390 * fx, 844 * fy];
    await page.touchscreen.tap(...area(0.84, 0.948));  // Pizza Catcher
    await page.waitForTimeout(500);
    assert.equal(await run(page, "scene"), "2\n");
    const cdp = await b.context.newCDPSession(page);
    const x = async () => Number((await run(page, "get PlayerMove.position")).match(/\(([-\d.e]+),/)[1]);
    const hold = async ([px, py], ms) => {
      await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [{ x: px, y: py }] });
      await page.waitForTimeout(ms);
      await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
      await page.waitForTimeout(50);
    };
    const start = await x();
    await hold(area(0.84, 0.93), 400);
    const right = await x();
    assert.ok(right > start, `the right button moved the cook from ${start} to ${right}`);
    await hold(area(0.16, 0.93), 400);
    const left = await x();
    assert.ok(left < right, `the left button moved the cook from ${right} to ${left}`);
    assert.deepEqual(errors, []);
  } finally {
    await b.close();
  }
});

// The stand-in ad as the page shows it, or null while none is up.
const adCard = (page) => page.evaluate(() => {
  const cover = document.querySelector(".ad-cover");
  if (!cover || cover.hidden) return null;
  const r = cover.getBoundingClientRect();
  const shown = (e) => (e.hidden ? null : e.textContent);
  return {
    slot: cover.dataset.slot,
    area: [r.left, r.top, r.width, r.height].map(Math.round),
    // What a tap in the middle of the game area would land on.
    onTop: cover.contains(document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2)),
    title: cover.querySelector(".ad-title").textContent,
    reward: shown(cover.querySelector(".ad-reward")),
    button: shown(cover.querySelector(".ad-button")),
    wait: shown(cover.querySelector(".ad-wait")),
  };
});
// Waits for the page's animation frames to show the card as `test` wants it.
const cardWhen = async (page, test, what) => {
  for (let i = 0; i < 100; i++) {
    const card = await adCard(page);
    if (test(card)) return card;
    await page.waitForTimeout(20);
  }
  assert.fail(`the ad card never showed ${what}: ${JSON.stringify(await adCard(page))}`);
};

test("tapping Boost shows the ad as an HTML card over the game, and skipping it boosts nothing", async () => {
  const b = await launch();
  try {
    const { page, errors } = await open(b.context, server.url + "?store=ad-played");
    await run(page, "store set START_FIRST_TIME string 1\nstore save\nrestart\nuntil GameDataManager.GameIsStarted == true max 5");
    await page.waitForTimeout(300);
    assert.equal(await adCard(page), null);
    // The Boost button: 15 % across, 11 % down the game area.
    await page.mouse.click(540 * 0.15, 960 * 0.11);
    const card = await cardWhen(page, (c) => c?.slot === "rewardBoost", "the boost ad");
    assert.deepEqual(card, {
      slot: "rewardBoost", area: [0, 0, 540, 960], onTop: true, title: "Advertisement",
      reward: "Reward: the whole tower works 2.5\u00D7 faster for a while", button: "Skip (no reward)", wait: null,
    });
    // A tap on the card beside its button is the card's: the ad stays and the game saw nothing.
    await page.mouse.click(30, 500);
    await page.waitForTimeout(100);
    assert.equal((await adCard(page))?.slot, "rewardBoost");
    await page.click(".ad-button");
    await cardWhen(page, (c) => c === null, "itself closed");
    assert.equal(await run(page, "frames 2\nget boost.isboost"), "false\n");
    assert.doesNotMatch(await run(page, "ads status"), /showing/);
    assert.deepEqual(errors, []);
  } finally {
    await b.close();
  }
});

// Headless pages move only with driver commands, so each step is seen between two engine frames.
// A first run: nothing earns gold until the cook is tapped, so the wallet changes only by the reward.
test("an ad watched to the end pays at the engine's next frame, and one closed early never does", async () => {
  const gold = "get GoldManager.CurrentGold", boosting = "get boost.isboost";
  const gained = (before, after) => number(after) - number(before);
  const cases = [
    { ad: "the gold ad, watched", call: "call AdsManager.ShowReward", slot: "reward", watch: 5.2, button: "Collect \u00D7",
      reward: "Reward: a gift of gold for your tower", probe: gold, outcome: gained, want: 1000 },
    { ad: "the gold ad, skipped", call: "call AdsManager.ShowReward", slot: "reward", watch: 1, button: "Skip (no reward)",
      reward: "Reward: a gift of gold for your tower", probe: gold, outcome: gained, want: 0 },
    { ad: "the boost ad, watched", call: "call boost.Boost", slot: "rewardBoost", watch: 5.2, button: "Collect \u00D7",
      reward: "Reward: the whole tower works 2.5\u00D7 faster for a while", probe: boosting, outcome: (_, a) => a, want: "true\n" },
    { ad: "the boost ad, skipped", call: "call boost.Boost", slot: "rewardBoost", watch: 4.5, button: "Skip (no reward)",
      reward: "Reward: the whole tower works 2.5\u00D7 faster for a while", probe: boosting, outcome: (_, a) => a, want: "false\n" },
    // An interstitial has nothing to press until its countdown is over, and pays nothing. None
    // shows in a new player's first ten minutes of play, so this player is past them.
    { ad: "an interstitial", call: "set AdsManager.PlaySeconds 600\ncall AdsManager.ShowInterstitial", slot: "interstitial", watch: 5.2, button: "Close \u00D7",
      reward: null, waiting: "Close in 5 s", probe: gold, outcome: gained, want: 0 },
  ];
  const b = await launch();
  try {
    for (const [i, c] of cases.entries()) {
      const args = encodeURIComponent("--headless --seed 3 --clock 2024-03-01T12:00:00");
      const { page, errors } = await open(b.context, `${server.url}?store=ad-headless-${i}&args=${args}`);
      await run(page, "until GameDataManager.GameIsStarted == true max 5");
      const before = await run(page, c.probe);
      await run(page, c.call);
      // The countdown starts when the card is first shown.
      const shown = await cardWhen(page, (card) => card?.slot === c.slot, c.ad);
      assert.equal(shown.reward, c.reward, c.ad);
      if (c.waiting) assert.deepEqual([shown.button, shown.wait], [null, c.waiting], c.ad);
      await run(page, `seconds ${c.watch}`);
      await cardWhen(page, (card) => card?.button === c.button, `${c.button} for ${c.ad}`);
      await page.click(".ad-button");
      // Closed at once, but the game hears of it only in the engine's frame.
      const between = await run(page, `${c.probe}\nads status`);
      assert.equal(between.slice(0, before.length), before, `${c.ad}: paid outside a frame`);
      assert.doesNotMatch(between, /showing/, c.ad);
      const after = await run(page, `frames 1\n${c.probe}`);
      assert.deepEqual(c.outcome(before, after), c.want, c.ad);
      await cardWhen(page, (card) => card === null, `itself closed after ${c.ad}`);
      assert.deepEqual(errors, [], c.ad);
    }
  } finally {
    await b.close();
  }
});

// The desktop reads local time through its TZ; the page passes the browser's zone, offset by
// offset, so daylight saving lands on the right instant.
test("the engine's local time is the browser's time zone, its daylight saving changes included", async () => {
  const b = await launch(null, { timezoneId: "America/New_York" });
  try {
    let { page, errors } = await open(b.context, server.url + "?store=zone-played");
    assert.equal(await page.evaluate(() => Intl.DateTimeFormat().resolvedOptions().timeZone), "America/New_York");
    const engine = Date.parse((await run(page, "clock get")).trim() + "Z");
    const browser = await page.evaluate(() => {
      const d = new Date();
      return Date.UTC(d.getFullYear(), d.getMonth(), d.getDate(), d.getHours(), d.getMinutes(), d.getSeconds());
    });
    assert.ok(Math.abs(engine - browser) < 5000, `the engine's local time is ${new Date(engine).toISOString()}, ` +
      `the browser's ${new Date(browser).toISOString()}`);
    assert.deepEqual(errors, []);

    // The night the clocks go forward: 02:00 EST is 03:00 EDT, and a stay across it is an hour
    // longer on the wall clock; the offline earnings count the real time between the two instants.
    const args = encodeURIComponent("--headless --seed 5 --clock 2024-03-10T01:59:30");
    ({ page, errors } = await open(b.context, `${server.url}?store=zone-headless&args=${args}`));
    assert.equal(await run(page, "clock get\nclock advance 60\nclock get\nclock advance -60"),
                 "2024-03-10T01:59:30\n2024-03-10T03:00:30\n");
    const away = await run(page, [
      "store set START_FIRST_TIME string 1", "store set TOTAL_OFFLINE int 12", "store save", "restart",
      "until GameDataManager.GameIsStarted == true max 2", "seconds 5", "clock advance 300", "restart",
      "until GameDataManager.GameIsStarted == true max 2", "get OfflineEarningManager.TotalSecond"].join("\n"));
    // 5 minutes of real time, 65 on the wall clock (the desktop under TZ=America/New_York says the same).
    assert.equal(away.trim().split("\n").pop(), "300");
    assert.deepEqual(errors, []);
  } finally {
    await b.close();
  }
});

// The native ScenarioTest checks each .expected against the desktop program; every script in
// the page must print the same, to the bit, and fail where the desktop's fails, with its message.
const scenarioDir = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "tests", "scenarios");
test("driver scripts print in the page what the desktop program prints", async () => {
  // The desktop's scenarios run with TZ=UTC.
  const b = await launch(null, { timezoneId: "UTC" });
  try {
    const names = readdirSync(scenarioDir).filter((f) => f.endsWith(".txt")).map((f) => f.slice(0, -4)).sort();
    assert.ok(names.length > 0);
    for (const name of names) {
      const script = readFileSync(join(scenarioDir, name + ".txt"), "utf8");
      // The expected files are transcripts: each command after "> ", then what it printed.
      const expected = readFileSync(join(scenarioDir, name + ".expected"), "utf8")
        .split("\n").filter((l) => !l.startsWith("> ")).join("\n");
      const directive = (key) => script.split("\n").filter((l) => l.startsWith(`# ${key}:`)).map((l) => l.slice(key.length + 3).trim());
      const args = ["--headless", ...directive("args").flatMap((a) => a.split(/\s+/))].join(" ");
      const { page } = await open(b.context, `${server.url}?store=scenario-${name}&args=${encodeURIComponent(args)}`);
      const out = await run(page, script);
      const failed = out.match(/error: line \d+: .*\n$/);
      assert.equal(failed ? out.slice(0, failed.index) : out, expected, name);
      const exit = directive("exit")[0] ?? "0";
      assert.equal(failed ? "2" : "0", exit, `${name} ends as the desktop's does`);
      // Standard error is the driver's error line and the game's log (the page's console).
      const stderr = (failed ? failed[0] : "") + (await page.evaluate(() => window.pizzaTower.log.join("\n")));
      for (const line of directive("stderr")) assert.ok(stderr.includes(line), `${name}: ${line}`);
    }
  } finally {
    await b.close();
  }
});
