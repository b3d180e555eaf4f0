// The page around the game: what a phone needs to install it (manifest, icons), the offline
// copy that lets the installed game start without a network, and the message a browser
// without WebGL shows.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { cp, mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { siteDir, serveSite, withGame } from "./support/fixture.mjs";
import { launchBrowser, viewports, waitInPage } from "./support/browser.mjs";
import { startServer } from "./support/server.mjs";
import { answerWindow, modes, openMode, yourMoveNow } from "./support/player.mjs";
import { stringTable } from "./support/texts.mjs";

const en = stringTable("en");

let site;
before(async () => { site = await serveSite(); });
after(async () => { await site?.close(); });

// The page once its service worker has taken over: answers the names of its caches.
async function offlineCopyReady(game) {
  await game.page.evaluate(() => navigator.serviceWorker.ready);
  return waitInPage(game.page, async () => {
    const names = await caches.keys();
    // The pictures of the set the game shows (the phone's 2x set) are kept once fetched.
    const wanted = window.Module.reversiPictureSetFiles;
    let keptSet = 0;
    if (names.length === 1) {
      const cache = await caches.open(names[0]);
      const kept = await Promise.all(wanted.map((name) => cache.match(name)));
      keptSet = kept.filter((response) => response !== undefined).length;
    }
    return {
      controlled: navigator.serviceWorker.controller !== null,
      caches: names,
      setFiles: wanted.length,
      keptSet,
    };
  }, (answer) => answer.controlled && answer.caches.length === 1 &&
                 answer.keptSet === answer.setFiles,
  { what: "the service worker to control the page and keep its picture set" });
}

// A copy of the site of its own, for tests that stop its server or change its files.
async function siteCopy() {
  const folder = await mkdtemp(path.join(os.tmpdir(), "reversi-site-"));
  await cp(siteDir, folder, { recursive: true });
  return { folder, remove: () => rm(folder, { recursive: true, force: true }) };
}

describe("installing the page", () => {
  test("the manifest names the standalone portrait game, and every icon it lists is drawn at its size", async () => {
    await withGame(site.url, "phone", async (game) => {
      const manifest = await game.page.evaluate(async () => {
        const link = document.querySelector('link[rel="manifest"]');
        const answer = await fetch(link.href);
        return answer.json();
      });
      assert.equal(manifest.name, "Reversi");
      assert.equal(manifest.display, "standalone");
      assert.equal(manifest.orientation, "portrait");
      assert.match(manifest.background_color, /^#[0-9a-f]{6}$/i);
      const purposes = new Set(manifest.icons.map((icon) => `${icon.purpose} ${icon.sizes}`));
      for (const wanted of ["any 192x192", "any 512x512", "maskable 512x512"]) {
        assert.ok(purposes.has(wanted), `no ${wanted} icon`);
      }
      const icons = [...manifest.icons.map((icon) => ({ src: icon.src, sizes: icon.sizes, maskable: icon.purpose === "maskable" })),
                     { src: "icons/apple-touch-icon.png", sizes: "180x180", maskable: true }];
      for (const icon of icons) {
        const drawn = await game.page.evaluate(async (src) => {
          const bitmap = await createImageBitmap(await (await fetch(src)).blob());
          const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
          const context = canvas.getContext("2d");
          context.drawImage(bitmap, 0, 0);
          return { size: `${bitmap.width}x${bitmap.height}`, corner: context.getImageData(0, 0, 1, 1).data[3] };
        }, icon.src);
        assert.equal(drawn.size, icon.sizes, icon.src);
        // Launchers cut their own shape out of a maskable icon: it must fill its square.
        if (icon.maskable) {
          assert.equal(drawn.corner, 255, `${icon.src} has a transparent corner`);
        }
      }
      const head = await game.page.evaluate(() => ({
        viewport: document.querySelector('meta[name="viewport"]').content,
        theme: document.querySelector('meta[name="theme-color"]')?.content,
        touchAction: getComputedStyle(document.getElementById("game")).touchAction,
      }));
      for (const part of ["width=device-width", "initial-scale=1", "viewport-fit=cover"]) {
        assert.ok(head.viewport.includes(part), `the viewport meta lacks ${part}`);
      }
      assert.ok(head.theme, "no theme colour");
      assert.equal(head.touchAction, "none");
    });
  });

  test("once installed, the game starts and plays with the network gone", async () => {
    const copy = await siteCopy();
    const server = await startServer(copy.folder);
    try {
      await withGame(server.url, "phone", async (game) => {
        await offlineCopyReady(game);
        await server.close();
        await game.page.setOfflineMode(true);
        await game.reload();
        await openMode(game, modes.onePlayer);
        await answerWindow(game, en("CHOOSE_TITLE"), 1);
        const turn = await game.waitForState(yourMoveNow, { what: "the first move, offline" });
        const cell = turn.game.variantArr[0];
        await game.touchCell(turn, cell);
        const after = await game.waitForState((s) => s.game.blackDiscs.includes(cell),
                                              { what: "the offline move" });
        assert.equal(after.game.discs.length, 5);
      });
    } finally {
      await server.close();
      await copy.remove();
    }
  });

  test("a new build of the site replaces the offline copy and drops the old one", async () => {
    const copy = await siteCopy();
    const server = await startServer(copy.folder);
    try {
      await withGame(server.url, "desktop", async (game) => {
        const first = await offlineCopyReady(game);
        const worker = path.join(copy.folder, "sw.js");
        const text = await readFile(worker, "utf8");
        const changed = text.replace(/const VERSION = "([^"]*)"/, 'const VERSION = "$1next"');
        assert.notEqual(changed, text, "sw.js holds no version");
        await writeFile(worker, changed);

        await game.reload();
        const caches = await waitInPage(game.page, () => caches.keys(),
                                        (names) => names.length === 1 && names[0] !== first.caches[0],
                                        { what: "the new offline copy alone" });
        assert.equal(caches[0], `${first.caches[0]}next`);
        await game.waitForState((s) => s.scene === "menu" || s.scene === "launch");
      });
    } finally {
      await server.close();
      await copy.remove();
    }
  });
});

describe("the host's web page opener", () => {
  test("refuses javascript: and file: addresses and opens web pages in a new tab with no opener", async () => {
    await withGame(site.url, "desktop", async (game, browser) => {
      const created = [];
      browser.on("targetcreated", (target) => {
        if (target.type() === "page") {
          created.push(target.url());
        }
      });
      const open = (address) => game.page.evaluate((line) => window.reversi.run(line), `open ${address}`);
      for (const address of ["javascript:window.top.opened=1", "JavaScript:window.top.opened=2",
                             "file:///etc/passwd", "data:text/html,<script>opener.opened=3</script>",
                             "opened.html"]) {
        await open(address);
      }
      const page = `${site.url}opened.html?from=reversi`;
      const target = browser.waitForTarget((t) => t.url() === page, { timeout: 10000 });
      await open(page);
      const tab = await (await target).page();
      assert.equal(await tab.evaluate(() => window.opener), null, "the new tab can reach the game");
      assert.deepEqual(created, [page], "only the web page was opened");
      assert.equal(await game.page.evaluate(() => window.opened), undefined);
      assert.equal((await game.state()).scene !== undefined, true, "the game goes on");
    });
  });
});

describe("a browser without WebGL", () => {
  test("says so in the browser's language instead of a blank page", async () => {
    for (const { language, words } of [{ language: "en-US", words: /WebGL/ },
                                       { language: "ru-RU", words: /WebGL.*браузер/ }]) {
      const { browser, close } = await launchBrowser({ language, args: ["--disable-webgl", "--disable-3d-apis"] });
      try {
        const page = await browser.newPage();
        await page.emulate({ viewport: viewports.phone, userAgent: await browser.userAgent() });
        await page.goto(site.url, { waitUntil: "load" });
        const shown = await page.evaluate(() => {
          const message = document.getElementById("message");
          return { text: message.textContent, visible: getComputedStyle(message).display !== "none",
                   game: typeof window.reversi, loaded: [...document.scripts].some((s) => s.src.endsWith("reversi.js")) };
        });
        assert.equal(shown.visible, true, language);
        assert.match(shown.text, words);
        assert.equal(shown.loaded, false, "the game is not loaded without WebGL");
      } finally {
        await close();
      }
    }
  });
});
