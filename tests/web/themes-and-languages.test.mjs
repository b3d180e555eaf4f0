// Both themes and both languages on a phone: the language comes from the browser's locale,
// the theme from what the player chose before, and the classic theme page switches to the
// modern theme by touch.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { serveSite, withGame } from "./support/fixture.mjs";
import { modes, openMode } from "./support/player.mjs";
import { stringTable } from "./support/texts.mjs";

let site;
before(async () => { site = await serveSite(); });
after(async () => { await site?.close(); });

// The theme a player chose in an earlier visit, as the game's settings store keeps it in the
// browser's localStorage ("reversi." before the key, "b:" before a yes or no).
async function chooseThemeBeforeStart(page, classic) {
  await page.evaluateOnNewDocument((value) => {
    if (!sessionStorage.getItem("reversi-test-theme-set")) {
      sessionStorage.setItem("reversi-test-theme-set", "1");
      localStorage.setItem("reversi.classicTheme", value);
    }
  }, classic ? "b:1" : "b:0");
}

const cases = [
  { locale: "en-US", language: "en", classic: false },
  { locale: "en-GB", language: "en", classic: true },
  { locale: "ru-RU", language: "ru", classic: false },
  { locale: "ru", language: "ru", classic: true },
  // A language the game has no texts for reads English.
  { locale: "de-DE", language: "en", classic: false },
];

for (const { locale, language, classic } of cases) {
  test(`${locale}, ${classic ? "classic" : "modern"}: the texts and pictures of that language and theme`, async () => {
    const text = stringTable(language);
    await withGame(site.url, "phone", async (game) => {
      if (classic) {
        await chooseThemeBeforeStart(game.page, true);
        await game.reload();
      }
      const menu = await game.waitForState((s) => s.scene === "menu" && s.menu.items[0].enabled,
                                           { what: "the menu" });
      assert.equal(menu.skin, classic ? 1 : 0);
      assert.equal(menu.store.classicTheme, classic);
      const opened = await openMode(game, modes.onePlayer);
      const choice = opened.window.open ? opened
        : await game.waitForState((s) => s.window.open, { what: "the colour choice" });
      assert.equal(choice.window.title, text("CHOOSE_TITLE"));
      assert.deepEqual(game.errors(), []);
    }, { language: locale });
  });
}

test("the classic theme page turns the game to the modern theme by touch, and it stays so", async () => {
  await withGame(site.url, "phone", async (game) => {
    await chooseThemeBeforeStart(game.page, true);
    await game.reload();
    const menu = await game.waitForState((s) => s.scene === "menu" && s.skin === 1 && s.menu.gear?.enabled,
                                         { what: "the classic menu" });
    await game.waitForStillPicture();
    // The theme page is one row of the settings page, which the gear opens.
    await game.touchButton(menu, menu.menu.gear, "the gear");
    const settings = await game.waitForState((s) => s.location !== menu.location && s.menu.settings[4]?.enabled,
                                             { what: "the settings page" });
    await game.waitForStillPicture();
    await game.touchButton(settings, settings.menu.settings[4], "the theme row");
    const themes = await game.waitForState((s) => s.location !== settings.location && s.menu.modernTheme?.enabled,
                                           { what: "the theme page" });
    await game.waitForStillPicture();
    await game.touchButton(themes, themes.menu.modernTheme, "the modern theme's picture");
    const modern = await game.waitForState((s) => s.skin === 0 && s.store.classicTheme === false,
                                           { what: "the modern theme" });
    assert.equal(modern.scene, "menu");

    await game.reload();
    const again = await game.waitForState((s) => s.scene === "menu", { what: "the menu after a reload" });
    assert.equal(again.skin, 0, "the chosen theme is kept");
  });
});
