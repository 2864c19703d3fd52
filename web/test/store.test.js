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

// A page of the origin without the game (which would save on leaving), to plant and read texts.
const blankPage = async (context) => {
  const page = context.pages()[0] ?? await context.newPage();
  await page.goto(`${server.url}no-game-here`);
  return page;
};
const driven = encodeURIComponent("--headless --seed 3 --clock 2024-03-01T12:00:00");
const fiveFloors = '{"version":1,"records":{"Gold":{"float":"123453152"},"SHAFTS_COUNT":{"int":5},"START_FIRST_TIME":{"text":"1"}}}';
// Makes localStorage.getItem throw for the save's key `times` times (Infinity: always) from the
// page's first script on; the real one stays as window.realGetItem.
const throwingGetItem = (key, times) => `(() => {
  const real = Storage.prototype.getItem;
  window.realGetItem = (k) => real.call(localStorage, k);
  let left = ${times};
  Storage.prototype.getItem = function (k) {
    if (k === ${JSON.stringify(key)} && left-- > 0) throw new DOMException("The operation is insecure.", "SecurityError");
    return real.call(this, k);
  };
})()`;

test("a save that cannot be read is tried again, never written over, set aside when it can be, and the notice says so", async () => {
  const deep = `{"version":1,"records":{"Gold":${"[".repeat(10000)}${"]".repeat(10000)}}}`;
  const cases = [
    // getItem throws once, then works: the retry loads the save, nothing is said.
    { name: "getItem throws once", text: fiveFloors, throws: 1, floors: "5\n", notice: /^$/, kept: "none" },
    // getItem always throws: a fresh game that never writes, the save left as it was.
    { name: "getItem always throws", text: fiveFloors, throws: Infinity, floors: "<absent>\n",
      notice: /could not be read \(.*SecurityError.*(so nothing is saved over it|this game is not (being )?saved)/,
      loadNotice: /SecurityError/, kept: "in place" },
    // A record nested 10,000 deep: set aside like any unreadable text, and the new game saves.
    { name: "a record nested 10,000 deep", text: deep, throws: 0, floors: "<absent>\n",
      loadNotice: /nested deeper than 32 levels.*kept as "pizza-tower\.store\.v1\.unread-2\.unreadable\./, notice: /kept as/, kept: "aside" },
  ];
  for (const [i, c] of cases.entries()) {
    const b = await launch();
    try {
      const key = `pizza-tower.store.v1.unread-${i}`;
      await (await blankPage(b.context)).evaluate(([k, t]) => localStorage.setItem(k, t), [key, c.text]);
      await b.context.addInitScript(throwingGetItem(key, c.throws));
      const { page, errors } = await open(b.context, `${server.url}?store=unread-${i}&args=${driven}`);
      assert.equal(await run(page, "store get SHAFTS_COUNT"), c.floors, c.name);
      if (c.loadNotice) assert.match(await page.evaluate(() => window.pizzaTower.storeNotice()), c.loadNotice, c.name);
      await run(page, "store set Gold float 200\nstore save");
      const notice = await page.evaluate(() => window.pizzaTower.storeNotice());
      assert.match(notice, c.notice, `${c.name}: ${notice}`);
      const now = await page.evaluate((k) => window.realGetItem(k), key);
      const aside = await page.evaluate((k) => Object.keys(localStorage).filter((n) => n.startsWith(`${k}.unreadable.`)), key);
      if (c.kept === "in place") {
        assert.equal(now, c.text, `${c.name}: the save is as it was`);
        assert.deepEqual(aside, [], c.name);
      } else if (c.kept === "aside") {
        assert.equal(aside.length, 1, c.name);
        assert.equal(await page.evaluate((k) => window.realGetItem(k), aside[0]), c.text, `${c.name}: the copy is the text as it was`);
        assert.match(notice, new RegExp(aside[0].replace(/\./g, "\\.")), c.name);
        assert.deepEqual(JSON.parse(now).records.Gold, { float: "200" }, c.name);
      } else {
        assert.deepEqual(JSON.parse(now).records.Gold, { float: "200" }, c.name);
      }
      assert.deepEqual(errors, [], c.name);
    } finally {
      await b.close();
    }
  }
});

test("a refused setItem shows the notice with its cause until the next save that works", async () => {
  const b = await launch();
  try {
    const key = "pizza-tower.store.v1.full";
    await b.context.addInitScript(`(() => {
      const real = Storage.prototype.setItem;
      window.storageFull = false;
      Storage.prototype.setItem = function (k, v) {
        if (window.storageFull && k === ${JSON.stringify(key)}) throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
        return real.call(this, k, v);
      };
    })()`);
    const { page, errors } = await open(b.context, `${server.url}?store=full&args=${driven}`);
    await run(page, "store set Gold float 10\nstore save");
    assert.equal(await page.evaluate(() => window.pizzaTower.storeNotice()), "");
    await page.evaluate(() => { window.storageFull = true; });
    await run(page, "store set Gold float 3000\nstore save");
    assert.match(await page.evaluate(() => window.pizzaTower.storeNotice()),
      /^Progress is not being saved: browser storage refused the save \(QuotaExceededError: The quota has been exceeded\.\)$/);
    assert.equal(await run(page, "frames 1\nget StoreNotice.NoticePanel.active"), "true\n", "shown in the game");
    assert.deepEqual(JSON.parse(await page.evaluate((k) => localStorage.getItem(k), key)).records.Gold, { float: "10" });
    await page.evaluate(() => { window.storageFull = false; });
    await run(page, "store save");
    assert.equal(await page.evaluate(() => window.pizzaTower.storeNotice()), "");
    assert.equal(await run(page, "frames 1\nget StoreNotice.NoticePanel.active"), "false\n");
    assert.deepEqual(JSON.parse(await page.evaluate((k) => localStorage.getItem(k), key)).records.Gold, { float: "3000" });
    assert.deepEqual(errors, []);
  } finally {
    await b.close();
  }
});

test("the game's log lines reach the console as log, debug or warning messages, never as errors", async () => {
  const b = await launch();
  try {
    const messages = [];
    const page = await b.context.newPage();
    page.on("console", (m) => messages.push({ type: m.type(), text: m.text() }));
    // A first run logs ">>>>>>>>>>>"; a malformed record, a store warning.
    await (await blankPage(b.context)).evaluate(() => localStorage.setItem("pizza-tower.store.v1.console",
      '{"version":1,"records":{"Gold":{"float":"5000"},"Odd":{"int":"x"}}}'));
    await page.goto(`${server.url}?store=console&args=${driven}`);
    await page.waitForFunction(() => window.pizzaTower);
    await run(page, "frames 2");
    const game = messages.filter((m) => m.text === ">>>>>>>>>>>");
    assert.ok(game.length >= 1, JSON.stringify(messages));
    assert.ok(game.every((m) => m.type === "log"), JSON.stringify(game));
    const warning = messages.filter((m) => m.text.startsWith('store: the saved record "Odd" is malformed'));
    assert.deepEqual(warning.map((m) => m.type), ["warning"]);
    assert.deepEqual(messages.filter((m) => m.type === "error"), []);
  } finally {
    await b.close();
  }
});

test("an import with a string that is not UTF-8 is refused with its line, nothing changes and the module keeps working", async () => {
  const b = await launch();
  try {
    const { page, errors } = await open(b.context, `${server.url}?store=utf8&args=${driven}`);
    await run(page, "store set marker int 7\nstore save");
    const before = await storage(page);
    const bad = 'pizza-tower-save 1\nfloat "Gold" 500\nstring "Name" "caf\\xe9 \\xff"\nend 2\n';
    assert.equal(await page.evaluate((t) => window.pizzaTower.importSave(t), bad), false);
    const log = (await page.evaluate(() => window.pizzaTower.log)).join("\n");
    assert.match(log, /import: the file was refused: line 3: the text is not UTF-8/);
    assert.equal(await page.evaluate(() => document.querySelector(".ask-cover")), null, "refused before any question");
    assert.deepEqual(await storage(page), before);
    // Still playing, and a good file still imports (its question answered).
    assert.equal(await run(page, "store get marker\nframes 2"), "7\n");
    const good = 'pizza-tower-save 1\nfloat "Gold" 500\nstring "Name" "caf\\xc3\\xa9"\nend 2\n';
    const imported = page.evaluate((t) => window.pizzaTower.importSave(t), good);
    await page.click(".ask-cover .tab-button:not(.ask-cancel)");
    assert.equal(await imported, true);
    assert.equal(await run(page, "store get Name\nstore get marker"), "café\n<absent>\n");
    assert.deepEqual(errors, []);
  } finally {
    await b.close();
  }
});
