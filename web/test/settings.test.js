// The settings panel in the page: the sound setting kept across a reload, the save exported as
// the text `saves export` writes, and an import checked as `saves import` checks it.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { serve, launch, open } from "./browser.js";

let server;
before(async () => { server = await serve(); });
after(() => server.stop());

const run = (page, text) => page.evaluate((t) => window.pizzaTower.run(t), text);
const stored = (page) => page.evaluate(() => JSON.parse(localStorage.getItem("pizza-tower.store.v1.settings")).records);
// Where the panel's parts sit on the 540 × 960 page (the game fills it).
const at = { gear: [270, 106], sound: [270, 403], exportSave: [270, 482], importSave: [270, 555] };
const tap = async (page, [x, y]) => { await page.mouse.click(x, y); await page.waitForTimeout(150); };
// The game opens the chooser in the frame after the tap; on a loaded machine that frame can
// come after the browser's few seconds of user activation, so the tap is tried again.
const chooseFile = async (page, text) => {
  let chooser = null;
  for (let i = 0; i < 3 && !chooser; i++)
    [chooser] = await Promise.all([page.waitForEvent("filechooser", { timeout: 8000 }).catch(() => null), tap(page, at.importSave)]);
  assert.ok(chooser, "the import button opened no file chooser");
  await chooser.setFiles({ name: "pizza-tower.save", mimeType: "text/plain", buffer: Buffer.from(text) });
  await page.waitForTimeout(300);
};

test("the settings button's panel switches the sound, exports the save and imports a checked one", async () => {
  const b = await launch();
  try {
    let { page, errors } = await open(b.context, server.url + "?store=settings");
    await run(page, "store set START_FIRST_TIME string 1\nstore set Gold float 1500\nstore save\nrestart");
    await run(page, "until GameDataManager.GameIsStarted == true max 5");
    await page.waitForTimeout(200);
    await tap(page, at.gear);
    assert.equal(await run(page, "get SettingsMenu.SettingsPanel.active\nget SettingsMenu.TransferButtons.activeInHierarchy"), "true\ntrue\n");
    await tap(page, at.sound);
    assert.equal(await run(page, "get SettingsMenu.SoundText.text"), "Sound: Off\n");
    assert.deepEqual((await stored(page)).SOUND_ON, { int: 0 });
    await page.reload();
    await page.waitForFunction(() => window.pizzaTower);
    await run(page, "until GameDataManager.GameIsStarted == true max 5");
    assert.equal(await run(page, "get SettingsMenu.SoundText.text"), "Sound: Off\n");

    // Export: the text of `saves export`, every key of the store.
    await tap(page, at.gear);
    const [download] = await Promise.all([page.waitForEvent("download"), tap(page, at.exportSave)]);
    assert.equal(download.suggestedFilename(), "pizza-tower.save");
    const text = readFileSync(await download.path(), "utf8");
    const lines = text.trimEnd().split("\n");
    assert.equal(lines[0], "pizza-tower-save 1");
    assert.ok(lines.includes('int "SOUND_ON" 0'), text);
    assert.ok(lines.includes('string "START_FIRST_TIME" "1"'), text);
    assert.equal(lines.at(-1), `end ${Object.keys(await stored(page)).length}`);

    // A file that is not a save, and one with no gold that can be: refused, nothing changed.
    // (The game plays on meanwhile, so the store is told by a key of the test's own.)
    await run(page, "store set marker int 7\nstore save");
    const keptAside = () => page.evaluate(() => Object.keys(localStorage).filter((k) => k.includes(".before-import.")).length);
    for (const [bad, why] of [["hello\n", /line 1/], ['pizza-tower-save 1\nfloat "Gold" nan(0x7fc00000)\nend 1\n', /Gold/]]) {
      await chooseFile(page, bad);
      assert.deepEqual((await stored(page)).marker, { int: 7 });
      assert.equal(await keptAside(), 0);
      const log = (await page.evaluate(() => window.pizzaTower.log)).join("\n");
      assert.match(log, /import: the file was refused/);
      assert.match(log.split("\n").filter((l) => l.includes("refused")).pop(), why);
    }
    // A good one asks first, naming both games' gold and floors: cancelled, nothing changes.
    // Without its last-play time, so the start pays no time away on top of the gold it says.
    const edited = text.replace(/^float "Gold" .*$/m, 'float "Gold" 98765').replace('int "SOUND_ON" 0', 'int "SOUND_ON" 1')
      .replace(/^string "MyGame_Earnings" .*\n/m, "").replace(/^end (\d+)$/m, (_, n) => `int "SHAFTS_COUNT" 3\nend ${Number(n)}`);
    const question = () => page.waitForSelector(".ask-cover", { timeout: 8000 }).then((e) => e.textContent());
    await chooseFile(page, edited);
    assert.match(await question(), /This game: 1\.\d+K gold, 1 floor\n.*The file's game: 98\.77K gold, 3 floors/s);
    await page.click(".ask-cover .ask-cancel");
    assert.deepEqual((await stored(page)).marker, { int: 7 });
    assert.equal(await keptAside(), 0);
    // Replaced: the game starts again from it, and the save before it is kept aside.
    await chooseFile(page, edited);
    await question();
    await page.click(".ask-cover .tab-button:not(.ask-cancel)");
    await run(page, "until GameDataManager.GameIsStarted == true max 5");
    assert.equal(await run(page, "get GoldManager.CurrentGold\nget SettingsMenu.SoundText.text"), "98765\nSound: On\n");
    assert.deepEqual((await stored(page)).Gold, { float: "98765" });
    const kept = await page.evaluate(() => Object.keys(localStorage).filter((k) => k.startsWith("pizza-tower.store.v1.settings.before-import.")));
    assert.equal(kept.length, 1);
    // And back: the bar brings back the game the import replaced.
    await page.click(".undo-bar .undo-back");
    await run(page, "until GameDataManager.GameIsStarted == true max 5");
    // The game as the import found it (it had earned a little since 1500), and its sound off.
    assert.equal(await run(page, "get SettingsMenu.SoundText.text\nstore get marker"), "Sound: Off\n7\n");
    const gold = Number(await run(page, "get GoldManager.CurrentGold"));
    assert.ok(gold >= 1500 && gold < 98765, String(gold));
    assert.deepEqual(errors, []);
  } finally {
    await b.close();
  }
});
