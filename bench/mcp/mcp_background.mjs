// The background tools through the official MCP client, the sidecar vorpix-mcp and the
// bridge of the running program, each beside what a user would otherwise run on the
// same private display, in the same session. Prints p50 and p95 of:
//   - background_start until the hidden desktop answers (background_windows), beside
//     `xvfb-run -a true`;
//   - background_launch of the desktop peer until background_windows lists its window,
//     beside starting the same program on that display and polling for its window with
//     `xdotool search`;
//   - background_screenshot of a 1920×1080 window, beside `xwd -id` of it on that display;
//   - background_elements of a window of 300 buttons, beside Debian's pyatspi reading
//     the same elements;
//   - background_click by id until the peer reports the press, beside `xdotool click`
//     at the button on that display.
// Run it with an accessibility bus, after building the tests:
//   scripts/x11-session.sh -- scripts/a11y-session.sh -- node bench/mcp/mcp_background.mjs _build [runs]
import { spawn, spawnSync } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import readline from "node:readline";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const modules = process.env.VORPIX_MCP_CLIENT_MODULES || path.join(here, "../../third_party/mcp-client/node_modules");
const build = path.resolve(process.argv[2] || "_build");
const runs = Number(process.argv[3] || 20);
const sdk = (p) => import(pathToFileURL(path.join(modules, "@modelcontextprotocol/sdk/dist/esm", p)).href);
const { Client } = await sdk("client/index.js");
const { StdioClientTransport } = await sdk("client/stdio.js");

const home = fs.mkdtempSync(path.join(os.tmpdir(), "vx-mcp-bg-"));
const sockets = fs.mkdtempSync("/tmp/vx-mcp-bsock-");
fs.chmodSync(sockets, 0o700);
const dataDir = path.join(home, ".local/share/VorpixQt/Vorpix");
fs.mkdirSync(dataDir, { recursive: true });
fs.writeFileSync(path.join(dataDir, "config.ini"), "[ai]\nmcpKeepAiShotsInHistory=false\nmcpYieldToUser=false\n");
const bare = { HOME: home, LOGNAME: process.env.LOGNAME || "root", PATH: process.env.PATH,
               SHELL: process.env.SHELL || "/bin/sh", TERM: "dumb", USER: process.env.USER || "root",
               VORPIX_SOCKET_DIR: sockets };
const peer = path.join(build, "tests/desktop/vorpix_deskpeer");
const manyPeer = path.join(build, "tests/desktop/vorpix-a11y-peer");

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))];
const report = (label, times, extra = "") => {
  times.sort((a, b) => a - b);
  console.log(`${label.padEnd(60)} p50 ${percentile(times, 50).toFixed(1)} ms  p95 ${percentile(times, 95).toFixed(1)} ms` +
              `  (${times.length} runs${extra})`);
};
const sleep = (ms) => new Promise((r) => setTimeout(r, ms));
const now = () => Number(process.hrtime.bigint()) / 1e6;
const text = (r) => r.content.filter((c) => c.type === "text").map((c) => c.text).join("\n");
const json = (t) => (t.includes("JSON: ") ? JSON.parse(t.slice(t.lastIndexOf("JSON: ") + 6).split("\n")[0]) : []);

let client;
const call = async (name, args = {}) => {
  const r = await client.callTool({ name, arguments: args }, undefined, { timeout: 120000 });
  if (r.isError) throw new Error(`${name}: ${text(r)}`);
  return r;
};
const windowTitled = async (title) => json(text(await call("background_windows"))).find((w) => w.title === title);
const until = async (test, ms = 30000) => {
  const deadline = Date.now() + ms;
  for (;;) {
    const v = await test();
    if (v) return v;
    if (Date.now() > deadline) throw new Error("timed out");
    await sleep(10);
  }
};
const launch = async (program, args) => Number(/pid=(\d+)/.exec(text(await call("background_launch", { path: program, args })))[1]);
// The private display of a program started there, as its environment names it.
const displayOf = (pid) => {
  const env = Object.fromEntries(fs.readFileSync(`/proc/${pid}/environ`, "latin1").split("\0").filter(Boolean)
                                   .map((kv) => [kv.slice(0, kv.indexOf("=")), kv.slice(kv.indexOf("=") + 1)]));
  return { ...process.env, DISPLAY: env.DISPLAY, XAUTHORITY: env.XAUTHORITY };
};

const gui = spawn(path.join(build, "src/vorpix"), ["--minimized"],
                  { env: { ...bare, DISPLAY: process.env.DISPLAY, XAUTHORITY: process.env.XAUTHORITY || "",
                           DBUS_SESSION_BUS_ADDRESS: process.env.DBUS_SESSION_BUS_ADDRESS || "" }, stdio: "ignore" });
// A window in front on the user's display: the acting tools' gates want one.
const front = spawn(path.join(build, "tests/capture/inputprobe"), ["--caption", "Front", "--rect", "50,50,200,150"],
                    { stdio: ["pipe", "ignore", "ignore"] });
try {
  const token = path.join(dataDir, "mcp-bridge.token");
  for (let i = 0; i < 300 && !fs.existsSync(token); ++i) await sleep(100);
  if (!fs.existsSync(token)) throw new Error("the program did not start its bridge");
  await sleep(1000);
  client = new Client({ name: "vorpix-bench", version: "1.0.0" });
  await client.connect(new StdioClientTransport({ command: path.join(build, "src/vorpix-mcp"), args: [], env: bare,
                                                  stderr: "ignore" }));

  // Start until the desktop answers.
  const starts = [];
  for (let i = 0; i < runs; ++i) {
    const t = now();
    await call("background_start");
    await call("background_windows");
    starts.push(now() - t);
    await call("background_stop");
  }
  report("background_start → desktop answers", starts);
  const xvfb = [];
  for (let i = 0; i < Math.min(runs, 10); ++i) {
    const t = now();
    spawnSync("xvfb-run", ["-a", "true"]);
    xvfb.push(now() - t);
  }
  report("xvfb-run -a true (a process)", xvfb);

  // Launch until listed.
  await call("background_start");
  const launches = [];
  let display;
  for (let i = 0; i < runs; ++i) {
    const title = `Bench Peer ${i}`;
    const t = now();
    const pid = await launch(peer, ["--title", title, "--log", path.join(home, "launch.log")]);
    await until(() => windowTitled(title));
    launches.push(now() - t);
    display = displayOf(pid);
    process.kill(pid, "SIGTERM");
  }
  report("background_launch → window listed", launches);
  const direct = [];
  for (let i = 0; i < runs; ++i) {
    const title = `Direct Peer ${i}`;
    const t = now();
    const p = spawn(peer, ["--title", title], { env: display, stdio: "ignore" });
    // Polled as the tool is (xdotool's own --sync looks only every half second).
    await until(() => String(spawnSync("xdotool", ["search", "--onlyvisible", "--name", title], { env: display }).stdout).trim());
    direct.push(now() - t);
    p.kill("SIGTERM");
  }
  report("the same program started there, polled by xdotool search", direct);

  // A 1920×1080 window, captured.
  const log = path.join(home, "peer.log");
  const bigPid = await launch(peer, ["--extended", "--title", "Big Peer", "--size", "1920x1080", "--log", log]);
  const big = await until(() => windowTitled("Big Peer"));
  const shots = [];
  let size = "";
  for (let i = 0; i < runs + 2; ++i) {
    const t = now();
    const r = await call("background_screenshot", { hwnd: big.hwnd });
    if (i >= 2) shots.push(now() - t);
    size = `${big.w}×${big.h}`;
    if (!r.content.some((c) => c.type === "image")) throw new Error("no image");
  }
  report(`background_screenshot (${size})`, shots);
  const xwds = [];
  const raw = String(big.hwnd % 2 ** 32);
  for (let i = 0; i < runs; ++i) {
    const t = now();
    const r = spawnSync("xwd", ["-silent", "-id", raw], { env: displayOf(bigPid), maxBuffer: 64 * 1024 * 1024 });
    xwds.push(now() - t);
    if (r.status !== 0) throw new Error("xwd failed");
  }
  report("xwd -id, same window, same display", xwds);

  // A click by id until the program reports it, beside a real click there.
  const okId = await until(async () => json(text(await call("background_elements", { hwnd: big.hwnd })))
                                       .find((e) => e.name.startsWith("OK"))?.id);
  const presses = () => (fs.readFileSync(log, "utf8").match(/^ok /gm) || []).length;
  const clicks = [];
  for (let i = 0; i < runs; ++i) {
    const before = presses();
    const t = now();
    await call("background_click", { id: okId });
    await until(() => presses() > before);
    clicks.push(now() - t);
  }
  report("background_click{id} → the program saw it", clicks);
  const place = /^button (\d+) (\d+) (\d+) (\d+)$/m.exec(fs.readFileSync(log, "utf8"));
  const okAt = [Number(place[1]) + 190 + 60, Number(place[2]) + 25]; // the OK button right of "Press"
  const real = [];
  for (let i = 0; i < runs; ++i) {
    const before = presses();
    const t = now();
    spawnSync("xdotool", ["mousemove", String(okAt[0]), String(okAt[1]), "click", "1"], { env: displayOf(bigPid) });
    await until(() => presses() > before, 5000);
    real.push(now() - t);
  }
  report("xdotool click there → the program saw it", real);

  // 300 elements.
  const manyPid = await launch(manyPeer, ["--many", "300"]);
  const many = await until(() => windowTitled("Vorpix Many Controls"));
  await until(async () => json(text(await call("background_elements", { hwnd: many.hwnd, max: 500 }))).length >= 300);
  const lists = [];
  for (let i = 0; i < runs; ++i) {
    const t = now();
    const n = json(text(await call("background_elements", { hwnd: many.hwnd, max: 500 }))).length;
    lists.push(now() - t);
    if (n < 300) throw new Error(`listed ${n}`);
  }
  report("background_elements · 300 buttons", lists);
  const py = spawn("/usr/bin/python3", [path.join(here, "../a11y/pyatspi_list.py"), String(manyPid)],
                   { env: process.env, stdio: ["pipe", "pipe", "ignore"] });
  const answers = readline.createInterface({ input: py.stdout });
  const next = () => new Promise((r) => answers.once("line", r));
  const pyTimes = [];
  let elements = 0;
  for (let i = 0; i < runs + 2; ++i) {
    const t = now();
    py.stdin.write("list\n");
    elements = Number(await next());
    if (i >= 2) pyTimes.push(now() - t);
  }
  py.kill();
  report("pyatspi · the same window's elements", pyTimes, `, ${elements} elements`);
  await call("background_stop");
  await client.close();
} finally {
  front.kill("SIGTERM");
  gui.kill("SIGTERM");
  await new Promise((r) => gui.once("exit", r));
  fs.rmSync(home, { recursive: true, force: true });
  fs.rmSync(sockets, { recursive: true, force: true });
}
