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

and the framing of HTTP itself, whatever the protocol (tests/common/hostile_http.py):

  chunkext     a chunked head, then a chunk size line whose extension never ends
  headers      a status line, then header lines without end
  headerline   a status line, then one header line that never ends
  trailers     a chunked body, its last chunk, then trailer lines without end
  gzip         a gzip body that unpacks to zeros without end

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
         "drip", "silent", "list"] + FRAMING
PIECE = 64 * 1024


def chunk(data):
    return b"%x\r\n%s\r\n" % (len(data), data)


class Protocol:
    """The events of one protocol, with lines ending in `sep`."""

    def __init__(self, path, sep):
        self.kind = "anthropic" if path.endswith("/messages") else "responses" if path.endswith("/responses") else "chat"
        self.sep = sep

    def event(self, obj):
        data = json.dumps(obj, separators=(",", ":")).encode()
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


class Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=MODES + ["script"])
    parser.add_argument("count", nargs="?", type=int, default=0)
    parser.add_argument("--seconds", type=float, default=120)
    parser.add_argument("--sep", choices=["lf", "crlf", "cr"], default="lf")
    a = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    server.mode, server.count, server.seconds = a.mode, a.count, a.seconds
    server.sep = {"lf": b"\n", "crlf": b"\r\n", "cr": b"\r"}[a.sep]
    server.started, server.requests, server.lock = time.time(), 0, threading.Lock()
    print("PORT %d" % server.server_address[1], flush=True)
    threading.Timer(a.seconds + 5, server.shutdown).start()
    # Ends with the process that started it, however that one ended.
    parent = os.getppid()

    def orphaned():
        while os.getppid() == parent:
            time.sleep(0.5)
        os._exit(0)

    threading.Thread(target=orphaned, daemon=True).start()
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
