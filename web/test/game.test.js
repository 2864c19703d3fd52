// The browser build in headless Chromium: first frame, a first run's tap, the store across a reload and a
// browser restart, the catcher on a phone-sized touch screen, and driver scripts printing what they print natively.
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
      const c = document.getElementById("game");
      const data = c.getContext("2d").getImageData(0, 0, c.width, c.height).data;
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
    // 390 × 844 holds a 390 × 693 game area, 75 px from the top.
    const area = (fx, fy) => [390 * fx, 75.5 + 693 * fy];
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

// The native ScenarioTest checks each .expected against the desktop program; every script in
// the page must print the same, to the bit, and fail where the desktop's fails, with its message.
const scenarioDir = join(dirname(fileURLToPath(import.meta.url)), "..", "..", "tests", "scenarios");
test("driver scripts print in the page what the desktop program prints", async () => {
  const b = await launch();
  try {
    const names = readdirSync(scenarioDir).filter((f) => f.endsWith(".txt")).map((f) => f.slice(0, -4)).sort();
    assert.ok(names.length > 0);
    for (const name of names) {
      const script = readFileSync(join(scenarioDir, name + ".txt"), "utf8");
      const expected = readFileSync(join(scenarioDir, name + ".expected"), "utf8");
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
