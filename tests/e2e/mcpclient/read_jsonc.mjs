// An independent reader of JSON with comments and trailing commas (Zed and OpenCode
// settings) for the tests: parses a file with the pinned jsonc-parser and prints the
// value as JSON, or exits 1 with the parser's errors.
// Usage: node read_jsonc.mjs FILE   (VORPIX_MCP_CLIENT_MODULES names the node_modules)
import fs from "node:fs";
import path from "node:path";
import { createRequire } from "node:module";

const require = createRequire(path.join(process.env.VORPIX_MCP_CLIENT_MODULES, "index.js"));
const { parse, printParseErrorCode } = require("jsonc-parser");
const errors = [];
const value = parse(fs.readFileSync(process.argv[2], "utf8"), errors, { allowTrailingComma: true, disallowComments: false });
if (errors.length) {
  console.error(errors.map((e) => `${printParseErrorCode(e.error)} at ${e.offset}`).join("; "));
  process.exit(1);
}
process.stdout.write(JSON.stringify(value));
