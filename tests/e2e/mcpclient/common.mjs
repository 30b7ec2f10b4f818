// What the MCP client scripts share.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";

// A time bound of a plain build on a quiet machine, in this run's time, counted as the
// C++ tests count it (test::scaledMs): the build's factor (VORPIX_TEST_TIME_SCALE, 3 with
// the sanitizers) times the machine's load where more tasks want to run than it has
// processors (the last minute's load average over the processors this process may use,
// counted up to 4).
export function scaledMs(ms) {
  const build = Math.max(1, parseInt(process.env.VORPIX_TEST_TIME_SCALE || "1", 10) || 1);
  const processors = os.availableParallelism();
  const load = processors > 0 ? os.loadavg()[0] / processors : 1;
  return Math.ceil(ms * build * Math.min(Math.max(load, 1), 4));
}

export const textOf = (result) => (result.content || []).filter((c) => c.type === "text").map((c) => c.text).join("\n");

// With no program running, a tool call answers "[need_gui]", and says how the user
// starts the program: the command in backquotes, pasted into a shell as it stands,
// runs `program` (a folder with a blank or a quote in its name included); the
// switches it names are in double quotes, not in the interface's 「」.
export async function expectNeedGui(client, program) {
  const call = await client.callTool({ name: "get_presence_state", arguments: {} });
  assert.equal(call.isError, true);
  const text = textOf(call);
  assert.ok(text.startsWith("[need_gui]"), text);
  assert.ok(!/[「」]/.test(text), text);
  if (program) {
    assert.deepEqual(pastedCommand(text), [program], text);
    assert.ok(text.includes('"开机时自动启动"'), text);
  }
}

// The words a shell reads from the command a text tells the user to paste ("run `…` in a
// terminal"); null when it names none.
export function pastedCommand(text) {
  const command = /run `([^`]*)` in a terminal/.exec(text);
  if (!command) return null;
  return execFileSync("/bin/sh", ["-c", `printf '%s\\n' ${command[1]}`], { encoding: "utf8" }).split("\n").slice(0, -1);
}

// Every line the programs logged into `dataDir` so far.
export function loggedLines(dataDir) {
  const logs = path.join(dataDir, "logs");
  if (!fs.existsSync(logs)) return [];
  return fs.readdirSync(logs).flatMap((f) => fs.readFileSync(path.join(logs, f), "utf8").split("\n"));
}

// Waits up to 30 s (scaledMs) for the running program's bridge token and tool catalogue
// in `dataDir`; their paths.
export async function waitForBridgeFiles(dataDir) {
  const tokenFile = path.join(dataDir, "mcp-bridge.token");
  const catalogFile = path.join(dataDir, "mcp-tools.json");
  const deadline = Date.now() + scaledMs(30000);
  while (!(fs.existsSync(tokenFile) && fs.existsSync(catalogFile)) && Date.now() < deadline)
    await new Promise((r) => setTimeout(r, 100));
  assert.ok(fs.existsSync(tokenFile), "the running program wrote its bridge token");
  assert.ok(fs.existsSync(catalogFile), "the running program wrote its tool catalogue");
  return { tokenFile, catalogFile };
}

// The program started over `dataDir` makes no automatic update check, which would go to
// the real download host: its config.ini turns the check off as a user does, unless a
// [startup] section is there already.
export function switchOffUpdateChecks(dataDir) {
  const file = path.join(dataDir, "config.ini");
  const text = fs.existsSync(file) ? fs.readFileSync(file, "utf8") : "";
  if (/^\s*\[startup\]\s*$/m.test(text)) return;
  fs.mkdirSync(dataDir, { recursive: true });
  fs.writeFileSync(file, text + (text === "" || text.endsWith("\n") ? "" : "\n") + "[startup]\ncheckUpdate=false\n");
}
