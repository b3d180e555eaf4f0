// The fixture of the browser tests: the built site served on 127.0.0.1 for the whole file,
// and for each case a browser of its own with the game page open at a viewport.
import { existsSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";
import { GamePage, launchBrowser, viewports } from "./browser.mjs";
import { startServer } from "./server.mjs";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
export const siteDir = path.resolve(process.env.REVERSI_SITE_DIR || path.join(root, "build-web/site"));

export function checkSite(dir = siteDir) {
  for (const name of ["index.html", "reversi.js", "reversi.wasm", "reversi.data", "sw.js",
                      "manifest.webmanifest"]) {
    if (!existsSync(path.join(dir, name))) {
      throw new Error(`${dir} has no ${name}: build the site first (scripts/web --build-only)`);
    }
  }
}

// Serves the site while the tests of a file run: call in `before`, close in `after`.
export async function serveSite(dir = siteDir) {
  checkSite(dir);
  return startServer(dir);
}

// Runs `body(game, browser)` on a fresh browser and game page; the browser is closed after,
// and the page's console is printed when the body fails.
export async function withGame(url, viewportName, body, { language = "en-US", args = [] } = {}) {
  const { browser, close } = await launchBrowser({ language, args });
  let game = null;
  try {
    game = await GamePage.open(browser, url, viewports[viewportName]);
    await body(game, browser);
  } catch (error) {
    if (game) {
      error.message += `\n--- the page's console ---\n${game.console.slice(-40).join("\n")}`;
    }
    throw error;
  } finally {
    await close();
  }
}
