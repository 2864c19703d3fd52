// The README's phone picture: the browser build at 390x844 with touch and a device scale of 2,
// a returning player's tower of five floors a few seconds into play, as the page shows it.
// usage: node web/test/phone-picture.mjs FILE.png   (after scripts/build-web.sh)
import { serve, launch, open } from "./browser.js";

const file = process.argv[2];
if (!file) {
  console.error("usage: node web/test/phone-picture.mjs FILE.png");
  process.exit(2);
}

const server = await serve();
const b = await launch(null, { viewport: { width: 390, height: 844 }, hasTouch: true, isMobile: true, deviceScaleFactor: 2 });
try {
  const { page, errors } = await open(b.context, server.url + "?store=readme");
  const run = (t) => page.evaluate((text) => window.pizzaTower.run(text), t);
  await run("until GameDataManager.GameIsStarted == true max 5");
  // Comes back as a player who has bought four floors over the first one.
  await run('store set START_FIRST_TIME string "1"\nstore set SHAFTS_COUNT int 5\nstore set Gold float 250000\nstore save');
  await page.reload();
  await page.waitForFunction(() => window.pizzaTower);
  await run("until GameDataManager.GameIsStarted == true max 5");
  // The second or so since the reload is offered as time away: collected, as a player would.
  await page.waitForTimeout(500);
  if ((await run("get OfflineEarningManager.EarningsPanel.active")).trim() === "true")
    await run("call OfflineEarningManager.CollectEarnings");
  await page.waitForTimeout(6000);
  await page.screenshot({ path: file });
  if (errors.length) throw new Error(errors.join("\n"));
  console.log(`wrote ${file}`);
} finally {
  await b.close();
  await server.stop();
}
