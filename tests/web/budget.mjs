// The browser version's budgets, measured on this machine:
//   node tests/web/budget.mjs        (after bash scripts/build_web.sh)
// prints what a server sends with Brotli (code, data), the time from navigation to the first
// frame in headless Chromium (median of several fresh loads) and the game logic's time per
// frame in wasm on a full lot (the page's own figure). Prints JSON with --json.

import fs from "node:fs";
import path from "node:path";

import { brotli } from "../../tools/web_server.mjs";
import { openGame, phonePage, siteDir, startHarness, stats, waitForFrames } from "./page_helpers.mjs";

const LOADS = 5;
// Frames are long on a software GPU: two minutes of them at most.
const FULL_LOT_FRAMES = 120;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function transferSizes() {
  const files = {};
  for (const name of fs.readdirSync(siteDir)) {
    const bytes = fs.readFileSync(path.join(siteDir, name));
    files[name] = { raw: bytes.length, brotli: brotli(bytes).length };
  }
  const sum = (names) => names.reduce((total, name) => total + (files[name]?.brotli || 0), 0);
  return {
    files,
    codeBrotli: sum(["index.html", "carlot.js", "carlot.wasm"]),
    dataBrotli: sum(["carlot.data"]),
    totalBrotli: sum(Object.keys(files)),
  };
}

async function firstFrameTimes(harness) {
  const times = [];
  for (let i = 0; i < LOADS; ++i) {
    const { page, context } = await phonePage(harness);
    await openGame(harness, page);
    times.push(await page.evaluate(() => window.carlotFirstFrameMs));
    await context.close();
  }
  return times;
}

async function fullLotLogic(harness) {
  const { page, context } = await phonePage(harness);
  await page.goto(`${harness.url}?fill=1`);
  await waitForFrames(page, 1, 600000);
  await waitForFrames(page, FULL_LOT_FRAMES, 300000);
  const figures = await stats(page);
  await context.close();
  return figures;
}

const harness = await startHarness();
try {
  const sizes = transferSizes();
  const loads = await firstFrameTimes(harness);
  const full = await fullLotLogic(harness);
  const result = {
    codeBrotliKB: sizes.codeBrotli / 1024,
    dataBrotliKB: sizes.dataBrotli / 1024,
    totalBrotliKB: sizes.totalBrotli / 1024,
    files: sizes.files,
    firstFrameMs: { median: median(loads), all: loads },
    fullLot: {
      clients: full.clients,
      logicMedianMs: full.logicMedianMs,
      logicP95Ms: full.logicP95Ms,
      logicShareOfFrame: full.logicMedianMs / (1000 / 60),
      drawMedianMs: full.drawMedianMs,
    },
  };
  if (process.argv.includes("--json")) {
    console.log(JSON.stringify(result, null, 2));
  } else {
    const kb = (n) => `${(n / 1024).toFixed(1)} KB`;
    for (const [name, size] of Object.entries(sizes.files)) {
      console.log(`${name.padEnd(12)} ${kb(size.raw).padStart(10)} raw ${kb(size.brotli).padStart(10)} Brotli`);
    }
    console.log(`code (html + js + wasm), Brotli: ${kb(sizes.codeBrotli)} (budget 300 KB)`);
    console.log(`code and data, Brotli:           ${kb(sizes.totalBrotli)} (budget 800 KB)`);
    console.log(`first frame after navigation:    ${median(loads).toFixed(0)} ms median of ${LOADS} ` +
                `(${loads.map((t) => t.toFixed(0)).join(", ")}) (budget 1500 ms)`);
    console.log(`full lot (${full.clients} clients), logic per frame: ${full.logicMedianMs.toFixed(3)} ms ` +
                `median, ${full.logicP95Ms.toFixed(3)} ms p95 = ` +
                `${(100 * result.fullLot.logicShareOfFrame).toFixed(1)} % of 16.7 ms (budget 5 %)`);
    console.log(`full lot, drawing per frame:      ${full.drawMedianMs.toFixed(3)} ms median`);
  }
} finally {
  await harness.close();
}
