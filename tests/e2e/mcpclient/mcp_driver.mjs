// The official MCP SDK client as a line-driven peer for the C++ end-to-end tests: it
// starts `vorpix-mcp` with only the environment variables MCP clients pass on (plus
// the test's private socket folder), lists the tools (the SDK validates every
// schema) and prints one line "tools <names as JSON>", then answers each request line
// {"name", "arguments"} with one JSON line: the tool result, or {"error": message}.
// Usage: node mcp_driver.mjs <vorpix-mcp> [arguments]   (VORPIX_MCP_CLIENT_MODULES names the
// SDK; the arguments go to the server program, e.g. `vorpix --mcp`)
// With VORPIX_MCP_DRIVER_SOCKET naming a Unix socket, the lines go over that socket
// instead of standard input and output (for a client run inside a terminal window).
import net from "node:net";
import path from "node:path";
import readline from "node:readline";
import { pathToFileURL } from "node:url";
import { scaledMs } from "./common.mjs";

const [sidecar, ...serverArgs] = process.argv.slice(2);
const modules = process.env.VORPIX_MCP_CLIENT_MODULES;
const sdk = (p) => import(pathToFileURL(path.join(modules, "@modelcontextprotocol/sdk/dist/esm", p)).href);
const { Client } = await sdk("client/index.js");
const { StdioClientTransport } = await sdk("client/stdio.js");

const env = {};
for (const k of ["HOME", "LOGNAME", "PATH", "SHELL", "TERM", "USER", "VORPIX_SOCKET_DIR"])
  if (process.env[k] !== undefined) env[k] = process.env[k];
let input = process.stdin;
let print = (line) => console.log(line);
if (process.env.VORPIX_MCP_DRIVER_SOCKET) {
  const socket = net.createConnection(process.env.VORPIX_MCP_DRIVER_SOCKET);
  await new Promise((resolve, reject) => { socket.once("connect", resolve); socket.once("error", reject); });
  input = socket;
  print = (line) => socket.write(line + "\n");
}
const client = new Client({ name: "vorpix-tools-e2e", version: "1.0.0" });
await client.connect(new StdioClientTransport({ command: sidecar, args: serverArgs, env, stderr: "ignore" }));
const { tools } = await client.listTools();
print("tools " + JSON.stringify(tools.map((t) => t.name)));

const lines = readline.createInterface({ input });
for await (const line of lines) {
  if (!line.trim()) continue;
  const { name, arguments: args } = JSON.parse(line);
  try {
    const result = await client.callTool({ name, arguments: args || {} }, undefined, { timeout: scaledMs(120000) });
    print(JSON.stringify(result));
  } catch (e) {
    print(JSON.stringify({ error: String(e && e.message ? e.message : e) }));
  }
}
await client.close();
if (input !== process.stdin) input.end();
