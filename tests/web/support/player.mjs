// Plays a game on the page as a player would: reads the state, touches the canvas.
import assert from "node:assert/strict";
import { bestCells, cellOfByte, recordBytes } from "./native.mjs";

// The message window pops in with a short animation that the state does not show; its
// buttons take touches once it is in.
export const windowSettleMs = 500;

export const pause = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

export const modes = {
  onePlayer: { item: 0, mode: 1, record: "cpuData", prompt: "ONE_PLAYER_GAME_TITLE" },
  profy: { item: 2, mode: 4, record: "profyData", prompt: "PROFY_PLAYER_GAME_TITLE" },
};

// From the main menu: touches the mode's item and answers the window that opens (a colour
// choice for a new game, the continue prompt for a saved one) with `answer` when given.
export async function openMode(game, mode) {
  const menu = await game.waitForState((s) => s.scene === "menu" && s.menu.items[mode.item]?.enabled &&
                                       !s.window.open, { what: "the main menu" });
  // The items take touches once the page has faded in, which the state does not show.
  await game.waitForStillPicture();
  await game.touchButton(menu, menu.menu.items[mode.item], "menu item");
  return game.waitForState((s) => s.scene === "game" || s.window.open,
                           { what: "the game or the continue prompt" });
}

export async function answerWindow(game, title, button) {
  const state = await game.waitForState((s) => s.window.open && s.window.title === title &&
                                        s.window.buttons.length > button,
                                        { what: `the window "${title}"` });
  await pause(windowSettleMs);
  await game.touchButton(state, state.window.buttons[button], `button ${button} of "${title}"`);
  return game.waitForState((s) => !s.window.open || s.window.title !== title,
                           { what: `the window "${title}" to close` });
}

export function yourMoveNow(state) {
  const g = state.game;
  return state.scene === "game" && !state.window.open && g.yourTurn && g.inputEnabled &&
         !g.moveInProgress && g.variantArr.length > 0;
}

// Touches `cell` in a game against the computer and waits until the computer has answered
// (its move or its pass is in the record) or the game is over.
export async function playMove(game, state, mode, cell) {
  const before = recordBytes(state.store[mode.record]).length;
  await game.touchCell(state, cell);
  await game.waitForState((s) => s.game.gameOver || recordBytes(s.store[mode.record]).length > before,
                          { timeout: 5000, what: `the touched cell ${cell} to be recorded` });
  return game.waitForState((s) => s.game.gameOver || recordBytes(s.store[mode.record]).length >= before + 2,
                           { timeout: 15000, what: `the computer's answer to ${cell}` });
}

// Plays the player's moves by touch until the game ends, checking every computer move in the
// record against the best moves of `level`. Answers the state showing the result and the
// moves made.
export async function playToTheEnd(game, mode, { level, timeout = 300000, pick = (legal) => legal[0] }) {
  const deadline = Date.now() + timeout;
  const tapped = new Set();
  let seen = [];
  let computerMoves = 0;
  const checkRecord = async (state) => {
    const bytes = recordBytes(state.store[mode.record]);
    if (bytes.length <= seen.length || !seen.every((byte, i) => byte === bytes[i])) {
      return;
    }
    for (let i = seen.length; i < bytes.length; ++i) {
      const cell = cellOfByte(bytes[i]);
      if (cell === null || tapped.has(cell)) {
        continue;
      }
      const before = state.store[mode.record].slice(0, 2 * i);
      const best = await bestCells(level, before);
      assert.ok(best.includes(cell),
                `the computer played ${cell} after ${before || "the start"}; the best at level ${level}: ${best}`);
      ++computerMoves;
    }
    seen = bytes;
  };

  let lastWindow = null;
  for (;;) {
    assert.ok(Date.now() < deadline, "the game did not end in time");
    const state = await game.state();
    await checkRecord(state);
    if (state.scene !== "game") {
      await pause(50);
      continue;
    }
    if (state.window.open) {
      if (state.game.gameOver) {
        return { result: state, tapped: [...tapped], computerMoves };
      }
      if (state.window.title !== lastWindow) {
        // A pass: its window goes with its one button.
        lastWindow = state.window.title;
        await answerWindow(game, state.window.title, 0);
      }
      await pause(50);
      continue;
    }
    lastWindow = null;
    if (!yourMoveNow(state)) {
      await pause(50);
      continue;
    }
    const cell = pick(state.game.variantArr);
    tapped.add(cell);
    await checkRecord(await playMove(game, state, mode, cell));
  }
}
