// Size and speed of the browser build in headless Chromium: the .wasm's size, what a first visit
// fetches over the wire, the first frame with the CPU throttled 4x (a slower phone), how soon a
// page is interactive, and frame times of a tall tower. Run with `node bench.js` after
// scripts/build-web.sh; `node bench.js --page` measures only the page (size, wire, first frames).
import { readFileSync } from "node:fs";
import { gzipSync } from "node:zlib";
import { join } from "node:path";
import { serve, launch, open, webRoot } from "./browser.js";

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
};
const ms = (v) => v.toFixed(2);

// `--root DIR`: another build's folder (a copy of an older build, for a before-and-after).
const rootAt = process.argv.indexOf("--root");
const root = rootAt > 0 ? process.argv[rootAt + 1] : webRoot;
const wasm = readFileSync(join(root, "pizza-tower.wasm"));
console.log(`pizza-tower.wasm: ${wasm.length} bytes, ${gzipSync(wasm, { level: 9 }).length} gzipped`);

const server = await serve(root, null, { count: true });

// What a first visit fetches, counted by the server (headers and bodies, each file in the form
// it sent): a fresh profile loads the page, plays its first frame and installs the offline
// worker, whose fetches count too.
{
  const fresh = await launch();
  try {
    await server.bytesSent();
    const { page } = await open(fresh.context, `${server.url}?store=bench-wire`);
    await page.waitForFunction(() => window.pizzaTower.firstFrameMs() !== null);
    await page.evaluate(() => navigator.serviceWorker?.ready);
    await page.waitForTimeout(1000);
    console.log(`first visit over the wire: ${await server.bytesSent()} bytes`);
  } finally {
    await fresh.close();
  }
}

// The first frame with the CPU throttled 4x, median of 5: a first visit (a fresh profile each
// time: nothing cached, a first run) and a returning player (the same profile after a played
// visit: the offline worker's cache and a save).
{
  const throttled = async (context, url) => {
    const page = await context.newPage();
    const cdp = await context.newCDPSession(page);
    await cdp.send("Emulation.setCPUThrottlingRate", { rate: 4 });
    await page.goto(url);
    await page.waitForFunction(() => window.pizzaTower?.firstFrameMs() != null, null, { timeout: 60000 });
    const first = await page.evaluate(() => window.pizzaTower.firstFrameMs());
    steps.push(await page.evaluate(() => ({ ...window.pizzaTower.startup })));
    return { page, first };
  };
  const firstVisit = [], returning = [];
  let steps = [];
  const stepMedians = () => Object.keys(steps[0]).map((k) => `${k} ${ms(percentile(steps.map((l) => l[k] ?? 0), 50))}`).join(", ");
  let firstSteps = "";
  for (let i = 0; i < 5; i++) {
    const fresh = await launch();
    try { firstVisit.push((await throttled(fresh.context, `${server.url}?store=bench-first`)).first); } finally { await fresh.close(); }
  }
  firstSteps = stepMedians();
  steps = [];
  const back = await launch();
  try {
    const { page } = await open(back.context, `${server.url}?store=bench-back&args=--seed%201`);
    await page.evaluate(() => window.pizzaTower.run("until GameDataManager.GameIsStarted == true max 5\nstore save"));
    await page.evaluate(() => navigator.serviceWorker?.ready);
    await page.reload();
    await page.waitForFunction(() => navigator.serviceWorker?.controller && window.pizzaTower);
    for (let i = 0; i < 5; i++) {
      for (const p of back.context.pages()) await p.close();
      const { page: p } = await throttled(back.context, `${server.url}?store=bench-back&args=--seed%201`);
      returning.push(await p.evaluate(() => window.pizzaTower.firstFrameMs()));
    }
  } finally {
    await back.close();
  }
  console.log(`CPU throttled 4x, first frame (ms since navigation, median of 5): first visit ${ms(percentile(firstVisit, 50))} ` +
              `[${firstVisit.map(ms).join(", ")}], returning player ${ms(percentile(returning, 50))} [${returning.map(ms).join(", ")}]`);
  console.log(`  first visit's start-up, ms since navigation (median): ${firstSteps}`);
  console.log(`  returning player's start-up, ms since navigation (median): ${stepMedians()}`);
}
if (process.argv.includes("--page")) { await server.stop(); process.exit(0); }

const browser = await launch();
try {
  // Start-up: a fresh store each time (a first run), the page's own marks.
  const loads = [];
  for (let i = 0; i < 7; i++) {
    const { page } = await open(browser.context, `${server.url}?store=bench-start-${i}`);
    await page.waitForFunction(() => window.pizzaTower.firstFrameMs() !== null);
    loads.push(await page.evaluate(() => ({ ...window.pizzaTower.startup })));
  }
  const steps = Object.keys(loads[0]);
  console.log("start-up, ms since navigation (median of 7 loads):");
  for (const s of steps) console.log(`  ${s}: ${ms(percentile(loads.map((l) => l[s]), 50))}`);

  // Up to thirty floors (as many as the tower's top allows), three cooks each, as the desktop's
  // window benchmark builds them.
  const { page } = await open(browser.context, `${server.url}?store=bench-tower&args=--seed%201`);
  const run = (t) => page.evaluate((text) => window.pizzaTower.run(text), t);
  const count = Number((await run("until GameDataManager.GameIsStarted == true max 5\n" +
    "call ShaftManager.AddShaft\n".repeat(29) + "get ShaftManager.Shafts.Count")).trim().split("\n").pop());
  let script = "";
  for (let f = 0; f < count; f++) script += `call ShaftManager.Shafts[${f}].createChef\n`.repeat(2);
  await run(script + "seconds 2");
  console.log(`floors: ${count}`);
  for (const view of ["foot of the tower", "whole tower"]) {
    if (view === "whole tower") {
      const top = Number((await run(`get ShaftManager.Shafts[${count - 1}].position`)).match(/, ([-\d.]+),/)[1]) + 2;
      const size = (top + 5) / 2;
      console.log(await run(`set Camera.orthographicSize ${size}\nset Camera.position \"(0, ${(top - 5) / 2}, -10)\"\nget Camera.orthographicSize`));
    }
    await page.waitForTimeout(500);
    const before = (await page.evaluate(() => window.pizzaTower.frameTimes().length));
    await page.waitForTimeout(10000);
    const times = (await page.evaluate(() => window.pizzaTower.frameTimes())).slice(-600);
    console.log(`${view}, ${times.length} frames (${before} before): p50 ${ms(percentile(times, 50))} ms, ` +
                `p99 ${ms(percentile(times, 99))} ms, max ${ms(Math.max(...times))} ms`);
  }
  await page.screenshot({ path: "/tmp/pt-bench-tower.png" });
  // A phone held upright (390 × 844 CSS px, device scale 2), each way of drawing: the first
  // frame of a returning player's page and the module's time per frame.
  for (const drawing of ["webgl", "software"]) {
    const phone = await launch(null, { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
    try {
      const firsts = [], phases = [];
      for (let i = 0; i < 5; i++) {
        const { page: p } = await open(phone.context, `${server.url}?store=bench-phone&drawing=${drawing}&args=--seed%201`);
        await p.waitForFunction(() => window.pizzaTower.firstFrameMs() !== null);
        firsts.push(await p.evaluate(() => window.pizzaTower.firstFrameMs()));
        if (i > 0) phases.push(await p.evaluate(() => ({ ...window.pizzaTower.startup })));
        if (i === 0) await p.evaluate(() => window.pizzaTower.run("until GameDataManager.GameIsStarted == true max 5\nstore save"));
      }
      const { page: p } = await open(phone.context, `${server.url}?store=bench-phone&drawing=${drawing}&args=--seed%201`);
      await p.waitForTimeout(10000);
      const module = (await p.evaluate(() => window.pizzaTower.moduleTimes())).slice(-400);
      const frames = (await p.evaluate(() => window.pizzaTower.frameTimes())).slice(-400);
      console.log(`phone 390x844@2, ${drawing}: first frame ${ms(percentile(firsts, 50))} ms (median of 5 loads); ` +
                  `module per frame p50 ${ms(percentile(module, 50))} ms, p99 ${ms(percentile(module, 99))} ms; ` +
                  `whole frame p50 ${ms(percentile(frames, 50))} ms (${module.length} frames)`);
      // Where a returning player's first frame goes (the last four loads; the first made the save).
      console.log("  its start-up, ms since navigation (median): " +
                  Object.keys(phases[0]).map((s) => `${s} ${ms(percentile(phases.map((l) => l[s]), 50))}`).join(", "));
    } finally {
      await phone.close();
    }
  }
} finally {
  await browser.close();
  server.stop();
}
