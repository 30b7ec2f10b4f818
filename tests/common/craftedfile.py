#!/usr/bin/env python3
"""Writes one crafted file of another program for the end-to-end attacks: a picture or a
video as a hostile sender would make it. Bounded in what it writes (a few hundred MB at
most, most far less), loopback-free, and done when it exits.

  craftedfile.py KIND SIZE PATH

KIND and what SIZE means:
  svgz        an SVG whose text unpacks to SIZE bytes (gzip)
  entities    an SVG whose entities nest SIZE levels deep, each ten of the one below
  deep        an SVG of SIZE nested groups
  pngclaim    a PNG whose header claims SIZE x SIZE pixels, with one row of them
  pngpixels   a real grey PNG of SIZE x SIZE pixels (zeros, packed small)
  gif         a GIF of SIZE frames of 64 x 64 pixels
  truncated   the first SIZE bytes of a real PNG
  random      SIZE random bytes
  mkvclaim    a Matroska FFV1 video (ffmpeg) whose pictures claim SIZE x SIZE pixels
"""
import gzip
import os
import struct
import subprocess
import sys
import zlib


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)


def png(width, height, rows):
    return (b"\x89PNG\r\n\x1a\n" + png_chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 0, 0, 0, 0))
            + png_chunk(b"IDAT", rows) + png_chunk(b"IEND", b""))


def write_svgz(path, size):
    with gzip.open(path, "wb", compresslevel=1) as f:
        f.write(b'<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64"><desc>')
        block = b"a" * (1 << 20)
        left = size
        while left > 0:
            f.write(block[:min(left, len(block))])
            left -= len(block)
        f.write(b"</desc></svg>")


def main():
    kind, size, path = sys.argv[1], int(sys.argv[2]), sys.argv[3]
    if kind == "svgz":
        write_svgz(path, size)
        return
    if kind == "entities":
        lines = ['<!ENTITY e0 "lol">']
        for i in range(1, max(1, size) + 1):
            lines.append('<!ENTITY e%d "%s">' % (i, ("&e%d;" % (i - 1)) * 10))
        body = '<?xml version="1.0"?><!DOCTYPE svg [%s]><svg xmlns="http://www.w3.org/2000/svg" width="64" ' \
               'height="64"><text>&e%d;</text></svg>' % ("".join(lines), max(1, size))
        data = body.encode()
    elif kind == "deep":
        data = (b'<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64">' + b"<g>" * size
                + b'<rect width="9" height="9"/>' + b"</g>" * size + b"</svg>")
    elif kind == "pngclaim":
        data = png(size, size, zlib.compress(b"\x00" + b"\x00" * min(size, 1 << 20)))
    elif kind == "pngpixels":
        packer = zlib.compressobj(9)
        row = b"\x00" * (size + 1)
        rows = b"".join(packer.compress(row) for _ in range(size)) + packer.flush()
        data = png(size, size, rows)
    elif kind == "gif":
        frame = (b"\x21\xf9\x04\x00\x01\x00\x00\x00" + b"\x2c\x00\x00\x00\x00\x40\x00\x40\x00\x00"
                 + b"\x02\x02\x44\x01\x00")
        data = (b"GIF89a\x40\x00\x40\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff"
                + b"\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00" + frame * size + b"\x3b")
    elif kind == "truncated":
        data = png(64, 64, zlib.compress(b"\x00" * (65 * 64)))[:size]
    elif kind == "random":
        data = os.urandom(size)
    elif kind == "mkvclaim":
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", "color=c=black:s=1000x1000:r=25:d=0.2",
                        "-c:v", "ffv1", "-f", "matroska", path], check=True, stdin=subprocess.DEVNULL)
        with open(path, "rb") as f:
            data = f.read()
        claimed = struct.pack(">H", min(size, 65535))
        for element in (b"\xb0\x82\x03\xe8", b"\xba\x82\x03\xe8"):
            if data.count(element) != 1:
                sys.exit("the container does not name its picture size once")
            data = data.replace(element, element[:2] + claimed)
    else:
        sys.exit("unknown kind " + kind)
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main()
