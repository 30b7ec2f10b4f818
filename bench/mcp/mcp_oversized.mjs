// Texts of megabytes sent to the running program by outside MCP clients: eight
// tools/call with unknown names of 2.8 MB each through the official SDK client and
// vorpix-mcp; the same eight as raw lines on the program's own socket, which no sidecar
// bounds first (the program parses each line on its GUI thread); one name of 3 MB
// alone; a request kind and a resource URI of 2.8 MB on the socket. Meanwhile a second
// connection pings the program: a cheap get_presence_state every 100 ms, which the
// program answers on its GUI thread, so its time is how long the GUI was held.
// Prints per phase the calls' time and the longest and median ping, then how much
// history.db (with its write-ahead log) grew and the program's peak memory (VmHWM).
// Run inside an X session with the program built:
//   scripts/x11-session.sh -- node bench/mcp/mcp_oversized.mjs _build
import { execFileSync, spawn } from "node:child_process";
import fs from "node:fs";
import net from "node:net";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const modules = process.env.VORPIX_MCP_CLIENT_MODULES || path.join(here, "../../third_party/mcp-client/node_modules");
const build = path.resolve(process.argv[2] || "_build");
const vorpix = path.join(build, "src/vorpix");
const sidecar = path.join(build, "src/vorpix-mcp");
const sdk = (p) => import(pathToFileURL(path.join(modules, "@modelcontextprotocol/sdk/dist/esm", p)).href);
const { Client } = await sdk("client/index.js");
const { StdioClientTransport } = await sdk("client/stdio.js");

const home = fs.mkdtempSync(path.join(os.tmpdir(), "vx-mcp-oversized-"));
const sockets = fs.mkdtempSync("/tmp/vx-mcp-osock-");
fs.chmodSync(sockets, 0o700);
const dataDir = path.join(home, ".local/share/VorpixQt/Vorpix");
fs.mkdirSync(dataDir, { recursive: true });
fs.writeFileSync(path.join(dataDir, "config.ini"), "[ai]\nmcpAutoLaunchGui=false\n[startup]\ncheckUpdate=false\n");
const env = { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, ".local/share"),
  XDG_CONFIG_HOME: path.join(home, ".config"), VORPIX_SOCKET_DIR: sockets };
delete env.VORPIX_DEV;
const socketPath = path.join(sockets, "Vorpix.McpBridge.v1");
const db = path.join(dataDir, "history.db");
const historyBytes = () => ["", "-wal"].reduce((n, s) => n + (fs.existsSync(db + s) ? fs.statSync(db + s).size : 0), 0);

// One connection to the program's socket: a request line in, its reply line out.
function bridgeConnection() {
  const socket = net.createConnection(socketPath);
  let buffered = "";
  const waiting = [];
  socket.setEncoding("utf8");
  socket.on("data", (d) => {
    buffered += d;
    let lf;
    while ((lf = buffered.indexOf("\n")) >= 0) {
      const line = buffered.slice(0, lf);
      buffered = buffered.slice(lf + 1);
      waiting.shift()?.(line);
    }
  });
  const ready = new Promise((resolve, reject) => { socket.once("connect", resolve); socket.once("error", reject); });
  return {
    ready,
    ask: (request) => new Promise((resolve) => { waiting.push(resolve); socket.write(JSON.stringify(request) + "\n"); }),
    close: () => socket.end(),
  };
}

const percentile = (values, p) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted.length ? sorted[Math.min(sorted.length - 1, Math.floor((p / 100) * sorted.length))] : NaN;
};
const peakKiB = (pid) => Number(/VmHWM:\s+(\d+)/.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"))?.[1] || NaN);

const gui = spawn(vorpix, ["--minimized"], { env, stdio: "ignore" });
try {
  const tokenFile = path.join(dataDir, "mcp-bridge.token");
  const deadline = Date.now() + 30000;
  while (!fs.existsSync(tokenFile) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
  if (!fs.existsSync(tokenFile)) throw new Error("the program did not start its bridge");
  const token = fs.readFileSync(tokenFile, "utf8").trim();

  // The ping, on a connection of its own.
  const pinger = bridgeConnection();
  await pinger.ready;
  let pings = [];
  let pinging = true;
  const pingLoop = (async () => {
    while (pinging) {
      const t = process.hrtime.bigint();
      await pinger.ask({ name: "get_presence_state", arguments: {}, token });
      pings.push(Number(process.hrtime.bigint() - t) / 1e6);
      await new Promise((r) => setTimeout(r, 100));
    }
  })();
  for (let i = 0; i < 20; ++i) await pinger.ask({ name: "get_presence_state", arguments: {}, token }); // warm up

  const client = new Client({ name: "vorpix-bench", version: "1.0.0" });
  await client.connect(new StdioClientTransport({ command: sidecar, args: [], env: { HOME: home, PATH: env.PATH,
    VORPIX_SOCKET_DIR: sockets }, stderr: "ignore" }));
  const raw = bridgeConnection();
  await raw.ready;

  const hugeName = (n, i) => "x".repeat(n) + String(i);
  const beforeBytes = historyBytes();
  const beforePeak = peakKiB(gui.pid);
  const phase = async (label, run) => {
    pings = [];
    await new Promise((r) => setTimeout(r, 300)); // a few pings at rest first
    const t = process.hrtime.bigint();
    const answers = await run();
    const ms = Number(process.hrtime.bigint() - t) / 1e6;
    await new Promise((r) => setTimeout(r, 300));
    console.log(`${label.padEnd(58)} ${ms.toFixed(0).padStart(6)} ms  ping max ${Math.max(...pings).toFixed(1)} ms` +
                `  p50 ${percentile(pings, 50).toFixed(1)} ms  (${pings.length} pings)  answer: ${answers}`);
  };
  const short = (s) => (s.length > 90 ? s.slice(0, 90) + "…" : s);
  await phase("SDK client → vorpix-mcp: 8 × tools/call, 2.8 MB names", async () => {
    let said = "";
    for (let i = 0; i < 8; ++i)
      said = await client.callTool({ name: hugeName(2_800_000, i), arguments: {} }).then(
        (r) => JSON.stringify(r), (e) => String(e.message));
    return short(said);
  });
  await phase("raw lines on the program's socket: 8 × 2.8 MB names", async () => {
    let said = "";
    for (let i = 0; i < 8; ++i)
      said = await raw.ask({ name: hugeName(2_800_000, i), arguments: {}, token });
    return short(said);
  });
  await phase("raw line on the program's socket: one 3 MB name", async () =>
    short(await raw.ask({ name: hugeName(3_000_000, 0), arguments: {}, token })));
  await phase("raw lines on the program's socket: 2.8 MB kind, 2.8 MB URI", async () => {
    await raw.ask({ kind: hugeName(2_800_000, 0), arguments: {}, token });
    return short(await raw.ask({ kind: "resources/read", arguments: { uri: hugeName(2_800_000, 0) }, token }));
  });
  // The audit as another reader sees it (Debian's python3 reads SQLite).
  const longest = execFileSync("python3", ["-c", "import sqlite3,sys; c=sqlite3.connect('file:'+sys.argv[1]+'?mode=ro', uri=True); " +
    "print(*c.execute(\"SELECT COUNT(*), MAX(LENGTH(tool)+LENGTH(params)+LENGTH(result)) FROM mcp_audit " +
    "WHERE tool <> 'get_presence_state'\").fetchone())", db], { encoding: "utf8" }).trim().split(" ");
  console.log(`history.db grew by ${((historyBytes() - beforeBytes) / 1024).toFixed(1)} KiB (the pings' audit rows ` +
              `included); ${longest[0]} audit rows of the texts, the longest ${longest[1]} characters; the program's peak ` +
              `memory ${(beforePeak / 1024).toFixed(1)} MiB before the texts, ${(peakKiB(gui.pid) / 1024).toFixed(1)} MiB after`);
  pinging = false;
  await pingLoop;
  await client.close();
  raw.close();
  pinger.close();
} finally {
  gui.kill("SIGTERM");
  await new Promise((r) => gui.once("exit", r));
  fs.rmSync(home, { recursive: true, force: true });
  fs.rmSync(sockets, { recursive: true, force: true });
}
