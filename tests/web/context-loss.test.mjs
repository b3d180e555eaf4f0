// A phone may take the page's WebGL context away and give it back later, empty: the game
// stops drawing meanwhile and draws its whole screen again, every picture loaded anew.
import assert from "node:assert/strict";
import { after, before, describe, test } from "node:test";
import { serveSite, withGame } from "./support/fixture.mjs";
import { waitInPage } from "./support/browser.mjs";
import { comparePictures } from "./support/picture.mjs";

// The same browser draws the same menu: all but the pulse of a highlight must agree.
const sameMenu = { threshold: 40, farShare: 0.01, meanDifference: 2.0 };

let site;
before(async () => { site = await serveSite(); });
after(async () => { await site?.close(); });

function loseOrRestore(game, what) {
  return game.page.evaluate((call) => {
    // getContext answers the context the game already draws with.
    window.loseContext ??= document.getElementById("game").getContext("webgl")
      .getExtension("WEBGL_lose_context");
    window.loseContext[call]();
  }, what);
}

function differs(verdict) {
  return !verdict.sameSize || verdict.farShare > sameMenu.farShare ||
         verdict.meanDifference > sameMenu.meanDifference;
}

describe("a lost drawing context", () => {
  test("after the browser takes it away and gives it back, the canvas shows the menu again", async () => {
    await withGame(site.url, "phone", async (game) => {
      await game.waitForState((s) => s.scene === "menu" && s.menu.items[1].enabled,
                              { what: "the menu" });
      await game.waitForStillPicture();
      const before = Buffer.from(await game.page.screenshot({ type: "png" }));

      await loseOrRestore(game, "loseContext");
      await waitInPage(game.page, () => document.getElementById("game").getContext("webgl").isContextLost(),
                       (lost) => lost, { what: "the context to be lost" });
      const lost = Buffer.from(await game.page.screenshot({ type: "png" }));
      assert.ok(differs(comparePictures(before, lost, sameMenu)),
                "a lost context shows no menu (or the test would prove nothing)");

      const framesWhileLost = await game.framesDrawn();
      await loseOrRestore(game, "restoreContext");
      await waitInPage(game.page, () => window.reversi.framesDrawn(),
                       (frames) => frames > framesWhileLost, { what: "a frame on the restored context" });
      await game.waitForStillPicture();
      const after = Buffer.from(await game.page.screenshot({ type: "png" }));
      const verdict = comparePictures(before, after, sameMenu);
      assert.ok(!differs(verdict), `the menu is drawn again as before (${JSON.stringify(verdict)})`);
      assert.ok(game.console.some((line) => line.includes("the drawing context is back")),
                "the game says the context came back");
    });
  });
});
