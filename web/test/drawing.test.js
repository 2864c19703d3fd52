// The page's WebGL drawing against the module's software rasterizer on a phone's screen: the same
// picture within a small tolerance, scene by scene.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { serve, launch, open } from "./browser.js";

let server;
before(async () => { server = await serve(); });
after(() => server.stop());

test("WebGL draws the loading screen, the tower and both mini-games as the software rasterizer does", async () => {
  const b = await launch(null, { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
  try {
    const { page, errors } = await open(b.context, `${server.url}?store=drawing&args=--seed%201`);
    assert.equal(await page.evaluate(() => window.pizzaTower.drawing), "webgl");
    const run = (t) => page.evaluate((text) => window.pizzaTower.run(text), t);
    // The first screen, the loading screen: its texts are the first glyphs sent, on a new page
    // that is sent by its painted rows only. A few hundred pixels of text missing show here.
    await page.waitForFunction(() => window.pizzaTower.firstFrameMs() !== null);
    assert.equal((await run("get GameDataManager.GameIsStarted")).trim(), "false");
    const first = await page.evaluate(() => window.pizzaTower.compareDrawing());
    assert.ok(first && first.width === 780, "the loading screen was not drawn 1:1");
    assert.ok(first.mean < 0.03 && first.far < 0.00025, `the loading screen: mean ${first.mean}, far ${first.far}`);
    // A grown tower (texts, bars, the elevator's tiled shaft), then each mini-game.
    await run("until GameDataManager.GameIsStarted == true max 5\n" + "call ShaftManager.AddShaft\n".repeat(3) + "seconds 1");
    const scenes = [["the tower", "", "0"], ["Pizza Maker", "call UIManager.MakePizza\nseconds 1.5", "1"],
      ["Pizza Catcher", "restart\nuntil GameDataManager.GameIsStarted == true max 5\ncall UIManager.PizzaCatcher\nseconds 1.5", "2"]];
    for (const [name, script, scene] of scenes) {
      if (script) await run(script);
      assert.equal((await run("scene")).trim(), scene, name);
      await page.waitForTimeout(300);
      const d = await page.evaluate(() => window.pizzaTower.compareDrawing());
      assert.ok(d, `${name}: the game area was not drawn 1:1`);
      assert.equal(d.width, 780, name);
      assert.ok(d.mean < 1.0, `${name}: mean difference ${d.mean} per channel`);
      assert.ok(d.far < 0.003, `${name}: ${d.far} of the pixels apart`);
    }
    assert.deepEqual(errors, []);
  } finally {
    await b.close();
  }
});

test("?drawing=software keeps the module's pixels on a 2D canvas", async () => {
  const b = await launch();
  try {
    const { page, errors } = await open(b.context, `${server.url}?store=drawing-software&drawing=software`);
    await page.waitForFunction(() => window.pizzaTower.firstFrameMs() !== null);
    assert.equal(await page.evaluate(() => window.pizzaTower.drawing), "software");
    assert.equal(await page.evaluate(() => window.pizzaTower.compareDrawing()), null);
    const colours = await page.evaluate(() => {
      const data = window.pizzaTower.pixels();
      const seen = new Set();
      for (let i = 0; i < data.length; i += 4 * 97) seen.add((data[i] << 16) | (data[i + 1] << 8) | data[i + 2]);
      return seen.size;
    });
    assert.ok(colours > 50, `only ${colours} colours`);
    assert.deepEqual(errors, []);
  } finally {
    await b.close();
  }
});
