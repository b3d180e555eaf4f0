// The native match server, started by a test on 127.0.0.1 with a port the system picks, a
// data folder of its own and the built site as its web root, so the pages play online at
// the server's own address.
import { spawn } from "node:child_process";
import { mkdtemp, rm } from "node:fs/promises";
import os from "node:os";
import path from "node:path";
import { nativeBuild } from "./native.mjs";

export const serverProgram = path.join(nativeBuild, "hosts/server/reversi-server");

export async function startMatchServer(siteDir, { timeout = 15000 } = {}) {
  const dataDir = await mkdtemp(path.join(os.tmpdir(), "reversi-server-"));
  const child = spawn(serverProgram, ["--bind", "127.0.0.1", "--port", "0", "--data-dir", dataDir,
                                      "--web-root", siteDir], { stdio: ["ignore", "pipe", "pipe"] });
  let log = "";
  child.stdout.on("data", (chunk) => { log += chunk; });
  child.stderr.on("data", (chunk) => { log += chunk; });
  const exited = new Promise((resolve) => child.once("exit", resolve));

  const stop = async () => {
    if (child.exitCode === null && child.signalCode === null) {
      child.kill("SIGTERM");
      const timer = setTimeout(() => child.kill("SIGKILL"), 5000);
      await exited;
      clearTimeout(timer);
    }
    await rm(dataDir, { recursive: true, force: true });
  };

  // The server names its address once it listens; that line carries the chosen port.
  const url = await new Promise((resolve, reject) => {
    const timer = setTimeout(() => reject(new Error(`reversi-server did not start:\n${log}`)), timeout);
    const look = () => {
      const found = /listening on (http:\/\/127\.0\.0\.1:\d+)/.exec(log);
      if (found) {
        clearTimeout(timer);
        resolve(`${found[1]}/`);
      }
    };
    child.stdout.on("data", look);
    child.once("error", (error) => { clearTimeout(timer); reject(error); });
    exited.then((code) => { clearTimeout(timer); reject(new Error(`reversi-server ended (${code}):\n${log}`)); });
  }).catch(async (error) => { await stop(); throw error; });
  return { url, stop, log: () => log };
}
