// The native programs of the same source: reversi-cli judges the computer's moves and the
// headless reversi draws the pictures the browser's must match.
import { execFile } from "node:child_process";
import { mkdtemp, readFile, rm, writeFile } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { promisify } from "node:util";
import { fileURLToPath } from "node:url";

const run = promisify(execFile);
const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");
export const nativeBuild = path.resolve(process.env.REVERSI_NATIVE_BUILD || path.join(root, "build"));
const cli = path.join(nativeBuild, "hosts/cli/reversi-cli");
const program = path.join(nativeBuild, "hosts/desktop/reversi");

// A move byte as a cell index: x in the high nibble, y in the low one, 0x08 for cell 0,
// 0x09 a pass (null).
export function cellOfByte(byte) {
  if (byte === 0x09) {
    return null;
  }
  return byte === 0x08 ? 0 : (byte >> 4) * 8 + (byte & 0x0f);
}

export function recordBytes(hex) {
  const bytes = [];
  for (let i = 0; i + 1 < hex.length; i += 2) {
    bytes.push(parseInt(hex.slice(i, i + 2), 16));
  }
  return bytes;
}

// Every legal move of the side to move after `recordHex` with the computer's score at `level`.
export async function scoredMoves(level, recordHex) {
  const { stdout } = await run(cli, ["eval", "--level", String(level), "--record", recordHex]);
  return stdout.trim().split("\n").filter(Boolean).map((line) => {
    const [cell, score] = line.trim().split(/\s+/).map(Number);
    return { cell, score };
  });
}

// The cells whose score is the best of the level (a cell listed twice counts once).
export async function bestCells(level, recordHex) {
  const moves = await scoredMoves(level, recordHex);
  const best = Math.max(...moves.map((move) => move.score));
  return [...new Set(moves.filter((move) => move.score === best).map((move) => move.cell))];
}

// Runs the headless program on `lines` (script lines, `shot` lines may use {dir}) in a data
// folder of its own at `frame` pixels; answers the folder's path and the program's output.
export async function runHeadless(lines, { frame, language = "en", seed = 7 } = {}) {
  const folder = await mkdtemp(path.join(os.tmpdir(), "reversi-native-"));
  const script = path.join(folder, "script.txt");
  await writeFile(script, lines.map((line) => line.replaceAll("{dir}", folder)).join("\n") + "\n");
  const { stdout } = await run(program, [
    "--headless", "--frame-size", `${frame.width}x${frame.height}`, "--data-dir", folder,
    "--lang", language, "--seed", String(seed), "--script", script,
  ], { env: { ...process.env, REVERSI_RESOURCES_DIR: path.join(nativeBuild, "resources") },
       maxBuffer: 64 * 1024 * 1024 });
  return { folder, stdout, cleanup: () => rm(folder, { recursive: true, force: true }) };
}

// The native picture after `lines`, as PNG bytes.
export async function nativeShot(lines, options) {
  const session = await runHeadless([...lines, "shot {dir}/shot.png"], options);
  try {
    return await readFile(path.join(session.folder, "shot.png"));
  } finally {
    await session.cleanup();
  }
}
