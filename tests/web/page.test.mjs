// The game's page in Debian's Chromium on a phone-sized, touch screen:
//   node --test tests/web/   (after bash scripts/build_web.sh)

import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";

import {
  PHONE,
  advance,
  openGame,
  phonePage,
  query,
  startHarness,
  stats,
  unexpectedErrors,
} from "./page_helpers.mjs";

let harness;
before(async () => {
  harness = await startHarness();
});
after(async () => {
  await harness?.close();
});

describe("the page on a phone", () => {
  it("loads without a console error and shows the game with the start cash", async () => {
    const { page, context, errors } = await phonePage(harness);
    await openGame(harness, page);
    await advance(page, 10);

    const figures = await stats(page);
    // The render size is 75 % of the device's pixels, rounded first.
    const device = [
      Math.round(PHONE.viewport.width * PHONE.deviceScaleFactor),
      Math.round(PHONE.viewport.height * PHONE.deviceScaleFactor),
    ];
    assert.deepEqual(figures.screen, [Math.trunc(device[0] * 0.75), Math.trunc(device[1] * 0.75)]);
    assert.deepEqual(figures.page, [PHONE.viewport.width, PHONE.viewport.height]);
    assert.equal(figures.cash, "6");
    assert.ok(figures.run, "a run is being played");

    const cash = await query(page, "TopBarUiController/m_cashText");
    assert.equal(cash.found, true);
    assert.equal(cash.visible, true);
    assert.equal(cash.text, figures.cash);
    // The top bar is on the page, at its top.
    assert.ok(cash.rect.y >= 0 && cash.rect.y + cash.rect.height < PHONE.viewport.height / 4,
              JSON.stringify(cash.rect));
    assert.ok(cash.rect.x >= 0 && cash.rect.x + cash.rect.width <= PHONE.viewport.width,
              JSON.stringify(cash.rect));

    const hidden = await page.evaluate(() => getComputedStyle(document.getElementById("loading")).display);
    assert.equal(hidden, "none", "the loading bar is gone once the game draws");
    assert.deepEqual(unexpectedErrors(errors), []);
    await context.close();
  });

  it("keeps playing with a notice when the storage refuses every write", async () => {
    const { page, context, errors } = await phonePage(harness);
    await page.addInitScript(() => {
      Storage.prototype.setItem = function () {
        throw new DOMException("The quota has been exceeded.", "QuotaExceededError");
      };
    });
    await openGame(harness, page);
    // A focus loss flushes the save: the refused write is noticed then at the latest.
    await page.evaluate(() => window.dispatchEvent(new Event("pagehide")));
    await page.waitForFunction(() => window.carlot.stats().saveFailing, null, { timeout: 10000 });
    const notice = page.locator("#notice");
    await notice.waitFor({ state: "visible", timeout: 5000 });
    assert.match(await notice.textContent(), /cannot be saved/);
    assert.match(await notice.textContent(), /QuotaExceededError/);

    const before = await stats(page);
    await advance(page, 30);
    const later = await stats(page);
    assert.ok(later.gameTime > before.gameTime, "the game goes on");
    // Only the store's own report of the refused write reaches the console.
    const reports = unexpectedErrors(errors);
    assert.ok(reports.length >= 1 && reports.every((e) => /cannot save the preferences/.test(e)),
              reports.join("\n"));
    await context.close();
  });

  it("writes the save at a focus loss and starts afresh when the storage is cleared", async () => {
    const { page, context, errors } = await phonePage(harness);
    await openGame(harness, page);
    await page.evaluate(() => window.dispatchEvent(new Event("pagehide")));
    const saved = await page.evaluate(() => window.localStorage.getItem("carlot"));
    assert.ok(saved, "the focus loss wrote the save");
    const document = JSON.parse(saved);
    assert.ok(Object.keys(document).length > 0);
    for (const entry of Object.values(document)) {
      assert.ok(["int", "float", "string"].includes(entry.type), JSON.stringify(entry));
    }

    // Damage the save: the next start keeps it aside and plays a new game.
    await page.evaluate(() => window.localStorage.setItem("carlot", "{not json"));
    await page.reload();
    await advance(page, 5);
    assert.equal((await stats(page)).cash, "6");
    assert.equal(await page.evaluate(() => window.localStorage.getItem("carlot.corrupt")), "{not json");
    const reports = unexpectedErrors(errors);
    assert.ok(reports.length === 1 && /damaged/.test(reports[0]), reports.join("\n"));
    await context.close();
  });
});
