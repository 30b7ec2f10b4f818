// The window and misc tools through the official MCP client, the sidecar vorpix-mcp and
// the bridge of the running program, each beside what a user would otherwise run, in
// the same session. Prints p50 and p95 of:
//   - cursor_position, beside the reference server's "echo" through the same client and
//     `xdotool getmouselocation` as a process;
//   - screenshot_window of a 3840×2160 window with force:true (the image) and again
//     unchanged (the short note), beside `xwd -id` of the same window;
//   - read_window_text of a window of 300 buttons (one accessibility listing of every
//     element), beside Debian's pyatspi reading the same elements.
// Run it in a 4K session with an accessibility bus, after building the tests:
//   scripts/x11-session.sh --screen 3840x2160 -- scripts/a11y-session.sh -- node bench/mcp/mcp_wintools.mjs _build [calls]
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const modules = process.env.VORPIX_MCP_CLIENT_MODULES || path.join(here, "../../third_party/mcp-client/node_modules");
const build = path.resolve(process.argv[2] || "_build");
const calls = Number(process.argv[3] || 50);
const sdk = (p) => import(pathToFileURL(path.join(modules, "@modelcontextprotocol/sdk/dist/esm", p)).href);
const { Client } = await sdk("client/index.js");
const { StdioClientTransport } = await sdk("client/stdio.js");

const home = fs.mkdtempSync(path.join(os.tmpdir(), "vx-mcp-win-"));
const sockets = fs.mkdtempSync("/tmp/vx-mcp-wsock-");
fs.chmodSync(sockets, 0o700);
const dataDir = path.join(home, ".local/share/VorpixQt/Vorpix");
fs.mkdirSync(dataDir, { recursive: true });
fs.writeFileSync(path.join(dataDir, "config.ini"), "[ai]\nmcpKeepAiShotsInHistory=false\nmcpYieldToUser=false\n");
const bare = { HOME: home, LOGNAME: process.env.LOGNAME || "root", PATH: process.env.PATH,
               SHELL: process.env.SHELL || "/bin/sh", TERM: "dumb", USER: process.env.USER || "root",
               VORPIX_SOCKET_DIR: sockets };
const desktop = { ...process.env, QT_ACCESSIBILITY: "1" };

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
const report = (label, times, extra = "") => {
  times.sort((a, b) => a - b);
  console.log(`${label.padEnd(52)} p50 ${percentile(times, 50).toFixed(1)} ms  p95 ${percentile(times, 95).toFixed(1)} ms` +
              `  (${times.length} runs${extra})`);
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));

async function timeCalls(client, label, tool, args, check) {
  for (let i = 0; i < 3; ++i) await client.callTool({ name: tool, arguments: args });
  const times = [];
  for (let i = 0; i < calls; ++i) {
    const t = process.hrtime.bigint();
    const r = await client.callTool({ name: tool, arguments: args });
    times.push(Number(process.hrtime.bigint() - t) / 1e6);
    if (r.isError || (check && !check(r))) throw new Error(`${label}: ${JSON.stringify(r.content).slice(0, 300)}`);
  }
  report(label, times);
}

function timeProcess(label, program, args) {
  const times = [];
  for (let i = 0; i < calls; ++i) {
    const t = process.hrtime.bigint();
    const r = spawnSync(program, args, { env: process.env, maxBuffer: 256 * 1024 * 1024 });
    times.push(Number(process.hrtime.bigint() - t) / 1e6);
    if (r.status !== 0) throw new Error(`${label}: exit ${r.status}`);
  }
  report(label, times);
}

async function waitForWindow(name) {
  for (let i = 0; i < 200; ++i) {
    const r = spawnSync("xdotool", ["search", "--onlyvisible", "--name", name]);
    const id = String(r.stdout).trim().split("\n")[0];
    if (id) return Number(id);
    await sleep(100);
  }
  throw new Error(`no window "${name}"`);
}

const children = [];
const start = (program, args, env) => {
  const c = spawn(program, args, { env, stdio: ["pipe", "pipe", "ignore"] });
  children.push(c);
  return c;
};
try {
  start(path.join(build, "src/vorpix"), ["--minimized"], { ...bare, DISPLAY: process.env.DISPLAY,
                                                            XAUTHORITY: process.env.XAUTHORITY || "",
                                                            DBUS_SESSION_BUS_ADDRESS: process.env.DBUS_SESSION_BUS_ADDRESS || "" });
  start(path.join(build, "tests/capture/inputprobe"),
        ["--caption", "Big Window", "--rect", "0,0,3840,2160", "--solid", "--colour", "#3080c0", "--text", "4K window"], desktop);
  const many = start(path.join(build, "tests/desktop/vorpix-a11y-peer"), ["--many", "300"], desktop);
  const big = await waitForWindow("Big Window");
  const buttons = await waitForWindow("Vorpix Many Controls");
  const token = path.join(dataDir, "mcp-bridge.token");
  for (let i = 0; i < 300 && !fs.existsSync(token); ++i) await sleep(100);
  if (!fs.existsSync(token)) throw new Error("the program did not start its bridge");

  const client = new Client({ name: "vorpix-bench", version: "1.0.0" });
  await client.connect(new StdioClientTransport({ command: path.join(build, "src/vorpix-mcp"), args: [], env: bare,
                                                  stderr: "ignore" }));
  const reference = new Client({ name: "vorpix-bench", version: "1.0.0" });
  await reference.connect(new StdioClientTransport({
    command: process.execPath, args: [path.join(modules, "@modelcontextprotocol/server-everything/dist/index.js"), "stdio"],
    env: bare, stderr: "ignore" }));

  await timeCalls(client, "vorpix-mcp → bridge · cursor_position", "cursor_position", {});
  await timeCalls(reference, "server-everything · echo", "echo", { message: "x" });
  timeProcess("xdotool getmouselocation (a process)", "xdotool", ["getmouselocation"]);

  const hasImage = (r) => r.content.some((c) => c.type === "image");
  await timeCalls(client, "screenshot_window 3840×2160 · force (image)", "screenshot_window",
                  { hwnd: big, force: true }, hasImage);
  await timeCalls(client, "screenshot_window 3840×2160 · unchanged (note)", "screenshot_window", { hwnd: big },
                  (r) => !hasImage(r) && r.content[0].text.startsWith("UNCHANGED"));
  timeProcess("xwd -id (a process, same window)", "xwd", ["-silent", "-id", String(big)]);

  await timeCalls(client, "read_window_text · 300 buttons", "read_window_text", { hwnd: buttons, max: 1000 },
                  (r) => r.content[0].text.includes("Button 299"));
  const py = spawn("/usr/bin/python3", [path.join(here, "../a11y/pyatspi_list.py"), String(many.pid)],
                   { env: process.env, stdio: ["pipe", "pipe", "ignore"] });
  children.push(py);
  const answers = readline.createInterface({ input: py.stdout });
  const next = () => new Promise((r) => answers.once("line", r));
  const pyTimes = [];
  let elements = 0;
  for (let i = 0; i < calls + 3; ++i) {
    const t = process.hrtime.bigint();
    py.stdin.write("list\n");
    elements = Number(await next());
    if (i >= 3) pyTimes.push(Number(process.hrtime.bigint() - t) / 1e6);
  }
  report("pyatspi · the same window's elements", pyTimes, `, ${elements} elements`);
  await client.close();
  await reference.close();
} finally {
  for (const c of children) c.kill("SIGTERM");
  await sleep(500);
  fs.rmSync(home, { recursive: true, force: true });
  fs.rmSync(sockets, { recursive: true, force: true });
}
