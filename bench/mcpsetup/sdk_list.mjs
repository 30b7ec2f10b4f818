// The official SDK client's handshake with a server, as the self-test's peer: start,
// initialize, tools/list, close. Usage: node sdk_list.mjs <server>
import path from "node:path";
import { pathToFileURL } from "node:url";

const modules = process.env.VORPIX_MCP_CLIENT_MODULES;
const sdk = (p) => import(pathToFileURL(path.join(modules, "@modelcontextprotocol/sdk/dist/esm", p)).href);
const { Client } = await sdk("client/index.js");
const { StdioClientTransport } = await sdk("client/stdio.js");
const env = {};
for (const k of ["HOME", "LOGNAME", "PATH", "SHELL", "TERM", "USER"]) if (process.env[k] !== undefined) env[k] = process.env[k];
const client = new Client({ name: "bench", version: "1.0.0" });
await client.connect(new StdioClientTransport({ command: process.argv[2], args: [], env, stderr: "ignore" }));
await client.listTools();
await client.close();
