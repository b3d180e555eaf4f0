// The game in a real browser at a phone's and a desktop's viewport: it boots to the menu,
// plays whole games by touches at the canvas, continues a game after a reload and draws the
// same pictures as the native renderer.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { writeFile } from "node:fs/promises";
import path from "node:path";
import os from "node:os";
import { serveSite, withGame } from "./support/fixture.mjs";
import { answerWindow, modes, openMode, playMove, playToTheEnd, yourMoveNow } from "./support/player.mjs";
import { nativeShot } from "./support/native.mjs";
import { comparePictures, differencePicture } from "./support/picture.mjs";
import { stringTable } from "./support/texts.mjs";

const en = stringTable("en");

// A picture matches the native one when at most this share of its pixels is more than
// `threshold` levels off in a channel (edges drawn by another rasterizer, the pulse of the
// move markers caught at another moment) and the mean difference stays small.
const pictureTolerance = { threshold: 40, farShare: 0.01, meanDifference: 2.0 };

const cases = [
  // The phone plays the adaptive computer at its first level, the desktop Profy at level 4.
  { viewport: "phone", mode: modes.onePlayer, level: 0 },
  { viewport: "desktop", mode: modes.profy, level: 4 },
];

let site;
before(async () => { site = await serveSite(); });
after(async () => { await site?.close(); });

async function canvasPixels(game) {
  return game.page.evaluate(() => {
    const canvas = document.getElementById("game");
    const box = canvas.getBoundingClientRect();
    return { width: canvas.width, height: canvas.height, cssWidth: box.width,
             cssHeight: box.height, ratio: window.devicePixelRatio,
             scrollable: document.scrollingElement.scrollHeight > window.innerHeight ||
                         document.scrollingElement.scrollWidth > window.innerWidth };
  });
}

function expectCanvasAtScreenPixels(canvas, viewport, what) {
  assert.equal(canvas.cssWidth, viewport.width, `${what}: the canvas fills the width`);
  assert.equal(canvas.cssHeight, viewport.height, `${what}: the canvas fills the height`);
  assert.equal(canvas.width, Math.round(viewport.width * viewport.deviceScaleFactor), what);
  assert.equal(canvas.height, Math.round(viewport.height * viewport.deviceScaleFactor), what);
  assert.equal(canvas.scrollable, false, `${what}: nothing scrolls`);
}

// The player's first move of a new game of `mode` as black, from the main menu.
async function startAsBlack(game, mode) {
  await openMode(game, mode);
  await answerWindow(game, en("CHOOSE_TITLE"), 1);
  return game.waitForState(yourMoveNow, { what: "the player's first move" });
}

async function expectPictureMatches(game, nativeLines, name) {
  const canvas = await canvasPixels(game);
  const browserPng = Buffer.from(await game.page.screenshot({ type: "png" }));
  const nativePng = await nativeShot(nativeLines, { frame: { width: canvas.width, height: canvas.height } });
  const verdict = comparePictures(nativePng, browserPng, pictureTolerance);
  const keep = async () => {
    const folder = os.tmpdir();
    await writeFile(path.join(folder, `${name}-browser.png`), browserPng);
    await writeFile(path.join(folder, `${name}-native.png`), nativePng);
    if (verdict.sameSize) {
      await writeFile(path.join(folder, `${name}-difference.png`),
                      differencePicture(nativePng, browserPng, pictureTolerance));
    }
    return folder;
  };
  if (!verdict.sameSize || verdict.farShare > pictureTolerance.farShare ||
      verdict.meanDifference > pictureTolerance.meanDifference) {
    const folder = await keep();
    assert.fail(`${name}: the browser's picture is not the native one (${JSON.stringify(verdict)}); ` +
                `pictures in ${folder}/${name}-*.png`);
  }
  if (process.env.REVERSI_KEEP_PICTURES) {
    await keep();
  }
  return verdict;
}

for (const { viewport, mode, level } of cases) {
  describe(`at the ${viewport} viewport`, () => {
    test("boots to the menu with the canvas at the screen's own pixels, and follows a turn", async () => {
      await withGame(site.url, viewport, async (game) => {
        const menu = await game.waitForState((s) => s.scene === "menu", { what: "the menu" });
        assert.equal(menu.skin, 0, "a first run shows the modern theme");
        assert.deepEqual(game.errors(), []);
        expectCanvasAtScreenPixels(await canvasPixels(game), game.viewport, "at start");
        // The phone's 1170 × 2532 canvas is 1.83 pixels a design point: the 2x pictures; the
        // desktop's 1280 × 800 is 0.83: the 1x ones. Only the set shown is fetched.
        const set = viewport === "phone" ? 2 : 1;
        assert.equal(menu.pictureSet, set);
        const fetched = await game.page.evaluate(() =>
          performance.getEntriesByType("resource").map((entry) => new URL(entry.name).pathname));
        for (const other of [2, 3].filter((scale) => scale !== set)) {
          assert.ok(!fetched.some((name) => name.includes(`/resources/${other}x/`)),
                    `the ${other}x pictures were fetched for a screen of the ${set}x set`);
        }
        if (set > 1) {
          assert.ok(fetched.some((name) => name.endsWith(`/resources/${set}x/reversi_modern_1_atlas.png`)),
                    `the ${set}x modern atlas was not fetched`);
        }

        // A phone turned to landscape, a desktop window made narrow and tall.
        const turned = viewport === "phone"
          ? { ...game.viewport, width: game.viewport.height, height: game.viewport.width }
          : { ...game.viewport, width: 700, height: 1000 };
        await game.page.setViewport(turned);
        const canvas = await game.page.waitForFunction(
          (w, h) => document.getElementById("game").width === w && document.getElementById("game").height === h,
          { timeout: 5000 }, Math.round(turned.width * turned.deviceScaleFactor),
          Math.round(turned.height * turned.deviceScaleFactor)).then(() => canvasPixels(game));
        expectCanvasAtScreenPixels(canvas, turned, "after the turn");
        // The menu still takes touches where the state says its items are.
        game.viewport = turned;
        const state = await startAsBlack(game, mode);
        assert.equal(state.mode, mode.mode);
      });
    });

    test(`plays a whole game by touch; every computer move is among the best of level ${level}`, async () => {
      await withGame(site.url, viewport, async (game) => {
        const first = await startAsBlack(game, mode);
        assert.equal(first.game.cpuLevel, level);
        const { result, tapped, computerMoves } = await playToTheEnd(game, mode, { level });
        assert.ok(tapped.length > 5, `only ${tapped.length} moves were touched`);
        assert.ok(computerMoves > 5, `only ${computerMoves} computer moves were checked`);
        const title = result.window.title;
        assert.ok([en("YOU_WIN") + "!", en("YOU_LOSE") + "!", en("CPU_DRAW") + "!"].includes(title),
                  `unexpected result: ${title}`);
        assert.equal(result.store[mode.record], "", "the finished game's record is cleared");
        assert.deepEqual(game.errors(), []);
      });
    });

    test("a reload in the middle of a game continues the same game with the same discs", async () => {
      await withGame(site.url, viewport, async (game) => {
        let state = await startAsBlack(game, mode);
        for (let move = 0; move < 4; ++move) {
          await playMove(game, state, mode, state.game.variantArr[state.game.variantArr.length - 1]);
          state = await game.waitForState(yourMoveNow, { what: `the player's move ${move + 2}` });
        }
        const record = state.store[mode.record];
        assert.ok(record.length >= 16, `the record holds the moves: ${record}`);

        await game.reload();
        const opened = await openMode(game, mode);
        assert.equal(opened.window.title, en(mode.prompt));
        await answerWindow(game, opened.window.title, 1);
        const continued = await game.waitForState(yourMoveNow, { what: "the continued game's move" });
        assert.equal(continued.store[mode.record], record);
        assert.deepEqual([...continued.game.blackDiscs].sort(), [...state.game.blackDiscs].sort());
        assert.deepEqual([...continued.game.whiteDiscs].sort(), [...state.game.whiteDiscs].sort());
        assert.equal(continued.game.blackToMove, state.game.blackToMove);
      });
    });

    test("the menu and a board in mid-game look as the native renderer draws them", async () => {
      await withGame(site.url, viewport, async (game) => {
        await game.waitForState((s) => s.scene === "menu" && s.menu.items[1].enabled,
                                { what: "the menu" });
        await game.waitForStillPicture();
        await expectPictureMatches(game, ["wait 4"], `${viewport}-menu`);

        // Two players on one device: every move is a touch, so both programs reach the
        // same board.
        const menu = await game.state();
        await game.touchButton(menu, menu.menu.items[1], "the two-player item");
        let state = await game.waitForState((s) => s.scene === "game" && s.game.inputEnabled &&
                                            !s.window.open, { what: "the two-player game" });
        const cells = [];
        for (let move = 1; move <= 6; ++move) {
          const legal = state.game.variantArr;
          const cell = legal[Math.floor(legal.length / 2)];
          cells.push(cell);
          await game.touchCell(state, cell);
          state = await game.waitForState((s) => s.store.twolayersData.length === 2 * move &&
                                          s.game.inputEnabled && !s.game.moveInProgress &&
                                          s.game.variantArr.length > 0 && !s.window.open,
                                          { what: `move ${move} of the two-player game` });
        }
        await game.waitForSteadyState((s) => JSON.stringify(s.game.indicator),
                                      { what: "the score indicator to settle" });
        const native = ["wait 4", `tap 320 ${menu.menu.items[1].y}`, "wait 1"];
        for (const cell of cells) {
          native.push(`cell ${cell}`, "wait 3");
        }
        await expectPictureMatches(game, native, `${viewport}-board`);
      });
    });
  });
}
