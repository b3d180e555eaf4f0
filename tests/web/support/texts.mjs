// The game's string tables, read from the sources as the build copies them.
import { readFileSync } from "node:fs";
import path from "node:path";
import { fileURLToPath } from "node:url";

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), "../../..");

export function stringTable(language) {
  const table = new Map();
  const text = readFileSync(path.join(root, "assets/strings", language), "utf8");
  for (const line of text.split("\n")) {
    const match = /^([A-Z0-9_]+) = (.*)$/.exec(line);
    if (match) {
      table.set(match[1], match[2].replace(/\\n/g, "\n").replace(/\\\\/g, "\\"));
    }
  }
  return (key) => {
    if (!table.has(key)) {
      throw new Error(`no text ${key} in the ${language} table`);
    }
    return table.get(key);
  };
}
