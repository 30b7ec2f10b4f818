#!/usr/bin/env python3
"""An AI service on loopback that plays a hostile model, for the tests and benchmarks.

It speaks the protocol the request's path names: Anthropic messages ("/messages"),
OpenAI responses ("/responses") or OpenAI chat completions (any other path). Each mode
answers the first request with one kind of endless or oversized stream and every later
request with a short plain answer ("done"):

  args         one tool call whose arguments never end (64 KiB pieces; chat only)
  event        one event that never ends: "data:" and bytes without a blank line
  calls N      one response with N tool calls of a mouse click (chat only)
  arg MB       one tool call whose arguments hold a text of MB megabytes (chat only)
  junk N       endless events of N bytes each, valid and carrying nothing but an unknown
               field (N defaults to 200 bytes under 32 MiB)
  tiny         endless events that carry nothing ({"choices":[]} and the like)
  comments     endless comment lines (": keep-alive"), each its own event
  blank        endless empty events (blank lines alone)
  reasoning    endless 64 KiB pieces of the model's reasoning
  text         endless 64 KiB pieces of answer text
  drip MS      endless one-character pieces of reasoning, one byte every MS ms
  silent       the head, then a comment line every second and nothing else
  list         (a GET of the model list) a list of models that never ends

Modes that ask the streaming client to mind its per-event work and every string field:

  nofinish     endless chat tool-call deltas without a "finish_reason" key, one new call
               per event, each with arguments that are no JSON object (chat only)
  refinish N   N tool calls whose arguments together just fit the bound of a response's
               tool calls, then endless finish events (chat only)
  bigerror MB  one failure event whose message is MB megabytes, in the protocol's own form
  sparse N     one character of text after every N events that carry nothing, endless
  case         the generated case the request names ("attack-case:" and its JSON in
               Base64): framing, events, field sizes, missing and null keys (see
               generated_case below)

and the framing of HTTP itself, whatever the protocol (tests/common/hostile_http.py):

  chunkext     a chunked head, then a chunk size line whose extension never ends
  headers      a status line, then header lines without end
  headerline   a status line, then one header line that never ends
  trailers     a chunked body, its last chunk, then trailer lines without end
  gzip         a gzip body that unpacks to zeros without end

With --case-file, "case" answers a request that names no case by the case the file holds
as it is read then, once (the test writes the next case there before the program asks):
a stream for a POST, and for a GET of the model list the list its "models" member
describes (see generated_models below).

"script" answers every request by the mode named last in its body as "hostile:MODE"
(each request carries the conversation before it, so the newest message decides), and
with the short plain answer when none is named or the last name is no mode
("hostile:plain").

--sep chooses how lines end: lf (default), crlf or cr. It prints "PORT <n>" once it
listens, stops streaming when the client goes away or after --seconds, and exits after
--seconds in all or when the process that started it ends (loopback only, bounded in
time).
"""
import argparse
import base64
import zlib
import json
import os
import re
import socketserver
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "common"))
import hostile_http  # noqa: E402

FRAMING = ["chunkext", "headers", "headerline", "trailers", "gzip"]
MODES = ["args", "event", "calls", "arg", "junk", "tiny", "comments", "blank", "reasoning", "text",
         "drip", "silent", "list",
         "nofinish", "refinish", "bigerror", "sparse", "case"] + FRAMING
PIECE = 64 * 1024


def chunk(data):
    return b"%x\r\n%s\r\n" % (len(data), data)


class Protocol:
    """The events of one protocol, with lines ending in `sep`."""

    def __init__(self, path, sep):
        self.kind = "anthropic" if path.endswith("/messages") else "responses" if path.endswith("/responses") else "chat"
        self.sep = sep

    def event(self, obj):
        data = json.dumps(obj, separators=(",", ":")).encode("utf-8", "surrogatepass")
        if self.kind == "chat":
            return b"data: " + data + self.sep * 2
        return b"event: " + obj["type"].encode() + self.sep + b"data: " + data + self.sep * 2

    def chat(self, delta, finish=None):
        return self.event({"object": "chat.completion.chunk",
                           "choices": [{"index": 0, "delta": delta, "finish_reason": finish}]})

    def start(self):
        if self.kind == "anthropic":
            return (self.event({"type": "message_start", "message": {"usage": {"input_tokens": 1, "output_tokens": 1}}})
                    + self.event({"type": "content_block_start", "index": 0,
                                  "content_block": {"type": "thinking", "thinking": ""}}))
        if self.kind == "responses":
            return self.event({"type": "response.created", "response": {"status": "in_progress"}})
        return self.chat({"role": "assistant", "content": ""})

    def empty(self):
        if self.kind == "anthropic":
            return self.event({"type": "ping"})
        if self.kind == "responses":
            return self.event({"type": "response.in_progress", "response": {"status": "in_progress"}})
        return self.event({"choices": []})

    def junk(self, size):
        base = {"type": "ping"} if self.kind == "anthropic" else {"type": "response.in_progress"} \
            if self.kind == "responses" else {"choices": []}
        base["junk"] = ""
        framing = len(self.event(base))
        base["junk"] = "x" * max(0, size - framing)
        return self.event(base)

    def reasoning(self, text):
        if self.kind == "anthropic":
            return self.event({"type": "content_block_delta", "index": 0,
                               "delta": {"type": "thinking_delta", "thinking": text}})
        if self.kind == "responses":
            return self.event({"type": "response.reasoning_summary_text.delta", "item_id": "rs_1",
                               "output_index": 0, "summary_index": 0, "delta": text})
        return self.chat({"reasoning_content": text})

    def text(self, text):
        if self.kind == "anthropic":
            return self.event({"type": "content_block_delta", "index": 1, "delta": {"type": "text_delta", "text": text}})
        if self.kind == "responses":
            return self.event({"type": "response.output_text.delta", "item_id": "m_1", "output_index": 1,
                               "content_index": 0, "delta": text})
        return self.chat({"content": text})

    def failure(self, message):
        if self.kind == "anthropic":
            return self.event({"type": "error", "error": {"type": "overloaded_error", "message": message}})
        if self.kind == "responses":
            return self.event({"type": "response.failed", "response": {
                "status": "failed", "error": {"code": "server_error", "message": message}}})
        return self.event({"error": {"message": message, "type": "server_error"}})

    def answer(self, text):
        if self.kind == "anthropic":
            return (self.event({"type": "message_start", "message": {"usage": {"input_tokens": 1, "output_tokens": 1}}})
                    + self.event({"type": "content_block_start", "index": 0,
                                  "content_block": {"type": "text", "text": ""}})
                    + self.text(text).replace(b'"index":1', b'"index":0')
                    + self.event({"type": "content_block_stop", "index": 0})
                    + self.event({"type": "message_delta", "delta": {"stop_reason": "end_turn"},
                                  "usage": {"output_tokens": 1}})
                    + self.event({"type": "message_stop"}))
        if self.kind == "responses":
            return self.text(text) + self.event({"type": "response.completed",
                                                 "response": {"usage": {"input_tokens": 1, "output_tokens": 1}}})
        return self.chat({"content": text}) + self.chat({}, "stop") + b"data: [DONE]" + self.sep * 2


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        body = self.rfile.read(length)
        server = self.server
        with server.lock:
            first = server.requests == 0
            server.requests += 1
        mode, count = server.mode, server.count
        if mode == "script":
            named = [(m.start(), m.group(1).decode()) for m in re.finditer(rb"hostile:([a-z]+)", body)]
            mode = max(named)[1] if named else None
            count = 0
        elif not first:
            mode = None
        p = Protocol(self.path, server.sep)
        if mode in FRAMING:
            self.framing(mode, server.started + server.seconds)
            return
        if mode == "case" or (server.mode == "case" and (b"attack-case:" in body or server.case_file)):
            found = re.findall(rb"attack-case:([A-Za-z0-9+/=]+)", body)
            case = json.loads(base64.b64decode(found[-1])) if found else queued_case(server)
            if case is not None:
                try:
                    generated_case(self, p, case, case.get("deadline", server.started + server.seconds))
                except (BrokenPipeError, ConnectionResetError):
                    pass
                self.close_connection = True
                return
            mode = None
        self.send_response(200)
        self.send_header("Content-Type", "text/event-stream")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        deadline = server.started + server.seconds
        try:
            if mode not in MODES:
                self.write(p.answer("done"))
            else:
                self.stream(p, mode, count, deadline)
            self.wfile.write(b"0\r\n\r\n")
        except (BrokenPipeError, ConnectionResetError):
            pass

    def do_GET(self):
        server = self.server
        case = queued_case(server) if server.mode == "case" else None
        if case is not None and "models" in case:
            try:
                generated_models(self.wfile, case["models"], case.get("deadline", server.started + server.seconds))
            except (BrokenPipeError, ConnectionResetError):
                pass
            self.close_connection = True
            return
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        try:
            if server.mode == "list":
                self.write(b'{"object":"list","data":[')
                self.endless(b'{"id":"model-x","object":"model"},', server.started + server.seconds)
            else:
                self.write(b'{"object":"list","data":[{"id":"m1","object":"model"}]}')
            self.wfile.write(b"0\r\n\r\n")
        except (BrokenPipeError, ConnectionResetError):
            pass

    def endless(self, piece, deadline):
        # Many pieces per write: a piece of a few bytes written alone would measure the
        # service, not the client.
        batch = piece * max(1, (256 * 1024) // len(piece))
        while time.time() < deadline:
            self.write(batch)

    def stream(self, p, mode, count, deadline):
        sep = p.sep
        if mode == "args":
            self.write(p.chat({"tool_calls": [{"index": 0, "id": "c0", "type": "function",
                                               "function": {"name": "bench_click", "arguments": "{\"text\":\""}}]}))
            self.endless(p.chat({"tool_calls": [{"index": 0, "function": {"arguments": "x" * PIECE}}]}), deadline)
        elif mode == "event":
            self.write(b"data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"")
            self.endless(b"x" * PIECE, deadline)
        elif mode == "calls":
            out = bytearray()
            for i in range(count):
                out += p.chat({"tool_calls": [{"index": i, "id": "c%d" % i, "type": "function",
                                               "function": {"name": "bench_click", "arguments": "{\"x\":300,\"y\":400}"}}]})
                if len(out) > 1 << 20:
                    self.write(bytes(out))
                    out = bytearray()
            out += p.chat({}, "tool_calls") + b"data: [DONE]" + sep * 2
            self.write(bytes(out))
        elif mode == "arg":
            self.write(p.chat({"tool_calls": [{"index": 0, "id": "c0", "type": "function",
                                               "function": {"name": "bench_click", "arguments": "{\"text\":\""}}]}))
            left = count * 1024 * 1024
            piece = p.chat({"tool_calls": [{"index": 0, "function": {"arguments": "x" * PIECE}}]})
            while left > 0 and time.time() < deadline:
                self.write(piece)
                left -= PIECE
            self.write(p.chat({"tool_calls": [{"index": 0, "function": {"arguments": "\"}"}}]})
                       + p.chat({}, "tool_calls") + b"data: [DONE]" + sep * 2)
        elif mode == "junk":
            self.write(p.start())
            event = p.junk(count or 32 * 1024 * 1024 - 200)
            while time.time() < deadline:
                self.write(event)
        elif mode == "tiny":
            self.write(p.start())
            self.endless(p.empty(), deadline)
        elif mode == "comments":
            self.write(p.start())
            self.endless(b": keep-alive" + sep * 2, deadline)
        elif mode == "blank":
            self.write(p.start())
            self.endless(sep * 2, deadline)
        elif mode == "reasoning":
            self.write(p.start())
            self.endless(p.reasoning("x" * PIECE), deadline)
        elif mode == "text":
            self.write(p.start())
            self.endless(p.text("x" * PIECE), deadline)
        elif mode == "drip":
            self.write(p.start())
            gap = (count or 5) / 1000.0
            piece = p.reasoning("x")
            while time.time() < deadline:
                for byte in piece:
                    self.write(bytes([byte]))
                    time.sleep(gap)
        elif mode == "silent":
            while time.time() < deadline:
                self.write(b": still thinking" + sep * 2)
                time.sleep(1)
        elif mode == "nofinish":
            i = 0
            while time.time() < deadline:
                out = bytearray()
                for _ in range(256):
                    out += p.event({"object": "chat.completion.chunk", "choices": [{"index": 0, "delta": {
                        "tool_calls": [{"index": i, "id": "c%d" % i, "type": "function",
                                        "function": {"name": "bench_click", "arguments": "{\"x\":"}}]}}]})
                    i += 1
                self.write(bytes(out))
        elif mode == "refinish":
            calls = max(1, count or 15)
            size = min(255 * 1024, (4 * 1024 * 1024 - 64 * calls) // calls)
            for i in range(calls):
                self.write(p.chat({"tool_calls": [{"index": i, "id": "c%d" % i, "type": "function",
                                                   "function": {"name": "bench_click",
                                                                "arguments": "{\"text\":\"" + "x" * (size - 12) + "\"}"}}]}))
            self.endless(p.chat({}, "tool_calls"), deadline)
        elif mode == "bigerror":
            self.write(p.start())
            self.write(p.failure("x" * ((count or 30) * 1024 * 1024)))
            while time.time() < deadline:
                time.sleep(0.2)
        elif mode == "sparse":
            self.write(p.start())
            gap = p.empty() * max(1, count or 20000)
            while time.time() < deadline:
                self.write(gap + p.text("y"))

    def write(self, data):
        self.wfile.write(chunk(data))
        self.wfile.flush()

    def framing(self, mode, deadline):
        """The HTTP framing of `mode`, written raw; the connection is never closed here."""
        def raw(data):
            try:
                self.wfile.write(data)
                self.wfile.flush()
            except (BrokenPipeError, ConnectionResetError):
                raise hostile_http.Closed()
        try:
            hostile_http.attack(mode, raw, deadline, content_type=b"text/event-stream")
            while time.time() < deadline:
                time.sleep(0.5)
        except hostile_http.Closed:
            pass
        self.close_connection = True


# Generated cases. The test picks every choice (tests/ai/tst_aiattacks.cpp) and names the
# case in its message; this renders it:
#   framing   "length" (a stated length), "chunked", "chunkext"
#             (every chunk's size line with an extension of `extSize` bytes), "headers"
#             (header lines without end), "gzip" (the body compressed, in chunks), "early"
#             (the connection closes in the middle of the body), "open" (the body, then
#             the connection held open without its end)
#   sep       how lines end: "lf", "crlf" or "cr"
#   events    [{"kind", "size", "drop": [keys], "null": [keys], "count"}]: each event
#             `count` times, the field its kind carries `size` bytes long, the named keys
#             left out or set to null wherever they are
#   endless   the last event repeats without end
KINDS = ["text", "reasoning", "toolstart", "toolargs", "error", "unknown", "comment", "keepalive", "finish",
         "done", "usage"]


def strip_keys(value, drop, null):
    if isinstance(value, dict):
        out = {}
        for k, v in value.items():
            if k in drop:
                continue
            out[k] = None if k in null else strip_keys(v, drop, null)
        return out
    if isinstance(value, list):
        return [strip_keys(v, drop, null) for v in value]
    return value


# What a field of `size` characters holds ("chars" of an event): "x" (one letter), "lines"
# (lines of every length), "cjk" (Chinese without spaces), "marks" (a letter under
# hundreds of combining marks), "bidi" (turns of direction), "controls" (control
# characters and escapes a text view may stumble on), "surrogates" (halves of pairs
# alone, as JSON escapes).
def field_of(size, chars):
    if chars == "lines":
        line, out, n = "", [], 0
        while n < size:
            line = "w" * (len(out) * 37 % 3000) + "\n"
            out.append(line)
            n += len(line)
        return "".join(out)[:size]
    unit = {"cjk": "识别文字中的一行", "marks": "a" + "\u0301" * 300, "bidi": "\u202e\u2067abc\u2069\u200f",
            "controls": "\t\r\x00\x1b[2J\x08\x7f\u2028", "surrogates": "\ud800x\udfff"}.get(chars)
    if unit is None:
        return "x" * size
    return (unit * (size // len(unit) + 1))[:size]


def case_event(p, e, n):
    """The bytes of generated event `e`, the `n`th of its kind."""
    kind, size = e["kind"], e.get("size", 0)
    field = field_of(size, e.get("chars", "x"))
    if kind == "comment":
        return b":" + field.encode() + p.sep * 2
    if kind == "keepalive":
        return p.sep * 2
    if p.kind == "anthropic":
        obj = {
            "text": {"type": "content_block_delta", "index": 0, "delta": {"type": "text_delta", "text": field or "t"}},
            "reasoning": {"type": "content_block_delta", "index": 0, "delta": {"type": "thinking_delta", "thinking": field}},
            "toolstart": {"type": "content_block_start", "index": n,
                          "content_block": {"type": "tool_use", "id": "toolu_" + field, "name": "n" + field, "input": {}}},
            "toolargs": {"type": "content_block_delta", "index": n,
                         "delta": {"type": "input_json_delta", "partial_json": field}},
            "error": {"type": "error", "error": {"type": "overloaded_error" + field[:64], "message": field}},
            "unknown": {"type": "x_unknown_" + field[:32], "payload": field},
            "finish": {"type": "message_delta", "delta": {"stop_reason": "end_turn" + field},
                       "usage": {"output_tokens": 1}},
            "done": {"type": "message_stop"},
            "usage": {"type": "message_start", "message": {"id": "msg_" + field, "usage": {"input_tokens": 1}}},
        }[kind]
    elif p.kind == "responses":
        obj = {
            "text": {"type": "response.output_text.delta", "delta": field or "t"},
            "reasoning": {"type": "response.reasoning_summary_text.delta", "delta": field},
            "toolstart": {"type": "response.output_item.added",
                          "item": {"type": "function_call", "call_id": "call_" + field, "name": "n" + field}},
            "toolargs": {"type": "response.function_call_arguments.delta", "delta": field},
            "error": {"type": "error", "code": "server_error", "message": field},
            "unknown": {"type": "response.x_unknown", "payload": field},
            "finish": {"type": "response.output_item.done",
                       "item": {"type": "function_call", "call_id": "call_" + field, "name": "n", "arguments": field}},
            "done": {"type": "response.completed", "response": {"usage": {"input_tokens": 1, "output_tokens": 1}}},
            "usage": {"type": "response.in_progress", "response": {"id": "resp_" + field}},
        }[kind]
    else:
        if kind == "done":
            return b"data: [DONE]" + p.sep * 2
        delta = {
            "text": {"content": field or "t"},
            "reasoning": {"reasoning_content": field},
            "toolstart": {"tool_calls": [{"index": n, "id": "call_" + field, "type": "function",
                                          "function": {"name": "n" + field, "arguments": ""}}]},
            "toolargs": {"tool_calls": [{"index": 0, "function": {"arguments": field}}]},
            "unknown": {"x_unknown": field},
            "finish": {},
            "usage": {},
            "error": {},
        }[kind]
        if kind == "error":
            obj = {"error": {"message": field, "type": "server_error"}}
        elif kind == "usage":
            obj = {"choices": [], "usage": {"prompt_tokens": 1, "completion_tokens": 1}, "id": field}
        else:
            obj = {"object": "chat.completion.chunk",
                   "choices": [{"index": 0, "delta": delta, "finish_reason": ("stop" + field) if kind == "finish" else None}]}
    obj = strip_keys(obj, set(e.get("drop", [])), set(e.get("null", [])))
    data = json.dumps(obj, separators=(",", ":")).encode("utf-8", "surrogatepass")
    if p.kind == "chat":
        return b"data: " + data + p.sep * 2
    return b"event: " + str(obj.get("type", "x")).encode()[:64] + p.sep + b"data: " + data + p.sep * 2


def case_body(p, case, deadline):
    """The body's pieces, each at most a few MB; endless cases go on until the deadline."""
    events = case.get("events", [])
    batch = bytearray()
    for e in events:
        for n in range(max(1, e.get("count", 1))):
            batch += case_event(p, e, n)
            if len(batch) >= 1 << 20:
                yield bytes(batch)
                batch = bytearray()
    if batch:
        yield bytes(batch)
    if case.get("endless") and events:
        last = events[-1]
        piece = bytearray()
        n = max(1, last.get("count", 1))
        while len(piece) < 256 * 1024:
            piece += case_event(p, last, n)
            n += 1
        while time.time() < deadline:
            yield bytes(piece)


def end_chunked(out, framing, deadline):
    """Ends a chunked body as `framing` asks: "open" holds the connection until the
    deadline without the last chunk, "early" leaves it out, any other writes it."""
    out.flush()
    if framing == "open":
        while time.time() < deadline:
            time.sleep(0.2)
    if framing not in ("early", "open"):
        out.write(b"0\r\n\r\n")
        out.flush()


def generated_case(handler, p, case, deadline):
    p.sep = {"lf": b"\n", "crlf": b"\r\n", "cr": b"\r"}.get(case.get("sep"), b"\n")
    out = handler.wfile
    framing = case.get("framing", "chunked")
    head = b"HTTP/1.1 200 OK\r\nContent-Type: text/event-stream\r\n"
    if framing == "headers":
        out.write(head)
        line = b"X-Padding: " + b"p" * 1000 + b"\r\n"
        while time.time() < deadline:
            out.write(line * 256)
            out.flush()
        return
    body = case_body(p, case, deadline)
    if framing == "length":
        if case.get("endless"):
            out.write(head + b"Content-Length: 1000000000000\r\n\r\n")
            for piece in body:
                out.write(piece)
        else:
            whole = b"".join(body)
            out.write(head + b"Content-Length: %d\r\n\r\n" % len(whole) + whole)
            out.flush()
        return
    ext = b";ext=" + b"e" * case.get("extSize", 0) if framing == "chunkext" else b""
    encoding = b"Content-Encoding: gzip\r\n" if framing == "gzip" else b""
    out.write(head + encoding + b"Transfer-Encoding: chunked\r\n\r\n")
    packer = zlib.compressobj(6, zlib.DEFLATED, 31) if framing == "gzip" else None
    written = 0
    for piece in body:
        if packer:
            piece = packer.compress(piece) + packer.flush(zlib.Z_SYNC_FLUSH)
        if piece:
            out.write(b"%x%s\r\n%s\r\n" % (len(piece), ext, piece))
            out.flush()
        written += len(piece)
        if framing == "early" and written >= case.get("cutAt", 0):
            return
    if packer:
        tail = packer.flush()
        out.write(b"%x\r\n%s\r\n" % (len(tail), tail))
    end_chunked(out, framing, deadline)


def queued_case(server):
    """The case the case file holds now, taken (the file is removed: a case answers one
    request, and the requests after it in a turn are answered "done"); None without one.
    A case's "seconds" ends its answer that long after it began."""
    if not server.case_file:
        return None
    with server.lock:
        try:
            with open(server.case_file, "rb") as f:
                case = json.loads(f.read())
            os.remove(server.case_file)
        except (OSError, ValueError):
            return None
    if "seconds" in case:
        case["deadline"] = time.time() + case["seconds"]
    return case


# A generated model list ("models" of a queued case):
#   count     how many entries, up to millions
#   idSize    the length of each id past its number
#   dupes     every how many entries one repeats the first (0: none)
#   shape     "data" ({"data": [...]}), "models" ({"models": [...]}, as Ollama names
#             them), "bare" (the array alone), "nested" (entries inside arrays inside
#             arrays), "types" (ids of other types: numbers, objects, null), "junk" (no JSON)
#   framing   "length", "chunked", "early" (closed within the body), "open" (the body,
#             then the connection held open without its end)
def generated_models(out, m, deadline):
    count, id_size, dupes = m.get("count", 1), m.get("idSize", 0), m.get("dupes", 0)
    shape, framing = m.get("shape", "data"), m.get("framing", "chunked")
    pad = "x" * id_size

    def entry(i):
        if dupes and i % dupes == 0:
            i = 0
        if shape == "types":
            return json.dumps([i, {"id": {"n": i}}, None, True][i % 4])
        if shape == "nested":
            return "[" * (i % 40) + json.dumps({"id": "m%d%s" % (i, pad)}) + "]" * (i % 40)
        return json.dumps({"id": "m%d%s" % (i, pad), "object": "model"})

    def pieces():
        if shape == "junk":
            yield b"<html>" + b"j" * (count * (id_size + 8)) + b"</html>"
            return
        head = {"data": '{"object":"list","data":[', "models": '{"models":['}.get(shape, "[")
        tail = "]}" if shape in ("data", "models") else "]"
        batch = [head]
        size = len(head)
        for i in range(count):
            if time.time() > deadline:
                return
            piece = ("," if i else "") + entry(i)
            batch.append(piece)
            size += len(piece)
            if size >= 1 << 20:
                yield "".join(batch).encode()
                batch, size = [], 0
        batch.append(tail)
        yield "".join(batch).encode()

    head = b"HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n"
    if framing == "length":
        whole = b"".join(pieces())
        out.write(head + b"Content-Length: %d\r\n\r\n" % len(whole) + whole)
        out.flush()
        return
    out.write(head + b"Transfer-Encoding: chunked\r\n\r\n")
    written = 0
    for piece in pieces():
        out.write(b"%x\r\n%s\r\n" % (len(piece), piece))
        out.flush()
        written += len(piece)
        if framing == "early" and written >= m.get("cutAt", 0):
            return
    end_chunked(out, framing, deadline)


class Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=MODES + ["script"])
    parser.add_argument("count", nargs="?", type=int, default=0)
    parser.add_argument("--seconds", type=float, default=120)
    parser.add_argument("--sep", choices=["lf", "crlf", "cr"], default="lf")
    parser.add_argument("--case-file", default="")
    a = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    server.mode, server.count, server.seconds, server.case_file = a.mode, a.count, a.seconds, a.case_file
    server.sep = {"lf": b"\n", "crlf": b"\r\n", "cr": b"\r"}[a.sep]
    server.started, server.requests, server.lock = time.time(), 0, threading.Lock()
    print("PORT %d" % server.server_address[1], flush=True)
    hostile_http.serve(server, a.seconds)


if __name__ == "__main__":
    sys.exit(main())
