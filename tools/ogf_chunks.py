#!/usr/bin/env python3
"""Prints the chunk tree of OGF files: each chunk's identifier as stored (bit 31 shown), its
identifier as readers compare it, its size and offset; the children chunk (9) of a model and each
child's chunks are opened, and bytes after the last whole chunk are named.

    python3 tools/ogf_chunks.py MODEL.ogf...
"""
import struct
import sys


def walk(data, depth, open_children):
    pos = 0
    while pos + 8 <= len(data):
        raw, size = struct.unpack_from("<II", data, pos)
        ident = raw & 0x7FFFFFFF
        flag = "  (stored 0x%08X, bit 31 set)" % raw if raw != ident else ""
        if size > len(data) - pos - 8:
            print("%schunk %d at %d declares %d bytes, only %d left%s"
                  % ("  " * depth, ident, pos, size, len(data) - pos - 8, flag))
            return
        print("%schunk %d: %d bytes at %d%s" % ("  " * depth, ident, size, pos, flag))
        content = data[pos + 8:pos + 8 + size]
        if open_children and ident == 9:
            walk_children(content, depth + 1)
        pos += 8 + size
    if pos < len(data):
        print("%s%d bytes after the last whole chunk" % ("  " * depth, len(data) - pos))


def walk_children(data, depth):
    pos = 0
    while pos + 8 <= len(data):
        raw, size = struct.unpack_from("<II", data, pos)
        print("%schild %d: %d bytes" % ("  " * depth, raw & 0x7FFFFFFF, size))
        walk(data[pos + 8:pos + 8 + size], depth + 1, False)
        pos += 8 + size


for name in sys.argv[1:]:
    print(name)
    with open(name, "rb") as f:
        walk(f.read(), 1, True)
