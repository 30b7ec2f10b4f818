// Round trips of one cheap tool call through the official MCP client, in one run:
// `vorpix --mcp` forwarding get_presence_state over the bridge to the running program,
// beside the SDK's reference server (server-everything) answering "echo".
// Also the tools/list latency of both. Run it inside an X session with the program
// built (see bench/README.md):
//   scripts/x11-session.sh -- node bench/mcp/mcp_roundtrip.mjs _build/src/vorpix [calls]
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const modules = process.env.VORPIX_MCP_CLIENT_MODULES || path.join(here, "../../third_party/mcp-client/node_modules");
const vorpix = path.resolve(process.argv[2] || "_build/src/vorpix");
const calls = Number(process.argv[3] || 300);
const sdk = (p) => import(pathToFileURL(path.join(modules, "@modelcontextprotocol/sdk/dist/esm", p)).href);
const { Client } = await sdk("client/index.js");
const { StdioClientTransport } = await sdk("client/stdio.js");

const home = fs.mkdtempSync(path.join(os.tmpdir(), "vx-mcp-bench-"));
const sockets = fs.mkdtempSync("/tmp/vx-mcp-bsock-");
fs.chmodSync(sockets, 0o700);
const dataDir = path.join(home, "share/VorpixQt/Vorpix");
fs.mkdirSync(dataDir, { recursive: true });
fs.writeFileSync(path.join(dataDir, "config.ini"), "[ai]\nmcpAutoLaunchGui=false\n");
const env = { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, "share"),
  XDG_CONFIG_HOME: path.join(home, "config"), VORPIX_SOCKET_DIR: sockets };

function percentile(sorted, p) {
  return sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
}

async function measure(label, command, args, tool, toolArgs) {
  const client = new Client({ name: "vorpix-bench", version: "1.0.0" });
  await client.connect(new StdioClientTransport({ command, args, env, stderr: "ignore" }));
  const list = [];
  for (let i = 0; i < 50; ++i) {
    const t = process.hrtime.bigint();
    await client.listTools();
    list.push(Number(process.hrtime.bigint() - t) / 1e6);
  }
  for (let i = 0; i < 20; ++i) await client.callTool({ name: tool, arguments: toolArgs }); // warm up
  const times = [];
  for (let i = 0; i < calls; ++i) {
    const t = process.hrtime.bigint();
    const r = await client.callTool({ name: tool, arguments: toolArgs });
    times.push(Number(process.hrtime.bigint() - t) / 1e6);
    if (r.isError) throw new Error(`${label}: ${JSON.stringify(r.content)}`);
  }
  await client.close();
  times.sort((a, b) => a - b);
  list.sort((a, b) => a - b);
  console.log(`${label.padEnd(44)} call p50 ${percentile(times, 50).toFixed(2)} ms  p99 ${percentile(times, 99).toFixed(2)} ms` +
              `   tools/list p50 ${percentile(list, 50).toFixed(2)} ms  (${calls} calls)`);
}

const gui = spawn(vorpix, ["--minimized"], { env, stdio: "ignore" });
try {
  const token = path.join(dataDir, "mcp-bridge.token");
  const deadline = Date.now() + 30000;
  while (!fs.existsSync(token) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
  if (!fs.existsSync(token)) throw new Error("the program did not start its bridge");
  await measure("vorpix --mcp → bridge · get_presence_state", vorpix, ["--mcp"], "get_presence_state", {});
  await measure("server-everything · echo", process.execPath,
                [path.join(modules, "@modelcontextprotocol/server-everything/dist/index.js"), "stdio"],
                "echo", { message: "hi" });
} finally {
  gui.kill("SIGTERM");
  await new Promise((r) => gui.once("exit", r));
  fs.rmSync(home, { recursive: true, force: true });
  fs.rmSync(sockets, { recursive: true, force: true });
}
