#!/usr/bin/env python3
"""Which pages of a running program's own file are resident, by ELF section.

Usage: resident-sections.py PID [--symbols N]
Reads /proc/PID/maps and /proc/PID/pagemap (needs root for the page bits) over the
mappings of the program's executable, maps each resident page back to the sections it
covers (readelf) and prints resident KiB beside the size of each section. With
--symbols N it also lists the N largest functions lying on resident .text pages.
"""
import os
import re
import struct
import subprocess
import sys

PAGE = os.sysconf('SC_PAGE_SIZE')


def sections(path):
    out = subprocess.run(['readelf', '-SW', path], capture_output=True, text=True, check=True).stdout
    result = []
    for line in out.splitlines():
        m = re.match(r'\s*\[\s*\d+\]\s+(\S+)\s+(\S+)\s+([0-9a-f]+)\s+([0-9a-f]+)\s+([0-9a-f]+)', line)
        if not m or m.group(1) == 'NULL':
            continue
        name, kind, addr, off, size = m.group(1), m.group(2), int(m.group(3), 16), int(m.group(4), 16), int(m.group(5), 16)
        if addr == 0:
            continue  # not loaded
        result.append((name, kind, addr, off, size))
    return result


def main():
    pid = int(sys.argv[1])
    nsym = int(sys.argv[3]) if len(sys.argv) > 3 and sys.argv[2] == '--symbols' else 0
    exe = os.readlink(f'/proc/{pid}/exe')
    maps = []
    for line in open(f'/proc/{pid}/maps'):
        parts = line.split()
        if len(parts) >= 6 and parts[5] == exe:
            start, end = (int(x, 16) for x in parts[0].split('-'))
            maps.append((start, end, int(parts[2], 16)))
    bias = min(m[0] - m[2] for m in maps)  # load address of offset 0 (first mapping is offset 0)
    resident = set()  # program virtual addresses (unrelocated) of resident pages
    with open(f'/proc/{pid}/pagemap', 'rb') as pm:
        # Also the pages of .data/.bss lie in anonymous mappings right after the file's.
        ranges = list(maps)
        for line in open(f'/proc/{pid}/maps'):
            parts = line.split()
            start, end = (int(x, 16) for x in parts[0].split('-'))
            if len(parts) == 5 and maps and start == max(m[1] for m in maps):
                ranges.append((start, end, 0))
        for start, end, _ in ranges:
            pm.seek(start // PAGE * 8)
            data = pm.read((end - start) // PAGE * 8)
            for i in range(len(data) // 8):
                (entry,) = struct.unpack_from('<Q', data, i * 8)
                if entry >> 63 & 1:
                    resident.add(start + i * PAGE - bias)
    print(f'{"section":28} {"size KiB":>9} {"resident KiB":>13}')
    secs = sections(exe)
    for name, kind, addr, off, size in secs:
        pages = set(range(addr // PAGE * PAGE, addr + size, PAGE)) if size else set()
        res = len(pages & resident)
        print(f'{name:28} {size / 1024:9.0f} {res * PAGE / 1024:13.0f}')
    print(f'resident pages of the program: {len(resident) * PAGE / 1024:.0f} KiB')
    if nsym:
        out = subprocess.run(['nm', '-S', '--size-sort', '-C', exe], capture_output=True, text=True).stdout
        hits = []
        for line in out.splitlines():
            p = line.split(None, 3)
            if len(p) == 4 and p[2] in 'tTwW':
                a, s = int(p[0], 16), int(p[1], 16)
                if a // PAGE * PAGE in resident:
                    hits.append((s, p[3]))
        for s, n in sorted(hits, reverse=True)[:nsym]:
            print(f'{s:8d} {n[:150]}')


main()
