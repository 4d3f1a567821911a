// The game's page in Debian's Chromium on a phone-sized, touch screen:
//   node --test tests/web/   (after bash scripts/build_web.sh)

import assert from "node:assert/strict";
import { after, before, describe, it } from "node:test";

import {
  PHONE,
  advance,
  canvasColours,
  openGame,
  phonePage,
  query,
  startHarness,
  stats,
  tapElement,
  tapPastLevelStart,
  touchDrag,
  unexpectedErrors,
  waitForFirstStation,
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

    // The canvas shows the lot and the top bar: many colours, not one cleared colour.
    const colours = await canvasColours(page);
    assert.ok(colours.distinct >= 50, `only ${colours.distinct} colours on the canvas`);
    assert.ok(colours.largestShare < 0.6, `one colour covers ${colours.largestShare} of the canvas`);
    assert.ok((await stats(page)).drawCalls > 0, "the renderer drew the lot");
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

  it("writes the save at a focus loss and sets a damaged save aside for a new game", async () => {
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

  it("opens a station by real touches, keeps it over a reload and forgets it with the storage", async () => {
    const { page, context, errors } = await phonePage(harness);
    await openGame(harness, page);
    await tapPastLevelStart(page);
    const start = await waitForFirstStation(page);
    const first = start.stations[0];
    assert.equal(first.locked, true);
    assert.ok(first.tap, "the plot is on the screen");

    // A touch on the locked plot opens the unlock popup with the price on its button.
    await page.touchscreen.tap(first.tap.x, first.tap.y);
    await page.waitForFunction(
      () => window.carlot.query("StationPopupUiController/m_unlockButton").visible, null,
      { timeout: 5000, polling: 50 });
    const button = await query(page, "StationPopupUiController/m_unlockButton");
    assert.ok(button.text.endsWith(first.unlockCost), button.text);
    assert.equal(button.interactable, true);

    // A touch on the button pays and opens the station; the top bar shows the new balance.
    const cashBefore = Number((await stats(page)).cash);
    await tapElement(page, "StationPopupUiController/m_unlockButton");
    await page.waitForFunction(() => !window.carlot.stats().stations[0].locked, null,
                               { timeout: 5000, polling: 50 });
    const opened = await stats(page);
    assert.equal(opened.stations[0].level, 1);
    assert.equal(Number(opened.cash), cashBefore - Number(first.unlockCost));
    assert.equal((await query(page, "TopBarUiController/m_cashText")).text, opened.cash);

    // A reload (the tab closed and opened again) finds the open station and the same cash.
    const cashAtReload = (await stats(page)).cash;
    await page.reload();
    await advance(page, 5);
    const reloaded = await stats(page);
    assert.equal(reloaded.stations[0].locked, false);
    assert.equal(reloaded.stations[0].level, 1);
    assert.equal(reloaded.cash, cashAtReload);

    // With the storage cleared while the game is closed, the next visit is a new game.
    await page.route("**/storage-cleared", (route) =>
      route.fulfill({ contentType: "text/html", body: "<!doctype html><title>cleared</title>" }));
    await page.goto(`${harness.url}storage-cleared`);
    await page.evaluate(() => window.localStorage.clear());
    await openGame(harness, page);
    await advance(page, 5);
    const fresh = await stats(page);
    assert.equal(fresh.stations[0].locked, true);
    assert.equal(fresh.cash, "6");
    assert.deepEqual(unexpectedErrors(errors), []);
    await context.close();
  });

  it("scrolls the lot with a finger drag and glides on after the finger lifts", async () => {
    const { page, context, errors } = await phonePage(harness);
    await openGame(harness, page);
    await tapPastLevelStart(page);
    await advance(page, 30);
    // Short drags (a drag moves the camera by its length times the frame time, and frames are
    // long on a software GPU): up the screen first, the camera starting near the lower end.
    for (const dy of [-6, 6]) {
      const before = (await stats(page)).camera;
      assert.ok(before, "the camera is set up");
      const from = { x: PHONE.viewport.width / 2, y: PHONE.viewport.height * 0.6 };
      let held;
      await touchDrag(page, from, { x: from.x, y: from.y + dy }, 2, async () => {
        // The finger rests before it lifts: the moves have reached the game.
        await advance(page, 2);
        held = (await stats(page)).camera;
      });
      const moved = held.z - before.z;
      assert.equal(held.dragging, true);
      assert.ok(Math.abs(moved) > 0.5, `the drag moved the camera (${before.z} -> ${held.z})`);
      assert.ok(held.z > before.min && held.z < before.max, JSON.stringify(held));
      // Lifted, the camera glides on the same way for half a second, then rests.
      await page.waitForTimeout(1000);
      const rested = (await stats(page)).camera;
      assert.ok(Math.sign(rested.z - held.z) === Math.sign(moved) &&
                Math.abs(rested.z - held.z) > 0.1,
                `glided from ${held.z} to ${rested.z} after a move of ${moved}`);
      await advance(page, 3);
      assert.equal((await stats(page)).camera.z, rested.z, "the glide has ended");
      assert.equal(rested.dragging, false);
    }
    assert.deepEqual(unexpectedErrors(errors), []);
    await context.close();
  });

  it("grants the profit booster when a watched advert is closed by touch, once", async () => {
    const { page, context, errors } = await phonePage(harness);
    // A returning player past the first lot's tutorial (a new game shows the booster only at
    // the tutorial's booster step).
    await page.addInitScript(() => {
      window.localStorage.setItem("carlot", JSON.stringify({
        tutorial: { type: "int", value: 4 },
        first_tutorial: { type: "int", value: 1 },
      }));
    });
    await openGame(harness, page);
    const booster = "HomeUiController/m_profitRewardedButton/m_button";
    await page.waitForFunction((p) => window.carlot.query(p).interactable, booster,
                               { timeout: 20000, polling: 100 });
    assert.equal((await query(page, "TopBarUiController/m_boosterText")).text, "");

    // The button asks for a rewarded advert: it covers the game and plays its countdown.
    await tapElement(page, booster);
    await page.waitForFunction(() => window.carlot.query("TestAdvert/Countdown").visible, null,
                               { timeout: 5000, polling: 50 });
    assert.match((await query(page, "TestAdvert/Countdown")).text, /^Reward in \d+ s$/);
    assert.equal((await query(page, "TestAdvert/Kind")).text, "Rewarded: Booster");
    // A touch on the game's button below the advert does not reach it.
    const covered = await query(page, booster);
    await page.touchscreen.tap(covered.rect.x + covered.rect.width / 2,
                               covered.rect.y + covered.rect.height / 2);
    await page.waitForFunction(() => /^Reward earned/.test(window.carlot.query("TestAdvert/Countdown").text),
                               null, { timeout: 15000, polling: 100 });
    assert.equal((await query(page, "TopBarUiController/m_boosterText")).text, "",
                 "nothing is granted before the advert is closed");

    // Closed by a real touch after it has played: the booster runs and the top bar says so.
    await tapElement(page, "TestAdvert/Close");
    await page.waitForFunction(() => window.carlot.query("TopBarUiController/m_boosterText").text !== "",
                               null, { timeout: 5000, polling: 50 });
    assert.equal((await query(page, "TopBarUiController/m_boosterText")).text, "x2");
    assert.equal((await query(page, "TestAdvert/Close")).visible, false);
    // One advert bought one reward (300 s): the covered touch asked for none.
    const secondsLeft = async () => {
      const text = (await query(page, "HomeUiController/m_rewardTimeText")).text;
      const m = /^(?:(\d+)m )?(\d+)s$/.exec(text);
      assert.ok(m, `the booster button shows its time left: "${text}"`);
      return Number(m[1] || 0) * 60 + Number(m[2]);
    };
    const left = await secondsLeft();
    assert.ok(left > 280 && left <= 300, `${left} s left`);
    assert.deepEqual(unexpectedErrors(errors), []);
    await context.close();
  });
});
