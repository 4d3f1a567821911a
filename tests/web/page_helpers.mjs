// What the browser tests share: the built page served locally, Debian's Chromium, a phone.

import fs from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { createRequire } from "node:module";

import { startServer } from "../../tools/web_server.mjs";

const require = createRequire(import.meta.url);
const { chromium } = require("playwright-core");

const here = path.dirname(fileURLToPath(import.meta.url));
export const repoRoot = path.resolve(here, "../..");
/* The built page (scripts/build_web.sh); CARLOT_WEB_SITE points elsewhere. */
export const siteDir = process.env.CARLOT_WEB_SITE || path.join(repoRoot, "build/web/site");

/* A phone in portrait: 412 x 915 page pixels at 2.625 device pixels each, with touch. */
export const PHONE = {
  viewport: { width: 412, height: 915 },
  deviceScaleFactor: 2.625,
  isMobile: true,
  hasTouch: true,
};

/* The served page and a browser; `close` ends both. */
export async function startHarness() {
  if (!fs.existsSync(path.join(siteDir, "carlot.wasm"))) {
    throw new Error(`${siteDir} holds no build: run bash scripts/build_web.sh first`);
  }
  const server = await startServer(siteDir);
  const browser = await chromium.launch({
    executablePath: process.env.CARLOT_CHROMIUM || "/usr/bin/chromium",
    headless: true,
  });
  const url = `http://127.0.0.1:${server.address().port}/`;
  return {
    url,
    browser,
    async close() {
      await browser.close();
      await new Promise((resolve) => server.close(resolve));
    },
  };
}

/* What the game itself reports while the tutorial it asks for is not switched on (no tutorial
   data): expected until it is; any other console error fails a test. */
const REPORTS_OF_UNBUILT_PARTS = [/^\[error\] No instance of TutorialBaseSo found/];

/* The console errors but the reports of parts not built yet. */
export function unexpectedErrors(errors) {
  return errors.filter((text) => !REPORTS_OF_UNBUILT_PARTS.some((pattern) => pattern.test(text)));
}

/* A page of a fresh phone context with its console errors collected; not yet navigated. */
export async function phonePage(harness, { context } = {}) {
  const ownContext = context || (await harness.browser.newContext(PHONE));
  const page = await ownContext.newPage();
  const errors = [];
  page.on("console", (message) => {
    if (message.type() === "error") errors.push(message.text());
  });
  page.on("pageerror", (error) => errors.push(`uncaught: ${error.message}`));
  page.on("requestfailed", (request) => errors.push(`request failed: ${request.url()}`));
  return { page, context: ownContext, errors };
}

/* Opens the game (with address parameters `query`) and waits for its first frame. */
export async function openGame(harness, page, query = "") {
  await page.goto(harness.url + (query ? `?${query}` : ""));
  await waitForFrames(page, 1);
}

/* Waits until the game has drawn at least `count` frames in all. */
export async function waitForFrames(page, count, timeout = 20000) {
  await page.waitForFunction(
    (n) => window.carlot && window.carlot.stats() !== null && window.carlot.stats().frames >= n,
    count,
    { timeout, polling: 50 },
  );
}

/* Waits for `frames` more frames to be drawn (after the first, on a page still loading). */
export async function advance(page, frames) {
  await waitForFrames(page, 1);
  const now = (await stats(page)).frames;
  await waitForFrames(page, now + frames);
}

export function stats(page) {
  return page.evaluate(() => window.carlot.stats());
}

/* How many colours the canvas shows and the share of the commonest (from a screenshot). */
export async function canvasColours(page) {
  const png = await page.locator("#canvas").screenshot();
  return page.evaluate(async (base64) => {
    const image = new Image();
    image.src = `data:image/png;base64,${base64}`;
    await image.decode();
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext("2d");
    context.drawImage(image, 0, 0);
    const { data } = context.getImageData(0, 0, image.width, image.height);
    const counts = new Map();
    for (let i = 0; i < data.length; i += 4) {
      const key = (data[i] << 16) | (data[i + 1] << 8) | data[i + 2];
      counts.set(key, (counts.get(key) || 0) + 1);
    }
    const pixels = data.length / 4;
    return { distinct: counts.size, largestShare: Math.max(...counts.values()) / pixels };
  }, png.toString("base64"));
}

export function query(page, elementPath) {
  return page.evaluate((p) => window.carlot.query(p), elementPath);
}

/* Taps the middle of an element with a real touch, found through the interface query. */
export async function tapElement(page, elementPath) {
  const element = await query(page, elementPath);
  if (!element.found || !element.visible) {
    throw new Error(`cannot tap ${elementPath}: ${JSON.stringify(element)}`);
  }
  const { x, y, width, height } = element.rect;
  await page.touchscreen.tap(x + width / 2, y + height / 2);
}

/* Taps START on the card a new lot opens with, by a real touch, and waits until it has gone. */
export async function tapPastLevelStart(page) {
  const start = "LevelStartUiController/m_chargeButton";
  await page.waitForFunction((p) => window.carlot.query(p).interactable, start,
                             { timeout: 20000, polling: 100 });
  await tapElement(page, start);
  await page.waitForFunction(() => !window.carlot.query("LevelStartUiController").visible, null,
                             { timeout: 10000, polling: 100 });
}

/* A finger drag through the browser's own touch input: down at `from`, `steps` moves to `to`
   (page pixels) a little apart, `beforeLift` (if any) awaited, then up. Resolves when the finger
   is lifted. */
export async function touchDrag(page, from, to, steps = 6, beforeLift = null) {
  const cdp = await page.context().newCDPSession(page);
  const point = (t) => [{ x: from.x + (to.x - from.x) * t, y: from.y + (to.y - from.y) * t }];
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: point(0) });
  for (let i = 1; i <= steps; ++i) {
    await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: point(i / steps) });
    await page.waitForTimeout(20);
  }
  if (beforeLift) await beforeLift();
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await cdp.detach();
}

/* Waits until the first station has shown its plot in the lot (once the first client queues)
   and answers the page's figures then. */
export async function waitForFirstStation(page) {
  await page.waitForFunction(() => window.carlot.stats().stations[0]?.shown, null,
                             { timeout: 60000, polling: 100 });
  return stats(page);
}
