#!/usr/bin/env python3
"""An OpenAI-compatible chat service on loopback that plays a hostile model.

Each mode answers the first request with one kind of endless or oversized stream and
every later request with a short plain answer:

  args         one tool call whose arguments never end (64 KiB pieces)
  event        one event that never ends: "data:" and bytes without a blank line
  calls N      one response with N tool calls of a mouse click
  arg MB       one tool call whose arguments hold a text of MB megabytes

It prints "PORT <n>" once it listens, stops streaming when the client goes away or after
--seconds, and exits after --seconds in all (loopback only, bounded in time).
"""
import argparse
import json
import socketserver
import sys
import threading
import time
from http.server import BaseHTTPRequestHandler


def chunk(data):
    return b"%x\r\n%s\r\n" % (len(data), data)


def event(obj):
    return b"data: " + json.dumps(obj, separators=(",", ":")).encode() + b"\n\n"


def delta(d, finish=None):
    return event({"object": "chat.completion.chunk",
                  "choices": [{"index": 0, "delta": d, "finish_reason": finish}]})


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        self.rfile.read(length)
        server = self.server
        with server.lock:
            first = server.requests == 0
            server.requests += 1
        self.send_response(200)
        self.send_header("Content-Type", "text/event-stream")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        deadline = server.started + server.seconds
        try:
            if not first:
                self.write(delta({"content": "done"}) + delta({}, "stop") + b"data: [DONE]\n\n")
                self.wfile.write(b"0\r\n\r\n")
                return
            mode = server.mode
            if mode == "args":
                self.write(delta({"tool_calls": [{"index": 0, "id": "c0", "type": "function",
                                                  "function": {"name": "bench_click", "arguments": "{\"text\":\""}}]}))
                piece = delta({"tool_calls": [{"index": 0, "function": {"arguments": "x" * 65536}}]})
                while time.time() < deadline:
                    self.write(piece)
            elif mode == "event":
                self.write(b"data: {\"choices\":[{\"index\":0,\"delta\":{\"content\":\"")
                piece = b"x" * 65536
                while time.time() < deadline:
                    self.write(piece)
            elif mode == "calls":
                out = bytearray()
                for i in range(server.count):
                    out += delta({"tool_calls": [{"index": i, "id": "c%d" % i, "type": "function",
                                                  "function": {"name": "bench_click",
                                                               "arguments": "{\"x\":300,\"y\":400}"}}]})
                    if len(out) > 1 << 20:
                        self.write(bytes(out))
                        out = bytearray()
                out += delta({}, "tool_calls") + b"data: [DONE]\n\n"
                self.write(bytes(out))
                self.wfile.write(b"0\r\n\r\n")
            elif mode == "arg":
                self.write(delta({"tool_calls": [{"index": 0, "id": "c0", "type": "function",
                                                  "function": {"name": "bench_click", "arguments": "{\"text\":\""}}]}))
                left = server.count * 1024 * 1024
                piece = delta({"tool_calls": [{"index": 0, "function": {"arguments": "x" * 65536}}]})
                while left > 0 and time.time() < deadline:
                    self.write(piece)
                    left -= 65536
                self.write(delta({"tool_calls": [{"index": 0, "function": {"arguments": "\"}"}}]})
                           + delta({}, "tool_calls") + b"data: [DONE]\n\n")
                self.wfile.write(b"0\r\n\r\n")
        except (BrokenPipeError, ConnectionResetError):
            pass

    def write(self, data):
        self.wfile.write(chunk(data))


class Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=["args", "event", "calls", "arg"])
    parser.add_argument("count", nargs="?", type=int, default=0)
    parser.add_argument("--seconds", type=float, default=120)
    a = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    server.mode, server.count, server.seconds = a.mode, a.count, a.seconds
    server.started, server.requests, server.lock = time.time(), 0, threading.Lock()
    print("PORT %d" % server.server_address[1], flush=True)
    threading.Timer(a.seconds + 5, server.shutdown).start()
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
