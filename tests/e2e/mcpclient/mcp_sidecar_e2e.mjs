// The official MCP SDK client starts `vorpix-mcp` as an AI client does, with only the
// few environment variables such clients pass on: first with no Vorpix running (tool
// calls answer "[need_gui]", resources are empty, reads fail with -32002), then with
// the program running on the test's X display, where the sidecar finds its data
// directory, socket and token from those variables alone, and last with a program
// whose session keeps its data and sockets elsewhere, which a sidecar started with
// HOME and PATH alone finds all the same.
// Usage: node mcp_sidecar_e2e.mjs <vorpix-mcp> <vorpix>   (VORPIX_MCP_CLIENT_MODULES
// names the node_modules folder of the pinned SDK)
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import net from "node:net";
import { pathToFileURL } from "node:url";
import assert from "node:assert/strict";
import { textOf, expectNeedGui, pastedCommand, switchOffUpdateChecks, waitForBridgeFiles } from "./common.mjs";

const [sidecar, vorpix] = process.argv.slice(2);
const modules = process.env.VORPIX_MCP_CLIENT_MODULES;
assert.ok(sidecar && fs.existsSync(sidecar) && vorpix && fs.existsSync(vorpix), "usage: mcp_sidecar_e2e.mjs <vorpix-mcp> <vorpix>");
assert.ok(modules && fs.existsSync(modules), "VORPIX_MCP_CLIENT_MODULES must name the installed SDK");
const sdk = (p) => import(pathToFileURL(path.join(modules, "@modelcontextprotocol/sdk/dist/esm", p)).href);
const { Client } = await sdk("client/index.js");
const { StdioClientTransport } = await sdk("client/stdio.js");

const home = fs.mkdtempSync(path.join(os.tmpdir(), "vx-sidecar-e2e-"));
const dataDir = path.join(home, ".local/share/VorpixQt/Vorpix");
// Exactly what an MCP client passes on.
const bareEnv = { HOME: home, LOGNAME: process.env.LOGNAME || "root", PATH: process.env.PATH,
                  SHELL: process.env.SHELL || "/bin/sh", TERM: "dumb", USER: process.env.USER || "root" };

// The bridge lives in the user's default socket folder, found from those variables
// alone. A program of the user already listening there would answer instead of "no
// program running": then the test runs beside it, in a socket folder of its own.
const uid = process.getuid();
const defaultBridge = [`/run/user/${uid}/Vorpix.McpBridge.v1`, `/tmp/vorpix-${uid}/Vorpix.McpBridge.v1`];
for (const p of defaultBridge) {
  if (!fs.existsSync(p)) continue;
  const alive = await new Promise((r) => { const s = net.connect(p, () => { s.destroy(); r(true); }); s.on("error", () => r(false)); });
  if (alive) {
    const own = path.join(home, "sockets");
    fs.mkdirSync(own, { mode: 0o700 });
    bareEnv.VORPIX_SOCKET_DIR = own;
    console.log(`a Vorpix of this user already listens at ${p}: this test uses the socket folder ${own}`);
    break;
  }
}

async function connect() {
  const transport = new StdioClientTransport({ command: sidecar, args: [], env: bareEnv, stderr: "ignore" });
  let negotiated = null;
  transport.setProtocolVersion = (v) => { negotiated = v; };
  const client = new Client({ name: "vorpix-sidecar-e2e", version: "1.0.0" });
  await client.connect(transport);
  return { client, negotiated: () => negotiated };
}


// Raw lines in, everything the sidecar prints and its exit code out.
function rawSession(lines) {
  return new Promise((resolve, reject) => {
    const child = spawn(sidecar, [], { env: bareEnv, stdio: ["pipe", "pipe", "ignore"] });
    let out = "";
    child.stdout.on("data", (d) => { out += d; });
    child.on("error", reject);
    child.on("exit", (code) => resolve({ code, out }));
    child.stdin.end(lines.join(""));
  });
}

try {
  // ---- 1. No program running ----
  {
    const { client, negotiated } = await connect();
    assert.equal(negotiated(), "2025-06-18");
    assert.equal(client.getServerVersion().name, "vorpix");
    assert.ok(client.getInstructions().startsWith("# Vorpix MCP"));
    // No catalogue yet: the client is told why it has no tools, not handed an empty list.
    await assert.rejects(client.listTools(), (e) => (/Vorpix lists no tools: .*Start Vorpix/.test(e.message)
      && JSON.stringify(pastedCommand(e.message)) === JSON.stringify([fs.realpathSync(vorpix)])) || assert.fail(e.message));
    assert.deepEqual((await client.listResources()).resources, []);
    await assert.rejects(client.readResource({ uri: "vorpix://shot/1" }), (e) => e.code === -32002);
    assert.equal((await client.listPrompts()).prompts.length, 5);
    await assert.rejects(client.getPrompt({ name: "nope" }), /Unknown prompt: nope/);
    assert.deepEqual(await client.ping(), {});
    // The sidecar starts nothing; it tells the client the command of the program
    // beside it.
    await expectNeedGui(client, fs.realpathSync(vorpix));
    await client.close();
    // The sidecar started nothing: no program wrote its bridge files.
    assert.ok(!fs.existsSync(path.join(dataDir, "mcp-bridge.token")), "the sidecar never starts the program");
    assert.ok(fs.existsSync(path.join(dataDir, "logs")), "the sidecar logs into the shared data directory");
  }
  {
    // Notifications give no output at all; a line that is no JSON gets a parse error
    // and a batch before a protocol that has batches an invalid-request error, both
    // with a null id; CR LF ends a line too; the end of input ends the program with 0.
    const silent = await rawSession(["\n", "plain text\n", "[1,2]\n", "{\"method\":\"ping\"}\n",
      "{\"id\":null,\"method\":\"foo\"}\n", "{\"method\":\"notifications/initialized\",\"id\":5}\n",
      "{\"method\":\"tools/call\",\"params\":{\"name\":\"get_presence_state\"}}\n"]);
    assert.equal(silent.code, 0);
    assert.deepEqual(silent.out.trimEnd().split("\n").map((l) => {
      const m = JSON.parse(l);
      return [m.id, m.error.code];
    }), [[null, -32700], [null, -32600]]);
    const answered = await rawSession(["{\"jsonrpc\":\"2.0\",\"id\":\"a\",\"method\":\"ping\"}\r\n",
      "{\"id\":3,\"method\":\"foo\"}"]);
    assert.equal(answered.code, 0);
    const replies = answered.out.trimEnd().split("\n").map((l) => JSON.parse(l));
    assert.deepEqual(replies, [{ jsonrpc: "2.0", id: "a", result: {} },
      { jsonrpc: "2.0", id: 3, error: { code: -32601, message: "Method not found: foo" } }]);
    assert.ok(!answered.out.includes("\r"));
  }
  console.log("PASS: no program running");

  // ---- 2. The program runs on the display ----
  if (!process.env.DISPLAY) {
    console.log("SKIP: no display for the running program");
    process.exit(77);
  }
  switchOffUpdateChecks(dataDir);
  const gui = spawn(vorpix, ["--minimized"], {
    env: { ...bareEnv, DISPLAY: process.env.DISPLAY, QT_QPA_PLATFORM: "xcb", XAUTHORITY: process.env.XAUTHORITY || "" },
    stdio: "ignore" });
  try {
    const { catalogFile } = await waitForBridgeFiles(dataDir);

    const { client } = await connect();
    const { tools } = await client.listTools(); // the SDK validates every schema
    const catalog = JSON.parse(fs.readFileSync(catalogFile, "utf8"));
    assert.deepEqual(tools.map((t) => t.name), catalog.tools.map((t) => t.name));
    assert.ok(tools.some((t) => t.name === "get_presence_state"));
    const call = await client.callTool({ name: "get_presence_state", arguments: {} });
    assert.notEqual(call.isError, true, textOf(call));
    assert.match(textOf(call), /^(CLEAR|YIELDING|BLOCKED|LOCKED)/);
    const unknown = await client.readResource({ uri: "vorpix://shot/999999" }).catch((e) => e);
    assert.equal(unknown.code, -32002);
    await client.close();
    console.log("PASS: calls through the bridge of the running program");
  } finally {
    gui.kill("SIGTERM");
    await new Promise((r) => gui.once("exit", r));
  }

  // ---- 3. The user's session keeps the data and the sockets elsewhere ----
  // The program runs with a data folder and a socket folder that are not the defaults;
  // the client starts the sidecar with HOME and PATH alone. The sidecar finds the
  // program the user runs and reaches it.
  {
    // A home of its own, whose default data folder no program ever used.
    const sessionHome = path.join(home, "session-home");
    const elsewhere = path.join(sessionHome, "session-data");
    const sockets = path.join(sessionHome, "session-sockets");
    fs.mkdirSync(sockets, { recursive: true, mode: 0o700 });
    const sessionData = path.join(elsewhere, "VorpixQt/Vorpix");
    switchOffUpdateChecks(sessionData);
    const session = spawn(vorpix, ["--minimized"], {
      env: { ...bareEnv, HOME: sessionHome, XDG_DATA_HOME: elsewhere, VORPIX_SOCKET_DIR: sockets,
             DISPLAY: process.env.DISPLAY, QT_QPA_PLATFORM: "xcb", XAUTHORITY: process.env.XAUTHORITY || "" },
      stdio: "ignore" });
    try {
      await waitForBridgeFiles(sessionData);
      const transport = new StdioClientTransport({ command: sidecar, args: [],
                                                   env: { HOME: sessionHome, PATH: process.env.PATH }, stderr: "ignore" });
      const client = new Client({ name: "vorpix-sidecar-e2e-bare", version: "1.0.0" });
      await client.connect(transport);
      const { tools } = await client.listTools();
      assert.ok(tools.some((t) => t.name === "get_presence_state"), `tools: ${tools.length}`);
      const call = await client.callTool({ name: "get_presence_state", arguments: {} });
      assert.notEqual(call.isError, true, textOf(call));
      assert.match(textOf(call), /^(CLEAR|YIELDING|BLOCKED|LOCKED)/);
      await client.close();
    } finally {
      session.kill("SIGTERM");
      await new Promise((r) => session.once("exit", r));
    }
    console.log("PASS: a sidecar started with HOME and PATH alone reaches the program of the user's session");
  }
} finally {
  fs.rmSync(home, { recursive: true, force: true });
}
