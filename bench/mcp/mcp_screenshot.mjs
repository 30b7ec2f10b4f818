// screenshot_fullscreen through the official MCP client and the sidecar vorpix-mcp,
// forwarded over the bridge to the running program, beside the reference server's
// image tool (server-everything "get-tiny-image") through the same client in the same
// run; then a cheap call (get_presence_state) beside the reference server's "echo",
// through the same client and run. Prints the first call, p50 and p95 (p99 for the
// cheap calls) and the load. Run it inside an X session of the size to measure:
//   scripts/x11-session.sh --screen 1920x1080 -- node bench/mcp/mcp_screenshot.mjs _build [calls]
//   scripts/x11-session.sh --screen 3840x2160 -- node bench/mcp/mcp_screenshot.mjs _build [calls]
// With VORPIX_BENCH_SHOW=<picture file> the screen shows that picture (bench_pngwriter
// --show-desktop) instead of the empty desktop; with VORPIX_BENCH_KEEP_IN_HISTORY=1
// the program keeps the client's images in its history (its default) instead of only
// writing the file.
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
const keep = process.env.VORPIX_BENCH_KEEP_IN_HISTORY === "1";
fs.writeFileSync(path.join(dataDir, "config.ini"), `[ai]\nmcpKeepAiShotsInHistory=${keep}\n`);
const bare = { HOME: home, LOGNAME: process.env.LOGNAME || "root", PATH: process.env.PATH,
               SHELL: process.env.SHELL || "/bin/sh", TERM: "dumb", USER: process.env.USER || "root",
               VORPIX_SOCKET_DIR: sockets };

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];

async function measure(client, label, tool, args, count, warmups, high) {
  let first = null;
  for (let i = 0; i < warmups; ++i) {
    const t = process.hrtime.bigint();
    await client.callTool({ name: tool, arguments: args });
    if (first === null) first = Number(process.hrtime.bigint() - t) / 1e6;
  }
  const times = [];
  let bytes = 0;
  for (let i = 0; i < count; ++i) {
    const t = process.hrtime.bigint();
    const r = await client.callTool({ name: tool, arguments: args });
    times.push(Number(process.hrtime.bigint() - t) / 1e6);
    if (r.isError) throw new Error(`${label}: ${JSON.stringify(r.content)}`);
    bytes = r.content.filter((c) => c.type === "image").reduce((n, c) => n + c.data.length, 0);
  }
  times.sort((a, b) => a - b);
  const image = bytes ? `, ${(bytes / 1024).toFixed(0)} KiB base64 image` : "";
  console.log(`${label.padEnd(48)} first ${first.toFixed(1)} ms  p50 ${percentile(times, 50).toFixed(2)} ms  ` +
              `p${high} ${percentile(times, high).toFixed(2)} ms  (${count} calls${image})`);
}

async function connect(command, args) {
  const client = new Client({ name: "vorpix-bench", version: "1.0.0" });
  await client.connect(new StdioClientTransport({ command, args, env: bare, stderr: "ignore" }));
  return client;
}

const display = { DISPLAY: process.env.DISPLAY, XAUTHORITY: process.env.XAUTHORITY || "" };
const shown = process.env.VORPIX_BENCH_SHOW
  ? spawn(path.join(build, "bench/capture/bench_pngwriter"), ["--show-desktop", process.env.VORPIX_BENCH_SHOW],
          { env: { ...process.env, QT_QPA_PLATFORM: "xcb" }, stdio: "ignore" })
  : null;
const gui = spawn(path.join(build, "src/vorpix"), ["--minimized"], { env: { ...bare, ...display }, stdio: "ignore" });
try {
  const token = path.join(dataDir, "mcp-bridge.token");
  const deadline = Date.now() + 30000;
  while (!fs.existsSync(token) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
  if (!fs.existsSync(token)) throw new Error("the program did not start its bridge");
  console.log(`load average ${os.loadavg().map((l) => l.toFixed(1)).join(" ")}`);
  const ours = await connect(path.join(build, "src/vorpix-mcp"), []);
  const reference = await connect(process.execPath,
    [path.join(modules, "@modelcontextprotocol/server-everything/dist/index.js"), "stdio"]);
  // The first call counts apart: it includes the program's first grab of the screen.
  await measure(ours, "vorpix-mcp → bridge · screenshot_fullscreen", "screenshot_fullscreen", {}, calls, 5, 95);
  await measure(reference, "server-everything · get-tiny-image", "get-tiny-image", {}, calls, 5, 95);
  await measure(ours, "vorpix-mcp → bridge · get_presence_state", "get_presence_state", {}, 300, 20, 99);
  await measure(reference, "server-everything · echo", "echo", { message: "hi" }, 300, 20, 99);
  await ours.close();
  await reference.close();
} finally {
  gui.kill("SIGTERM");
  await new Promise((r) => gui.once("exit", r));
  if (shown) shown.kill("SIGTERM");
  fs.rmSync(home, { recursive: true, force: true });
  fs.rmSync(sockets, { recursive: true, force: true });
}
