// A picture of the running page on a phone (412 x 915 page pixels at 2.625, touch):
//   node tests/web/screenshot.mjs FILE.png [--query "seed=7"] [--seconds S]
// (after bash scripts/build_web.sh) opens the page, lets it play S seconds (default 20) and
// writes the page as the phone shows it.

import { phonePage, startHarness, waitForFrames } from "./page_helpers.mjs";

const args = process.argv.slice(2);
const file = args[0] && !args[0].startsWith("--") ? args[0] : null;
const option = (name, fallback) => {
  const at = args.indexOf(name);
  return at >= 0 && at + 1 < args.length ? args[at + 1] : fallback;
};
if (!file) {
  console.error("usage: node tests/web/screenshot.mjs FILE.png [--query Q] [--seconds S]");
  process.exit(2);
}
const seconds = Number(option("--seconds", "20"));
if (!(seconds >= 0)) {
  console.error(`--seconds: expected a number of seconds, not ${option("--seconds")}`);
  process.exit(2);
}

const harness = await startHarness();
try {
  const { page, context, errors } = await phonePage(harness);
  const query = option("--query", "");
  await page.goto(harness.url + (query ? `?${query}` : ""));
  // A page asked to fill the lot plays it through before its first frame.
  await waitForFrames(page, 1, 600000);
  await page.waitForTimeout(seconds * 1000);
  await page.screenshot({ path: file });
  await context.close();
  console.log(`wrote ${file}`);
  for (const error of errors) console.error(`console: ${error}`);
} finally {
  await harness.close();
}
