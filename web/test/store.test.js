// The browser's save: a text the game cannot read is kept aside before the first save replaces it.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { serve, launch, open } from "./browser.js";

let server;
before(async () => { server = await serve(); });
after(() => server.stop());

const run = (page, text) => page.evaluate((t) => window.pizzaTower.run(t), text);
// Every localStorage key and text of the origin.
const storage = (page) => page.evaluate(() => Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])));

test("an unreadable save is copied under a side key before the first save, with one console line", async () => {
  const cases = [
    { name: "another version", text: '{"version":7,"records":{"Gold":{"float":"5000"}}}', loaded: "<absent>\n" },
    { name: "truncated", text: '{"version":1,"records":{"Gold":{"float":"5000"},"SHA', loaded: "<absent>\n" },
    // One malformed record: the rest loads, the record is named in the log.
    { name: "malformed record", text: '{"version":1,"records":{"Gold":{"float":"5000"},"SHAFT0":{"int":"ten"}}}',
      loaded: "5000\n", malformed: "SHAFT0" },
  ];
  const b = await launch();
  try {
    for (const [i, c] of cases.entries()) {
      const key = `pizza-tower.store.v1.aside-${i}`;
      const args = encodeURIComponent("--headless --seed 3 --clock 2024-03-01T12:00:00");
      // Planted from a page of the origin without the game, which would save on leaving.
      const blank = b.context.pages()[0] ?? await b.context.newPage();
      await blank.goto(`${server.url}no-game-here`);
      await blank.evaluate(([k, t]) => localStorage.setItem(k, t), [key, c.text]);
      const { page, errors } = await open(b.context, `${server.url}?store=aside-${i}&args=${args}`);
      assert.equal(await run(page, "store get Gold"), c.loaded, c.name);
      assert.equal(await run(page, "store set Other int 1\nstore save\nstore save"), "", c.name);
      const after = await storage(page);
      const side = Object.keys(after).filter((k) => k.startsWith(`${key}.unreadable.`));
      assert.equal(side.length, 1, `${c.name}: ${JSON.stringify(Object.keys(after))}`);
      assert.match(side[0], /\.unreadable\.\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$/, c.name);
      assert.equal(after[side[0]], c.text, `${c.name}: the copy is the text as it was`);
      const saved = JSON.parse(after[key]);
      assert.deepEqual(saved.records.Other, { int: 1 }, c.name);
      const log = (await page.evaluate(() => window.pizzaTower.log)).join("\n");
      assert.equal(log.split("\n").filter((l) => l.includes(`kept under "${side[0]}"`)).length, 1, `${c.name}: ${log}`);
      if (c.malformed) assert.match(log, new RegExp(`"${c.malformed}" is malformed`), c.name);
      // The next page load reads the new save whole and copies nothing more.
      await page.reload();
      await page.waitForFunction(() => window.pizzaTower);
      assert.equal(await run(page, "store get Other\nstore save"), "1\n", c.name);
      assert.equal(Object.keys(await storage(page)).filter((k) => k.startsWith(`${key}.unreadable.`)).length, 1, c.name);
      assert.deepEqual(errors, [], c.name);
    }
  } finally {
    await b.close();
  }
});
