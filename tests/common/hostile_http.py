#!/usr/bin/env python3
"""An HTTP peer on loopback that answers with hostile framing, for the tests of the
program's HTTP client and of the requests made through it (uploads, downloads, AI).

It reads each request (its head and the body its Content-Length states), prints
"REQUEST <method> <path>", and answers by MODE, as fast as loopback carries, until the
client goes away or --seconds pass; it never closes a connection itself. When the client
closes one it prints "CLOSED <bytes sent>"; when the client stops taking what it sends for
a second (the connection's flow control holds it) it prints "BLOCKED <bytes sent>" once;
when a flood ends at --limit it prints "DONE <bytes sent>".

  chunkext       a chunked head, then a chunk size line whose extension never ends
  headers        a status line, then header lines without end
  headerline     a status line, then one header line that never ends
  statusline     a status line that never ends
  informational  "100 Continue" heads without end
  trailers       a chunked body "ok", its last chunk, then trailer lines without end
  body           a head without a length, then a body without end
  length         a head that states a vast length, then a body without end
  chunks         chunks of 64 KiB without end
  tinychunks     chunks of one byte without end
  gzip           a gzip body that unpacks to zeros without end
  trickle        a head without a length, then one byte of body every --gap ms
  silent         nothing at all
  ok             a plain answer: "ok"

--status sets the status of the hostile head (200 by default); --first answers only the
first request by MODE and every later one as "ok"; --limit ends a flood after that many
bytes (the connection then stays open and silent). It prints "PORT <n>" once it listens,
and exits after --seconds or when the process that started it ends.
"""
import argparse
import os
import select
import socket
import socketserver
import sys
import threading
import time
import zlib

MODES = ["chunkext", "headers", "headerline", "statusline", "informational", "trailers", "body", "length",
         "chunks", "tinychunks", "gzip", "trickle", "silent", "ok"]
BATCH = 256 * 1024


class Closed(Exception):
    pass


class Limit(Exception):
    pass


def attack(mode, write, deadline, status=200, gap_ms=200, content_type=b"application/octet-stream"):
    """Writes the answer of `mode` with `write` (which raises Closed when the client has
    gone) until `deadline` or until the flood ends."""
    head = b"HTTP/1.1 %d Hostile\r\nContent-Type: %s\r\n" % (status, content_type)

    def flood(piece, opening=b""):
        if opening:
            write(opening)
        batch = piece * max(1, BATCH // len(piece))
        while time.time() < deadline:
            write(batch)

    if mode == "chunkext":
        flood(b"x", head + b"Transfer-Encoding: chunked\r\n\r\n10;ext=")
    elif mode == "headers":
        flood(b"X-Pad: " + b"h" * 57 + b"\r\n", head)
    elif mode == "headerline":
        flood(b"h", head + b"X-Pad: ")
    elif mode == "statusline":
        flood(b"s", b"HTTP/1.1 200 ")
    elif mode == "informational":
        flood(b"HTTP/1.1 100 Continue\r\n\r\n")
    elif mode == "trailers":
        flood(b"X-Trailer: " + b"t" * 53 + b"\r\n", head + b"Transfer-Encoding: chunked\r\n\r\n2\r\nok\r\n0\r\n")
    elif mode == "body":
        flood(b"b" * 4096, head + b"\r\n")
    elif mode == "length":
        flood(b"b" * 4096, head + b"Content-Length: 999999999999999\r\n\r\n")
    elif mode == "chunks":
        piece = b"c" * (64 * 1024)
        flood(b"%x\r\n%s\r\n" % (len(piece), piece), head + b"Transfer-Encoding: chunked\r\n\r\n")
    elif mode == "tinychunks":
        flood(b"1\r\nc\r\n", head + b"Transfer-Encoding: chunked\r\n\r\n")
    elif mode == "gzip":
        packer = zlib.compressobj(9, zlib.DEFLATED, 31)
        write(head + b"Content-Encoding: gzip\r\n\r\n" + packer.compress(b""))
        zeros = bytes(1024 * 1024)
        while time.time() < deadline:
            write(packer.compress(zeros) + packer.flush(zlib.Z_SYNC_FLUSH))
    elif mode == "trickle":
        write(head + b"\r\n")
        while time.time() < deadline:
            write(b"t")
            time.sleep(gap_ms / 1000.0)
    elif mode == "ok":
        write(b"HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: 2\r\n\r\nok")


class Handler(socketserver.BaseRequestHandler):
    def handle(self):
        server = self.server
        sock = self.request
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        sent = [0]
        blocked = [False]

        def write(data):
            if server.limit and sent[0] >= server.limit:
                raise Limit()
            view = memoryview(data)
            while view:
                ready = select.select([], [sock], [], 1.0)[1]
                if not ready:
                    if not blocked[0]:
                        blocked[0] = True
                        server.say("BLOCKED %d" % sent[0])
                    if time.time() > server.deadline:
                        raise Closed()
                    continue
                try:
                    n = sock.send(view)
                except (BrokenPipeError, ConnectionResetError):
                    raise Closed()
                sent[0] += n
                view = view[n:]

        buffer = b""
        try:
            while True:
                # One request: its head, then the body its length states.
                while b"\r\n\r\n" not in buffer:
                    data = sock.recv(65536)
                    if not data:
                        return
                    buffer += data
                head, _, buffer = buffer.partition(b"\r\n\r\n")
                lines = head.split(b"\r\n")
                method, path = (lines[0].split(b" ") + [b"", b""])[:2]
                length = 0
                for line in lines[1:]:
                    name, _, value = line.partition(b":")
                    if name.strip().lower() == b"content-length":
                        length = int(value.strip() or b"0")
                while len(buffer) < length:
                    data = sock.recv(65536)
                    if not data:
                        return
                    buffer += data
                buffer = buffer[length:]
                with server.lock:
                    server.requests += 1
                    first = server.requests == 1
                server.say("REQUEST %s %s" % (method.decode(errors="replace"), path.decode(errors="replace")))
                mode = server.mode if (first or not server.first) else "ok"
                try:
                    attack(mode, write, server.deadline, server.status, server.gap)
                except Closed:
                    return
                except Limit:
                    server.say("DONE %d" % sent[0])
                if mode == "ok":
                    continue
                # The flood is over (or its limit reached): the connection stays open and
                # silent until the client goes away.
                while time.time() < server.deadline:
                    if select.select([sock], [], [], 0.5)[0]:
                        try:
                            if not sock.recv(65536):
                                break
                        except (ConnectionResetError, OSError):
                            break
                return
        except (BrokenPipeError, ConnectionResetError, OSError):
            return
        finally:
            server.say("CLOSED %d" % sent[0])


class Server(socketserver.ThreadingMixIn, socketserver.TCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def say(self, line):
        with self.lock:
            sys.stdout.write(line + "\n")
            sys.stdout.flush()


def serve(server, seconds):
    """Serves until `seconds` (and a grace of 5) have passed, or the process that
    started this one has ended, however it ended."""
    threading.Timer(seconds + 5, server.shutdown).start()
    parent = os.getppid()

    def orphaned():
        while os.getppid() == parent:
            time.sleep(0.5)
        os._exit(0)

    threading.Thread(target=orphaned, daemon=True).start()
    server.serve_forever()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("mode", choices=MODES)
    parser.add_argument("--seconds", type=float, default=120)
    parser.add_argument("--status", type=int, default=200)
    parser.add_argument("--gap", type=int, default=200)
    parser.add_argument("--limit", type=int, default=0)
    parser.add_argument("--first", action="store_true")
    a = parser.parse_args()
    server = Server(("127.0.0.1", 0), Handler)
    server.mode, server.status, server.gap, server.limit, server.first = a.mode, a.status, a.gap, a.limit, a.first
    server.deadline, server.requests, server.lock = time.time() + a.seconds, 0, threading.Lock()
    server.say("PORT %d" % server.server_address[1])
    serve(server, a.seconds)


if __name__ == "__main__":
    sys.exit(main())
