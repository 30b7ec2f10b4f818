// Each AI client's configuration file as that client uses it: the file is read with
// an independent parser (Python's json and tomllib, the pinned jsonc-parser), the
// server entry's command, arguments and environment are taken the way that client
// takes them, and the official SDK client starts exactly that, with only the
// environment variables clients pass on (plus the test's private socket folder), then
// lists the tools of the running program. Prints one line per client; exits 1 on the
// first mismatch.
// Usage: node mcp_clients_e2e.mjs <expected server name> <catalogue file> <readconfig.py> <name>=<format>:<file>...
//   (VORPIX_MCP_CLIENT_MODULES names the node_modules of the pinned packages)
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";
import { pathToFileURL } from "node:url";

const [serverName, catalogFile, readConfig, ...clients] = process.argv.slice(2);
const modules = process.env.VORPIX_MCP_CLIENT_MODULES;
const sdk = (p) => import(pathToFileURL(path.join(modules, "@modelcontextprotocol/sdk/dist/esm", p)).href);
const { Client } = await sdk("client/index.js");
const { StdioClientTransport } = await sdk("client/stdio.js");
const jsonc = createRequire(path.join(modules, "index.js"))("jsonc-parser");

function read(format, file) {
  if (format === "zed" || format === "opencode") {
    const errors = [];
    const value = jsonc.parse(fs.readFileSync(file, "utf8"), errors, { allowTrailingComma: true });
    assert.deepEqual(errors, [], `${file} parses as JSON with comments`);
    return value;
  }
  const r = spawnSync("python3", [readConfig, format === "toml" ? "toml" : "json", file], { encoding: "utf8" });
  assert.equal(r.status, 0, `${file} parses: ${r.stderr}`);
  return JSON.parse(r.stdout);
}

// What each client starts for a server entry.
function launchOf(format, config) {
  switch (format) {
  case "json": { const e = config.mcpServers[serverName]; return { command: e.command, args: e.args ?? [], env: e.env ?? {} }; }
  case "toml": { const e = config.mcp_servers[serverName]; return { command: e.command, args: e.args ?? [], env: e.env ?? {} }; }
  case "zed": { const c = config.context_servers[serverName].command; return { command: c.path, args: c.args ?? [], env: c.env ?? {} }; }
  case "opencode": {
    const e = config.mcp[serverName];
    assert.equal(e.type, "local");
    assert.equal(e.enabled, true);
    return { command: e.command[0], args: e.command.slice(1), env: e.environment ?? {} };
  }
  default: throw new Error(`unknown format ${format}`);
  }
}

const bare = {};
for (const k of ["HOME", "LOGNAME", "PATH", "SHELL", "TERM", "USER", "VORPIX_SOCKET_DIR"])
  if (process.env[k] !== undefined) bare[k] = process.env[k];
const catalog = JSON.parse(fs.readFileSync(catalogFile, "utf8")).tools.map((t) => t.name);
assert.ok(catalog.length > 0, "the running program wrote its catalogue");

for (const spec of clients) {
  const [name, rest] = spec.split("=");
  const format = rest.slice(0, rest.indexOf(":"));
  const file = rest.slice(rest.indexOf(":") + 1);
  const launch = launchOf(format, read(format, file));
  const transport = new StdioClientTransport({ command: launch.command, args: launch.args, env: { ...bare, ...launch.env }, stderr: "ignore" });
  const client = new Client({ name: `vorpix-e2e-${name}`, version: "1.0.0" });
  await client.connect(transport);
  assert.equal(client.getServerVersion().name, serverName, `${name}: the sidecar runs in the entry's world`);
  const { tools } = await client.listTools();
  assert.deepEqual(tools.map((t) => t.name), catalog, `${name}: the tools of the running program`);
  const call = await client.callTool({ name: "get_presence_state", arguments: {} });
  assert.notEqual(call.isError, true, `${name}: a call reaches the running program`);
  await client.close();
  console.log(`PASS ${name} ${JSON.stringify(launch)}`);
}
