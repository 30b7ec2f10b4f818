// screenshot_fullscreen through the official MCP client and the sidecar vorpix-mcp,
// forwarded over the bridge to the running program, beside the reference server's
// image tool (server-everything "get-tiny-image") through the same client in the same
// run. Prints p50 and p95. Run it inside an X session of the size to measure:
//   scripts/x11-session.sh --screen 1920x1080 -- node bench/mcp/mcp_screenshot.mjs _build [calls]
//   scripts/x11-session.sh --screen 3840x2160 -- node bench/mcp/mcp_screenshot.mjs _build [calls]
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const modules = process.env.VORPIX_MCP_CLIENT_MODULES || path.join(here, "../../third_party/mcp-client/node_modules");
const build = path.resolve(process.argv[2] || "_build");
const calls = Number(process.argv[3] || 50);
const sdk = (p) => import(pathToFileURL(path.join(modules, "@modelcontextprotocol/sdk/dist/esm", p)).href);
const { Client } = await sdk("client/index.js");
const { StdioClientTransport } = await sdk("client/stdio.js");

const home = fs.mkdtempSync(path.join(os.tmpdir(), "vx-mcp-shot-"));
const sockets = fs.mkdtempSync("/tmp/vx-mcp-ssock-");
fs.chmodSync(sockets, 0o700);
const dataDir = path.join(home, ".local/share/VorpixQt/Vorpix");
fs.mkdirSync(dataDir, { recursive: true });
// The client's images are not kept as files here: the figure is the call itself.
fs.writeFileSync(path.join(dataDir, "config.ini"), "[ai]\nmcpKeepAiShotsInHistory=false\n");
const bare = { HOME: home, LOGNAME: process.env.LOGNAME || "root", PATH: process.env.PATH,
               SHELL: process.env.SHELL || "/bin/sh", TERM: "dumb", USER: process.env.USER || "root",
               VORPIX_SOCKET_DIR: sockets };

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];

async function measure(label, command, args, tool) {
  const client = new Client({ name: "vorpix-bench", version: "1.0.0" });
  await client.connect(new StdioClientTransport({ command, args, env: bare, stderr: "ignore" }));
  for (let i = 0; i < 5; ++i) await client.callTool({ name: tool, arguments: {} }); // warm up
  const times = [];
  let bytes = 0;
  for (let i = 0; i < calls; ++i) {
    const t = process.hrtime.bigint();
    const r = await client.callTool({ name: tool, arguments: {} });
    times.push(Number(process.hrtime.bigint() - t) / 1e6);
    if (r.isError) throw new Error(`${label}: ${JSON.stringify(r.content)}`);
    bytes = r.content.filter((c) => c.type === "image").reduce((n, c) => n + c.data.length, 0);
  }
  await client.close();
  times.sort((a, b) => a - b);
  console.log(`${label.padEnd(48)} p50 ${percentile(times, 50).toFixed(1)} ms  p95 ${percentile(times, 95).toFixed(1)} ms` +
              `  (${calls} calls, ${(bytes / 1024).toFixed(0)} KiB base64 image)`);
}

const gui = spawn(path.join(build, "src/vorpix"), ["--minimized"],
                  { env: { ...bare, DISPLAY: process.env.DISPLAY, XAUTHORITY: process.env.XAUTHORITY || "" }, stdio: "ignore" });
try {
  const token = path.join(dataDir, "mcp-bridge.token");
  const deadline = Date.now() + 30000;
  while (!fs.existsSync(token) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
  if (!fs.existsSync(token)) throw new Error("the program did not start its bridge");
  await measure("vorpix-mcp → bridge · screenshot_fullscreen", path.join(build, "src/vorpix-mcp"), [],
                "screenshot_fullscreen");
  await measure("server-everything · get-tiny-image", process.execPath,
                [path.join(modules, "@modelcontextprotocol/server-everything/dist/index.js"), "stdio"], "get-tiny-image");
} finally {
  gui.kill("SIGTERM");
  await new Promise((r) => gui.once("exit", r));
  fs.rmSync(home, { recursive: true, force: true });
  fs.rmSync(sockets, { recursive: true, force: true });
}
