// Two phones play each other online in real browsers through a real match server, which
// serves the site too: each taps the globe and types a name into the prompt with the
// keyboard, one invites the other by name from the new-game tile, the other accepts from the
// invitation's tile, and they take turns tapping cells, each board showing the other's moves.
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { checkSite, siteDir } from "./support/fixture.mjs";
import { GamePage, launchBrowser, viewports } from "./support/browser.mjs";
import { startMatchServer } from "./support/match-server.mjs";
import { cellOfByte, recordBytes } from "./support/native.mjs";
import { pause, windowSettleMs } from "./support/player.mjs";

// Moves each player makes by touch before the test is satisfied.
const movesEach = 3;

let server;
const browsers = [];
before(async () => {
  checkSite();
  server = await startMatchServer(siteDir);
});
after(async () => {
  await Promise.all(browsers.map((browser) => browser.close()));
  await server?.stop();
});

async function openPhone() {
  const launched = await launchBrowser();
  browsers.push(launched);
  return GamePage.open(launched.browser, server.url, viewports.phone);
}

const tileOf = (state, id) => state.matches.find((tile) => tile.id === id);
const matchOf = (state, id) => state.online?.matches.find((match) => match.id === id);

// The window once it has popped in: its buttons stand where the state says only then.
async function waitForWindow(game, accept, what) {
  await game.waitForState((s) => s.window.open && accept(s.window), { what });
  await pause(windowSettleMs);
  return game.waitForState((s) => s.window.open && accept(s.window), { what });
}

// The page once it stands still (a slide or a list laid out again has ended), so that the
// controls are where the state says.
async function steadyState(game, accept, what) {
  await game.waitForState(accept, { what });
  await game.waitForStillPicture();
  return game.waitForState(accept, { what });
}

const windowOfKind = (game, kind) => waitForWindow(game, (w) => w.kind === kind, `the "${kind}" window`);

// Types into the prompt's field through the page's keyboard, as a phone's keyboard would,
// and confirms with Enter once the field shows the whole text.
async function typeIntoPrompt(game, text) {
  await game.waitForState((s) => s.window.field?.focused, { what: "the prompt's field to take the keyboard" });
  await game.page.keyboard.type(text, { delay: 20 });
  await game.waitForState((s) => s.window.field?.text === text, { what: `the field to show "${text}"` });
  await game.page.keyboard.press("Enter");
}

// From the main page: the globe, the name prompt's first-visit question, a registered name.
async function register(game, name) {
  const menu = await steadyState(game, (s) => s.scene === "menu" && s.menu.online && !s.window.open,
                                 "the main page with its globe");
  await game.touchButton(menu, menu.menu.online, "the globe");
  await windowOfKind(game, "name");
  await typeIntoPrompt(game, name);
  await game.waitForState((s) => s.online?.player === name && s.online.connected && !s.window.open &&
                          s.menu?.page === "matches",
                          { what: `${name} registered and connected on the match page` });
}

async function invite(game, name) {
  const page = await steadyState(game, (s) => tileOf(s, null) && !s.window.open, "the new-game tile");
  await game.touchButton(page, tileOf(page, null), "the new-game tile");
  const choices = await windowOfKind(game, "choices");
  assert.equal(choices.window.choices.length, 3, "invite by name, invitation link, quick match");
  await game.touchButton(choices, choices.window.choices[0], "invite by name");
  await windowOfKind(game, "invite");
  await typeIntoPrompt(game, name);
  const invited = await game.waitForState((s) => s.online.matches.length === 1 && !s.window.open,
                                          { what: "the invitation on the inviter's list" });
  return invited.online.matches[0].id;
}

async function openMatch(game, id) {
  const page = await steadyState(game, (s) => tileOf(s, id) && !s.window.open, `the tile of ${id}`);
  await game.touchButton(page, tileOf(page, id), "the match's tile");
  return game.waitForState((s) => s.scene === "game", { what: "the match's board" });
}

// The board takes the player's move: the match's own turn, nothing moving, no window.
function canMove(state) {
  const g = state.game;
  return state.scene === "game" && !state.window.open && g.inputEnabled && g.yourTurn &&
         !g.moveInProgress && g.variantArr.length > 0;
}

test("two phones play each other online through the match server", { timeout: 240000 }, async () => {
  const [ann, bob] = await Promise.all([openPhone(), openPhone()]);
  try {
    await Promise.all([register(ann, "Ann"), register(bob, "Bob")]);

    const id = await invite(ann, "Bob");
    const invitation = await steadyState(bob, (s) => matchOf(s, id)?.outcome === 7 && tileOf(s, id),
                                         "Ann's invitation on Bob's list");
    await bob.touchButton(invitation, tileOf(invitation, id), "the invitation's tile");
    const asked = await waitForWindow(bob, (w) => w.buttons.length === 2, "the invitation's question");
    await bob.touchButton(asked, asked.window.buttons[0], "Accept");
    await Promise.all([ann, bob].map((game) => game.waitForState(
      (s) => matchOf(s, id)?.outcome === 0, { what: "the accepted match running" })));

    // Ann opens the match first: she moves first and may be asked her colour.
    for (const game of [ann, bob]) {
      await openMatch(game, id);
    }

    const played = new Map([[ann, 0], [bob, 0]]);
    let moves = 0;
    while (played.get(ann) < movesEach || played.get(bob) < movesEach) {
      const [annState, bobState] = await Promise.all([ann.state(), bob.state()]);
      const mover = canMove(annState) ? ann : canMove(bobState) ? bob : null;
      if (mover === null) {
        // A window that asks (the first mover's colour, a pass) takes its last button.
        for (const [game, state] of [[ann, annState], [bob, bobState]]) {
          if (state.scene === "game" && state.window.open && state.window.buttons.length > 0) {
            await pause(windowSettleMs);
            await game.touchButton(state, state.window.buttons.at(-1), `a button of "${state.window.title}"`);
          }
        }
        await pause(100);
        continue;
      }
      const watcher = mover === ann ? bob : ann;
      const state = mover === ann ? annState : bobState;
      const cell = state.game.variantArr[0];
      await mover.touchCell(state, cell);
      // Both the list's record and the board on the other phone show the move.
      const seen = await watcher.waitForState((s) => {
        const bytes = recordBytes(matchOf(s, id)?.record ?? "");
        return bytes.length > moves && s.scene === "game" && s.game.lastMove === cell;
      }, { timeout: 20000, what: `the move at ${cell} on the other phone` });
      const bytes = recordBytes(matchOf(seen, id).record);
      assert.equal(cellOfByte(bytes.at(-1)), cell, "the record's last move is the tapped cell");
      moves = bytes.length;
      played.set(mover, played.get(mover) + 1);
    }

    const [annEnd, bobEnd] = await Promise.all([ann, bob].map((game) => game.waitForState(
      (s) => s.online.queuedMoves === 0 && matchOf(s, id)?.moveCount === moves,
      { what: "every move acknowledged by the server" })));
    assert.equal(matchOf(annEnd, id).record, matchOf(bobEnd, id).record, "one record on both phones");
    assert.deepEqual([...ann.errors(), ...bob.errors()], []);
  } catch (error) {
    error.message += `\n--- Ann's console ---\n${ann.console.slice(-30).join("\n")}` +
                     `\n--- Bob's console ---\n${bob.console.slice(-30).join("\n")}` +
                     `\n--- the server ---\n${server.log().slice(-3000)}`;
    throw error;
  }
});
