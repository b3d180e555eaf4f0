// The web version's figures in headless Chromium on localhost: time from navigation to the
// first frame, the compressed download, and the frames drawn while the menu stands still.
//
//   bench/web/run [SITE_DIR] [--runs N]
import { readdir, readFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { gzipSync, brotliCompressSync, constants } from "node:zlib";
import { GamePage, launchBrowser, viewports } from "../../tests/web/support/browser.mjs";
import { serveSite, siteDir } from "../../tests/web/support/fixture.mjs";

const args = process.argv.slice(2);
const runsAt = args.indexOf("--runs");
const runs = runsAt >= 0 ? Number(args[runsAt + 1]) : 5;
const goals = { firstFrameMs: 1500, downloadBytes: 4 * 1024 * 1024, idleFrames: 0 };

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};
const mb = (bytes) => `${(bytes / 1024 / 1024).toFixed(2)} MB`;
const verdict = (ok) => (ok ? "goal met" : "GOAL MISSED");

async function siteFiles(folder, prefix = "") {
  const names = [];
  for (const entry of await readdir(path.join(folder, prefix), { withFileTypes: true })) {
    const name = path.join(prefix, entry.name);
    if (entry.isDirectory()) {
      names.push(...await siteFiles(folder, name));
    } else {
      names.push(name);
    }
  }
  return names.sort();
}

async function downloadSizes() {
  const rows = [];
  for (const name of await siteFiles(siteDir)) {
    const body = await readFile(path.join(siteDir, name));
    rows.push({
      name,
      raw: body.length,
      gzip: gzipSync(body, { level: 9 }).length,
      brotli: brotliCompressSync(body, { params: { [constants.BROTLI_PARAM_QUALITY]: 11,
                                                     [constants.BROTLI_PARAM_SIZE_HINT]: body.length } }).length,
    });
  }
  return rows;
}

async function firstFrameTimes(url) {
  const cold = [];
  const warm = [];
  for (let run = 0; run < runs; ++run) {
    const { browser, close } = await launchBrowser();
    try {
      const game = await GamePage.open(browser, url, viewports.phone);
      const mark = () => game.page.evaluate(
        () => performance.getEntriesByName("reversi-first-frame")[0]?.startTime ?? null);
      cold.push(await mark());
      await game.reload();
      warm.push(await mark());
    } finally {
      await close();
    }
  }
  return { cold, warm };
}

async function idleFrames(url) {
  const { browser, close } = await launchBrowser();
  try {
    const game = await GamePage.open(browser, url, viewports.phone);
    await game.waitForState((s) => s.scene === "menu" && s.menu.items[0].enabled, { what: "the menu" });
    await game.waitForStillPicture({ quiet: 1000 });
    // The browser's own frame count over the same 10 s is the baseline: what a loop that
    // draws every frame would draw.
    return await game.page.evaluate(() => new Promise((resolve) => {
      const start = window.reversi.framesDrawn();
      let animationFrames = 0;
      const count = () => { ++animationFrames; requestAnimationFrame(count); };
      requestAnimationFrame(count);
      setTimeout(() => resolve({ drawn: window.reversi.framesDrawn() - start, animationFrames }), 10000);
    }));
  } finally {
    await close();
  }
}

const site = await serveSite();
try {
  const cpu = os.cpus()[0]?.model ?? "unknown CPU";
  console.log(`Site ${siteDir}; ${cpu}, ${os.cpus().length} cores; load ${os.loadavg().map((l) => l.toFixed(1)).join(" ")}`);

  const sizes = await downloadSizes();
  console.log("\nDownload (every file of the site):");
  console.log("file".padEnd(34) + "raw".padStart(12) + "gzip -9".padStart(12) + "brotli 11".padStart(12));
  for (const row of sizes) {
    console.log(row.name.padEnd(34) + mb(row.raw).padStart(12) + mb(row.gzip).padStart(12) + mb(row.brotli).padStart(12));
  }
  // What the first start loads (the program, its preloaded data, the page), and everything
  // the offline copy holds (the pictures the game fetches later too).
  const first = (row) => /^(reversi\.(js|wasm|data)|index\.html|manifest\.webmanifest|sw\.js)$/.test(row.name);
  const total = (key, rows = sizes) => rows.reduce((sum, row) => sum + row[key], 0);
  const firstRows = sizes.filter(first);
  console.log("first start".padEnd(34) + mb(total("raw", firstRows)).padStart(12) +
              mb(total("gzip", firstRows)).padStart(12) + mb(total("brotli", firstRows)).padStart(12));
  console.log("whole site".padEnd(34) + mb(total("raw")).padStart(12) + mb(total("gzip")).padStart(12) + mb(total("brotli")).padStart(12));
  // A phone of three pixels a CSS pixel shows the 2x pictures: it waits for the modern theme's
  // and the shared ones of that set before its first frame; the classic ones come behind.
  const phoneRows = sizes.filter((row) => first(row) ||
                                 (row.name.startsWith("resources/2x/") && !row.name.includes("classic")));
  console.log("first start, phone (2x pictures)".padEnd(34) + mb(total("raw", phoneRows)).padStart(12) +
              mb(total("gzip", phoneRows)).padStart(12) + mb(total("brotli", phoneRows)).padStart(12));
  console.log(`compressed download of the first start (wasm, JavaScript, data, page): gzip ${mb(total("gzip", firstRows))} ` +
              `(${(total("gzip", firstRows) / goals.downloadBytes).toFixed(2)} of 4 MB), brotli ${mb(total("brotli", firstRows))}: ` +
              verdict(total("gzip", firstRows) < goals.downloadBytes));
  console.log(`the same with the phone's 2x pictures it waits for: gzip ${mb(total("gzip", phoneRows))} ` +
              `(${(total("gzip", phoneRows) / goals.downloadBytes).toFixed(2)} of 4 MB): ` +
              verdict(total("gzip", phoneRows) < goals.downloadBytes));

  const times = await firstFrameTimes(site.url);
  const show = (list) => `median ${median(list).toFixed(0)} ms (${Math.min(...list).toFixed(0)}–${Math.max(...list).toFixed(0)})`;
  console.log(`\nFirst frame after navigation, phone viewport, ${runs} runs:`);
  console.log(`  first visit (empty cache): ${show(times.cold)}: ${verdict(median(times.cold) < goals.firstFrameMs)}`);
  console.log(`  reload (offline copy):     ${show(times.warm)}: ${verdict(median(times.warm) < goals.firstFrameMs)}`);

  const idle = await idleFrames(site.url);
  console.log(`\nFrames drawn over 10 s on the still menu: ${idle.drawn} ` +
              `(the browser offered ${idle.animationFrames} animation frames; ratio ${(idle.drawn / idle.animationFrames).toFixed(3)}): ` +
              verdict(idle.drawn <= goals.idleFrames));
} finally {
  await site.close();
}
