// The official MCP SDK client drives `vorpix --mcp` with no program running and the
// automatic start on: the first tool call starts the program, which answers; then the
// client closes, and the close completes (the program it started holds none of the
// client's pipes) and this client process exits.
// Usage: node mcp_autolaunch_e2e.mjs <vorpix executable>   (VORPIX_MCP_CLIENT_MODULES as
// for the other scripts)
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import assert from "node:assert/strict";
import { scaledMs, switchOffUpdateChecks, textOf } from "./common.mjs";

const vorpix = process.argv[2];
const modules = process.env.VORPIX_MCP_CLIENT_MODULES;
assert.ok(vorpix && fs.existsSync(vorpix), "usage: mcp_autolaunch_e2e.mjs <vorpix>");
assert.ok(modules && fs.existsSync(modules), "VORPIX_MCP_CLIENT_MODULES must name the installed SDK");
if (process.argv[3] !== "client" && !process.env.DISPLAY) {
  console.log("SKIP: no display for the program to start on");
  process.exit(77);
}
const sdk = (p) => import(pathToFileURL(path.join(modules, "@modelcontextprotocol/sdk/dist/esm", p)).href);
const { Client } = await sdk("client/index.js");
const { StdioClientTransport } = await sdk("client/stdio.js");

const parent = process.argv[3] !== "client";
const home = parent ? fs.mkdtempSync(path.join(os.tmpdir(), "vx-mcp-launch-")) : "";
const sockets = parent ? fs.mkdtempSync("/tmp/vx-mcp-lsock-") : "";
const dataDir = path.join(home, "share/VorpixQt/Vorpix");
if (parent) {
  fs.chmodSync(sockets, 0o700);
  fs.mkdirSync(dataDir, { recursive: true });
  fs.writeFileSync(path.join(dataDir, "config.ini"), "[ai]\nmcpAutoLaunchGui=true\n");
  switchOffUpdateChecks(dataDir);
}
const env = { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, "share"),
  XDG_CONFIG_HOME: path.join(home, "config"), XDG_CACHE_HOME: path.join(home, "cache"), VORPIX_SOCKET_DIR: sockets };
delete env.VORPIX_PLATFORM;
delete env.QT_QPA_PLATFORM;

// The promise, or a failure after `ms` (a timer that keeps no process alive).
const within = (promise, ms, what) =>
  Promise.race([promise, new Promise((_, reject) => setTimeout(() => reject(new Error(`${what} within ${ms} ms`)), ms).unref())]);

if (process.argv[3] === "client") {
  // The client, in a process of its own: it must end by itself once it has closed,
  // while the program it made start goes on running.
  const client = new Client({ name: "vorpix-e2e", version: "1.0.0" });
  await client.connect(new StdioClientTransport({ command: vorpix, args: ["--mcp"], env: JSON.parse(process.argv[4]),
                                                  stderr: "ignore" }));
  const call = await client.callTool({ name: "get_presence_state", arguments: {} });
  assert.notEqual(call.isError, true, textOf(call));
  assert.match(textOf(call), /^(CLEAR|YIELDING|BLOCKED|LOCKED)/);
  await within(client.close(), scaledMs(10000), "the client closes");
  console.log("client closed");
} else {
  try {
    const child = spawn(process.execPath, [process.argv[1], vorpix, "client", JSON.stringify(env)],
                        { env: process.env, stdio: ["ignore", "pipe", "inherit"] });
    let out = "";
    child.stdout.on("data", (d) => { out += d; });
    const code = await within(new Promise((r) => child.once("exit", r)), scaledMs(60000), "the client process ends");
    assert.equal(code, 0, out);
    assert.match(out, /client closed/);
    assert.ok(fs.existsSync(path.join(dataDir, "mcp-bridge.token")), "the program was started");
    // The program still runs: its bridge answers a second client.
    const again = new Client({ name: "vorpix-e2e", version: "1.0.0" });
    await again.connect(new StdioClientTransport({ command: vorpix, args: ["--mcp"], env, stderr: "ignore" }));
    assert.notEqual((await again.callTool({ name: "get_presence_state", arguments: {} })).isError, true);
    await again.close();
    console.log("PASS: the started program keeps none of the client's pipes");
  } finally {
    // The program this test started quits through the single-instance command; once
    // it is gone, "--quit" finds no instance and fails (30 s at most on a busy machine:
    // its files are removed only after it stopped writing them).
    const quitOnce = () => new Promise((r) => spawn(vorpix, ["--quit"], { env, stdio: "ignore" }).once("exit", r));
    const until = Date.now() + scaledMs(30000);
    while ((await quitOnce()) === 0 && Date.now() < until)
      await new Promise((r) => setTimeout(r, 200));
    try {
      fs.rmSync(home, { recursive: true, force: true, maxRetries: 5, retryDelay: 100 });
    } catch (e) {
      console.log(`note: ${home} not removed: ${e.message}`);
    }
    fs.rmSync(sockets, { recursive: true, force: true });
  }
}
