// The scripted tool loop of bench_ai_chat driven by the official OpenAI Node client:
// streamed chat completions with one tool; each tool call is answered at once, the
// next request carries the whole conversation, until the model answers. Prints
// "loop_ms <ms>" from the first request to the answer.
//   node openai_tool_loop.mjs <base URL> <node_modules of the client> <rounds>
import path from "node:path";
import { pathToFileURL } from "node:url";

const [baseURL, modules, roundsArg] = process.argv.slice(2);
const { default: OpenAI } = await import(pathToFileURL(path.join(modules, "openai/index.mjs")).href);
const client = new OpenAI({ baseURL, apiKey: "bench-key", maxRetries: 0 });
const tools = [{
  type: "function",
  function: {
    name: "bench_step",
    description: "Does one step of the task.",
    parameters: { type: "object", properties: { i: { type: "integer" } } },
  },
}];
const messages = [{ role: "user", content: "把 79 步都做完" }];
const rounds = Number(roundsArg);

const started = process.hrtime.bigint();
for (let round = 0; round <= rounds; ++round) {
  const stream = await client.chat.completions.create({
    model: "m", stream: true, messages, tools, stream_options: { include_usage: true },
  });
  let text = "";
  const calls = [];
  for await (const chunk of stream) {
    const delta = chunk.choices?.[0]?.delta;
    if (!delta) continue;
    if (delta.content) text += delta.content;
    for (const call of delta.tool_calls ?? []) {
      const slot = (calls[call.index] ??= { id: "", name: "", arguments: "" });
      if (call.id) slot.id = call.id;
      if (call.function?.name) slot.name = call.function.name;
      slot.arguments += call.function?.arguments ?? "";
    }
  }
  if (calls.length === 0) break;
  messages.push({
    role: "assistant", content: text,
    tool_calls: calls.map((c) => ({ id: c.id, type: "function", function: { name: c.name, arguments: c.arguments } })),
  });
  for (const c of calls) {
    const args = JSON.parse(c.arguments || "{}");
    messages.push({ role: "tool", tool_call_id: c.id, content: `Step ${args.i} done.` });
  }
}
const ms = Number(process.hrtime.bigint() - started) / 1e6;
console.log(`loop_ms ${ms.toFixed(1)}`);
