// The official MCP SDK client drives `vorpix --mcp` over stdio, as an AI client would:
// first with no Vorpix running (tool calls answer "[need_gui]"), then with the program
// running on the test's X display, where a tool call goes through the bridge and
// leaves one audit row.
// Usage: node mcp_stdio_e2e.mjs <vorpix executable>   (VORPIX_MCP_CLIENT_MODULES names
// the node_modules folder the project's set-up installed the pinned SDK into)
import { spawn, execFileSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { pathToFileURL } from "node:url";
import assert from "node:assert/strict";
import { textOf, expectNeedGui, loggedLines, switchOffUpdateChecks, waitForBridgeFiles } from "./common.mjs";

const vorpix = process.argv[2];
const modules = process.env.VORPIX_MCP_CLIENT_MODULES;
assert.ok(vorpix && fs.existsSync(vorpix), "usage: mcp_stdio_e2e.mjs <vorpix>");
assert.ok(modules && fs.existsSync(modules), "VORPIX_MCP_CLIENT_MODULES must name the installed SDK");
const sdk = (p) => import(pathToFileURL(path.join(modules, "@modelcontextprotocol/sdk/dist/esm", p)).href);
const { Client } = await sdk("client/index.js");
const { StdioClientTransport } = await sdk("client/stdio.js");

const home = fs.mkdtempSync(path.join(os.tmpdir(), "vx-mcp-e2e-"));
const sockets = fs.mkdtempSync("/tmp/vx-mcp-sock-");
fs.chmodSync(sockets, 0o700);
const dataDir = path.join(home, "share/VorpixQt/Vorpix");
fs.mkdirSync(dataDir, { recursive: true });
// No automatic start of the program: the first half checks the answer without it.
fs.writeFileSync(path.join(dataDir, "config.ini"), "[ai]\nmcpAutoLaunchGui=false\n");
switchOffUpdateChecks(dataDir);
const env = {
  ...process.env,
  HOME: home,
  XDG_DATA_HOME: path.join(home, "share"),
  XDG_CONFIG_HOME: path.join(home, "config"),
  XDG_CACHE_HOME: path.join(home, "cache"),
  VORPIX_SOCKET_DIR: sockets,
};
delete env.VORPIX_PLATFORM;
delete env.QT_QPA_PLATFORM;

async function connect(extraEnv) {
  const childEnv = { ...env, ...extraEnv };
  for (const [k, v] of Object.entries(childEnv)) if (v === undefined) delete childEnv[k];
  const transport = new StdioClientTransport({ command: vorpix, args: ["--mcp"], env: childEnv, stderr: "ignore" });
  let negotiated = null;
  transport.setProtocolVersion = (v) => { negotiated = v; };
  const client = new Client({ name: "vorpix-e2e", version: "1.0.0" });
  await client.connect(transport);
  return { client, negotiated: () => negotiated };
}


// ---- 1. No program running, no display ----
{
  const { client, negotiated } = await connect({ DISPLAY: undefined });
  assert.equal(negotiated(), "2025-06-18");
  assert.equal(client.getServerVersion().name, "vorpix");
  assert.ok(client.getInstructions().startsWith("# Vorpix MCP"));
  const caps = client.getServerCapabilities();
  assert.ok(caps.tools && caps.prompts && caps.resources);

  const { tools } = await client.listTools(); // the SDK validates every schema
  const presence = tools.find((t) => t.name === "get_presence_state");
  assert.ok(presence, "get_presence_state is listed");
  assert.equal(presence.annotations.readOnlyHint, true);

  const { resources } = await client.listResources();
  assert.deepEqual(resources, []);
  await assert.rejects(client.readResource({ uri: "vorpix://shot/1" }), /No such shot: 1/);

  const { prompts } = await client.listPrompts();
  assert.equal(prompts.length, 5);
  const tutorial = await client.getPrompt({ name: "make-tutorial", arguments: { steps: "7" } });
  assert.match(tutorial.messages[0].content.text, /做一份 7 步/);
  await assert.rejects(client.getPrompt({ name: "Make-Tutorial" }), /Unknown prompt/);

  assert.deepEqual(await client.ping(), {});

  await expectNeedGui(client, fs.realpathSync(vorpix));
  await client.close();
  // With automatic start off, no start of the program was tried (nor waited for).
  assert.ok(!loggedLines(dataDir).some((l) => l.includes("starting the program in the background")), "no automatic start with mcpAutoLaunchGui=false");
  assert.ok(!fs.existsSync(path.join(dataDir, "mcp-bridge.token")), "no program was started");
  console.log("PASS: no program running");
}

// ---- 2. The program runs on the display: the call goes through the bridge ----
if (!process.env.DISPLAY) {
  console.log("SKIP: no display for the running program");
  process.exit(77);
}
const gui = spawn(vorpix, ["--minimized"], { env, stdio: "ignore" });
try {
  const { tokenFile, catalogFile } = await waitForBridgeFiles(dataDir);
  assert.match(fs.readFileSync(tokenFile, "latin1"), /^[0-9a-f]{64}$/);
  assert.equal(fs.statSync(tokenFile).mode & 0o777, 0o600);
  const catalog = JSON.parse(fs.readFileSync(catalogFile, "utf8"));
  assert.ok(catalog.tools.some((t) => t.name === "get_presence_state"));

  const { client } = await connect({});
  const call = await client.callTool({ name: "get_presence_state", arguments: {} });
  assert.notEqual(call.isError, true, textOf(call));
  assert.match(textOf(call), /^(CLEAR|YIELDING|BLOCKED|LOCKED)/);
  // Same session as the program, or "unknown" where the login manager cannot say.
  assert.match(call.caller_origin, /^(local|unknown)$/);
  await client.close();

  const rows = execFileSync("sqlite3", [path.join(dataDir, "history.db"),
    "SELECT source, verdict FROM mcp_audit WHERE tool = 'get_presence_state'"], { encoding: "utf8" }).trim();
  assert.equal(rows, "external_mcp|auto");
  console.log("PASS: call through the bridge of the running program");
} finally {
  gui.kill("SIGTERM");
  await new Promise((r) => gui.once("exit", r));
  fs.rmSync(home, { recursive: true, force: true });
  fs.rmSync(sockets, { recursive: true, force: true });
}
