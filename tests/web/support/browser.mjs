// The browser and the page under test: the system's Chromium, headless, with WebGL through
// SwiftShader, and a game page whose state the tests poll and whose canvas they touch.
import { mkdtemp, rm } from "node:fs/promises";
import { existsSync } from "node:fs";
import os from "node:os";
import path from "node:path";
import puppeteer from "puppeteer-core";

export const viewports = {
  phone: { width: 390, height: 844, deviceScaleFactor: 3, hasTouch: true, isMobile: true },
  desktop: { width: 1280, height: 800, deviceScaleFactor: 1, hasTouch: false, isMobile: false },
};

function chromiumPath() {
  if (process.env.REVERSI_CHROMIUM) {
    return process.env.REVERSI_CHROMIUM;
  }
  // Debian's launcher script only adds flags of its own; the program itself starts faster.
  for (const candidate of ["/usr/lib/chromium/chromium", "/usr/bin/chromium"]) {
    if (existsSync(candidate)) {
      return candidate;
    }
  }
  throw new Error("no chromium found: install Debian's chromium or set REVERSI_CHROMIUM");
}

// A browser of its own for each use: its own profile (storage, service workers) and locale.
export async function launchBrowser({ language = "en-US", args = [] } = {}) {
  const profile = await mkdtemp(path.join(os.tmpdir(), "reversi-chromium-"));
  const browser = await puppeteer.launch({
    executablePath: chromiumPath(),
    headless: true,
    userDataDir: profile,
    env: { ...process.env, LANG: `${language.replace("-", "_")}.UTF-8`, LANGUAGE: language },
    args: [
      "--use-angle=swiftshader",
      "--enable-unsafe-swiftshader",
      "--no-sandbox",
      "--no-first-run",
      "--no-default-browser-check",
      "--disable-background-timer-throttling",
      "--disable-renderer-backgrounding",
      "--disable-backgrounding-occluded-windows",
      `--lang=${language}`,
      `--accept-lang=${language}`,
      ...args,
    ],
  });
  const close = async () => {
    await browser.close().catch(() => {});
    await rm(profile, { recursive: true, force: true });
  };
  return { browser, close };
}

export class TimeoutError extends Error {}

// Polls `probe` (run in the page) until `accept` takes its answer; fails after `timeout` ms
// with the last answer in the message.
export async function waitInPage(page, probe, accept, { timeout = 20000, what = "a condition" } = {}) {
  const deadline = Date.now() + timeout;
  let last;
  for (;;) {
    try {
      last = await page.evaluate(probe);
      if (accept(last)) {
        return last;
      }
    } catch (error) {
      last = String(error);
    }
    if (Date.now() > deadline) {
      throw new TimeoutError(`timed out after ${timeout} ms waiting for ${what}; last: ${
        JSON.stringify(last)?.slice(0, 1500)}`);
    }
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
}

// One game page: the state read through window.reversi, and design points turned into the
// canvas's CSS pixels for real touches and clicks.
export class GamePage {
  constructor(page, viewport) {
    this.page = page;
    this.viewport = viewport;
    this.console = [];
    page.on("console", (message) => this.console.push(`${message.type()}: ${message.text()}`));
    page.on("pageerror", (error) => this.console.push(`pageerror: ${error.message}`));
  }

  static async open(browser, url, viewport) {
    const page = await browser.newPage();
    await page.emulate({
      viewport,
      userAgent: await browser.userAgent(),
    });
    const game = new GamePage(page, viewport);
    await game.goto(url);
    return game;
  }

  async goto(url) {
    await this.page.goto(url, { waitUntil: "load" });
    await this.waitForReady();
  }

  async reload() {
    await this.page.reload({ waitUntil: "load" });
    await this.waitForReady();
  }

  async waitForReady(timeout = 30000) {
    await waitInPage(this.page, () => typeof window.reversi === "object" && window.reversi !== null &&
                     typeof window.reversi.state === "function", Boolean,
                     { timeout, what: "window.reversi (the first frame)" });
  }

  async state() {
    return JSON.parse(await this.page.evaluate(() => window.reversi.state()));
  }

  async framesDrawn() {
    return this.page.evaluate(() => window.reversi.framesDrawn());
  }

  // Waits until the state satisfies `accept`; answers that state.
  async waitForState(accept, { timeout = 20000, what = "the game's state" } = {}) {
    const text = await waitInPage(this.page, () => window.reversi.state(),
                                  (answer) => {
                                    try {
                                      return accept(JSON.parse(answer));
                                    } catch {
                                      return false;
                                    }
                                  }, { timeout, what });
    return JSON.parse(text);
  }

  // Waits until `select(state)` has kept its value for `quiet` ms (an animation has ended).
  async waitForSteadyState(select, { quiet = 400, timeout = 10000, what = "the state to settle" } = {}) {
    const deadline = Date.now() + timeout;
    let value = select(await this.state());
    let since = Date.now();
    while (Date.now() - since < quiet) {
      if (Date.now() > deadline) {
        throw new TimeoutError(`timed out waiting for ${what}; last: ${value}`);
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
      const now = select(await this.state());
      if (now !== value) {
        value = now;
        since = Date.now();
      }
    }
    return value;
  }

  // Waits until no frame has been drawn for `quiet` ms: the picture stands still.
  async waitForStillPicture({ quiet = 600, timeout = 15000 } = {}) {
    const deadline = Date.now() + timeout;
    let frames = await this.framesDrawn();
    let since = Date.now();
    while (Date.now() - since < quiet) {
      if (Date.now() > deadline) {
        throw new TimeoutError("the picture never stood still");
      }
      await new Promise((resolve) => setTimeout(resolve, 50));
      const now = await this.framesDrawn();
      if (now !== frames) {
        frames = now;
        since = Date.now();
      }
    }
  }

  // The design point (origin bottom left) in the canvas's CSS pixels, through the show-all
  // letterbox that the game lays over the canvas's pixels.
  async cssPoint(state, x, y) {
    const canvas = await this.page.evaluate(() => {
      const element = document.getElementById("game");
      const box = element.getBoundingClientRect();
      return { width: element.width, height: element.height, left: box.left, top: box.top,
               cssWidth: box.width, cssHeight: box.height };
    });
    const design = state.design;
    const scale = Math.min(canvas.width / design.width, canvas.height / design.height);
    const left = (canvas.width - design.width * scale) / 2;
    const top = (canvas.height - design.height * scale) / 2;
    const pixelX = left + x * scale;
    const pixelY = top + (design.height - y) * scale;
    return {
      x: canvas.left + pixelX * canvas.cssWidth / canvas.width,
      y: canvas.top + pixelY * canvas.cssHeight / canvas.height,
    };
  }

  // A finger's tap (CDP touch events) on a touch screen, a mouse click on a desktop.
  async touch(state, x, y) {
    const point = await this.cssPoint(state, x, y);
    if (this.viewport.hasTouch) {
      await this.page.touchscreen.tap(point.x, point.y);
    } else {
      await this.page.mouse.click(point.x, point.y);
    }
  }

  async touchButton(state, button, what = "a button") {
    if (!button) {
      throw new Error(`no ${what} in the state`);
    }
    await this.touch(state, button.x, button.y);
  }

  async touchCell(state, cell) {
    const grid = state.game.touchGrid;
    await this.touch(state, grid.left + grid.pitch * (Math.floor(cell / 8) + 0.5),
                     grid.top - grid.pitch * ((cell % 8) + 0.5));
  }

  errors() {
    return this.console.filter((line) => line.startsWith("error") || line.startsWith("pageerror"));
  }
}
