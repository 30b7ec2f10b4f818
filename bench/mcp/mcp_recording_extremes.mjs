// recording_start with regions past the screens, through the official MCP client and
// `vorpix --mcp` to the running program: the time of the start, of a status call while
// it records, of the stop, and the program's peak memory (VmHWM) for each, beside the
// same recording of the screen itself. One fresh program per case, so that each peak
// is its own. Run it inside an X session with the program built (see bench/README.md):
//   scripts/x11-session.sh --screen 1920x1080 -- node bench/mcp/mcp_recording_extremes.mjs _build/src/vorpix
import { spawn } from "node:child_process";
import fs from "node:fs";
import os from "node:os";
import path from "node:path";
import { fileURLToPath, pathToFileURL } from "node:url";

const here = path.dirname(fileURLToPath(import.meta.url));
const modules = process.env.VORPIX_MCP_CLIENT_MODULES || path.join(here, "../../third_party/mcp-client/node_modules");
const vorpix = path.resolve(process.argv[2] || "_build/src/vorpix");
const seconds = Number(process.argv[3] || 3);
const sdk = (p) => import(pathToFileURL(path.join(modules, "@modelcontextprotocol/sdk/dist/esm", p)).href);
const { Client } = await sdk("client/index.js");
const { StdioClientTransport } = await sdk("client/stdio.js");

const cases = [
  ["the screen itself (peer)", { x: 0, y: 0, w: 1920, h: 1080, format: "gif" }],
  ["8000x6000 from 0,0", { x: 0, y: 0, w: 8000, h: 6000, format: "gif" }],
  ["30000x30000 from 0,0", { x: 0, y: 0, w: 30000, h: 30000, format: "gif" }],
  ["off every screen", { x: 5000, y: 5000, w: 100, h: 100, format: "gif" }],
];

const ms = (t) => Number(process.hrtime.bigint() - t) / 1e6;
const peakMiB = (pid) => {
  const m = /VmHWM:\s+(\d+) kB/.exec(fs.readFileSync(`/proc/${pid}/status`, "utf8"));
  return m ? (Number(m[1]) / 1024).toFixed(0) : "?";
};

for (const [label, args] of cases) {
  const home = fs.mkdtempSync(path.join(os.tmpdir(), "vx-rec-bench-"));
  const sockets = fs.mkdtempSync("/tmp/vx-rec-bsock-");
  fs.chmodSync(sockets, 0o700);
  const dataDir = path.join(home, "share/VorpixQt/Vorpix");
  fs.mkdirSync(dataDir, { recursive: true });
  fs.writeFileSync(path.join(dataDir, "config.ini"),
                   "[ai]\nmcpAutoLaunchGui=false\nmcpAllowRecording=true\n[recording]\naudio=none\nopenTrim=false\nafterAction=none\n");
  const env = { ...process.env, HOME: home, XDG_DATA_HOME: path.join(home, "share"),
    XDG_CONFIG_HOME: path.join(home, "config"), VORPIX_SOCKET_DIR: sockets };
  const gui = spawn(vorpix, ["--minimized"], { env, stdio: "ignore" });
  try {
    const token = path.join(dataDir, "mcp-bridge.token");
    const deadline = Date.now() + 30000;
    while (!fs.existsSync(token) && Date.now() < deadline) await new Promise((r) => setTimeout(r, 100));
    if (!fs.existsSync(token)) throw new Error("the program did not start its bridge");
    const client = new Client({ name: "vorpix-bench", version: "1.0.0" });
    await client.connect(new StdioClientTransport({ command: vorpix, args: ["--mcp"], env, stderr: "ignore" }));
    let t = process.hrtime.bigint();
    const started = await client.callTool({ name: "recording_start", arguments: args });
    const startMs = ms(t);
    let line = `${label.padEnd(26)} start ${startMs.toFixed(1).padStart(7)} ms`;
    if (started.isError) {
      line += `  refused: ${started.content[0].text.slice(0, 60)}…`;
    } else {
      await new Promise((r) => setTimeout(r, seconds * 1000));
      t = process.hrtime.bigint();
      await client.callTool({ name: "recording_status", arguments: {} });
      const statusMs = ms(t);
      t = process.hrtime.bigint();
      const stopped = await client.callTool({ name: "recording_stop", arguments: {} });
      const stopMs = ms(t);
      const size = /^Recording saved: (.+)$/m.exec(stopped.content[0].text);
      line += `  status ${statusMs.toFixed(1).padStart(6)} ms  stop ${stopMs.toFixed(0).padStart(6)} ms` +
              (size ? `  ${path.basename(size[1])}` : `  ${stopped.content[0].text.slice(0, 60)}`);
    }
    console.log(`${line}  peak ${peakMiB(gui.pid)} MiB`);
    await client.close();
  } finally {
    gui.kill("SIGTERM");
    await new Promise((r) => gui.once("exit", r));
    fs.rmSync(home, { recursive: true, force: true });
    fs.rmSync(sockets, { recursive: true, force: true });
  }
}
