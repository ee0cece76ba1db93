#!/usr/bin/python3
"""Holds the DDS decoder against Pillow's, an independent one, on random blocks of every block
format Pillow reads and on uncompressed layouts, at sides that fill whole blocks and at sides
that cut them. Usage: compare_with_pillow.py path/to/kestrel_dds_dump"""

import io
import os
import random
import struct
import subprocess
import sys
import tempfile

from PIL import Image

DUMP = sys.argv[1]


def header(width, height, pf_flags, fourcc=b"\0\0\0\0", bits=0, masks=(0, 0, 0, 0), dxgi=None):
    pf = struct.pack("<II4sI4I", 32, pf_flags, fourcc, bits, *masks)
    head = struct.pack("<4sIIIIIII", b"DDS ", 124, 0x1007, height, width, 0, 0, 0)
    head += b"\0" * 44 + pf + struct.pack("<IIIII", 0x1000, 0, 0, 0, 0)
    if dxgi is not None:
        head += struct.pack("<IIIII", dxgi, 3, 0, 1, 0)
    return head


def block_data(width, height, block_bytes, rng, shape, bc7):
    count = ((width + 3) // 4) * ((height + 3) // 4)
    if shape == "random":
        data = bytearray(rng.getrandbits(8) for _ in range(count * block_bytes))
        if bc7:
            # Each of the eight modes as often: a block's mode is its first byte's lowest set bit.
            # (A first byte of 0 names no mode: transparent black by the format's description,
            # opaque black in Pillow; the decoder's own test covers it.)
            for at in range(0, len(data), block_bytes):
                mode = rng.randrange(8)
                data[at] = ((data[at] << (mode + 1)) | (1 << mode)) & 0xFF
        return bytes(data)
    # Made blocks: the same random block with a varied first bytes, so that end points repeat and
    # order both ways (equal end points included).
    base = bytes(rng.getrandbits(8) for _ in range(block_bytes))
    out = bytearray()
    for i in range(count):
        b = bytearray(base)
        b[i % block_bytes] = (b[i % block_bytes] + i) & 0xFF
        if i % 5 == 0 and block_bytes == 8:
            b[0:2] = b[2:4]
        if bc7 and b[0] == 0:
            b[0] = 0x40
        out += b
    return bytes(out)


BLOCK_FORMATS = [
    # name, pixel format flags, fourcc, dxgi, block bytes, channels compared
    ("DXT1", 0x4, b"DXT1", None, 8, 4),
    ("DXT3", 0x4, b"DXT3", None, 16, 4),
    ("DXT5", 0x4, b"DXT5", None, 16, 4),
    ("ATI1/BC4", 0x4, b"ATI1", None, 8, 4),
    ("ATI2/BC5", 0x4, b"ATI2", None, 16, 2),
    ("DX10 BC5", 0x4, b"DX10", 83, 16, 2),
    ("DX10 BC7", 0x4, b"DX10", 98, 16, 4),
]

UNCOMPRESSED = [
    ("L8", 0x20000, 8, (0xFF, 0, 0, 0), 1),
    ("L8A8", 0x20001, 16, (0xFF, 0, 0, 0xFF00), 2),
    ("RGB888", 0x40, 24, (0xFF0000, 0xFF00, 0xFF, 0), 3),
    ("ARGB8888", 0x41, 32, (0xFF0000, 0xFF00, 0xFF, 0xFF000000), 4),
    ("ABGR8888", 0x41, 32, (0xFF, 0xFF00, 0xFF0000, 0xFF000000), 4),
    ("DX10 R8G8B8A8", None, 32, None, 4),
]

SIDES = [(64, 64), (13, 7), (1, 1), (4, 12)]


def ours(paths):
    """Our decoder's (width, height, bytes) for each file, from one run of the dump tool."""
    args = []
    for path in paths:
        args += [path, path + ".rgba"]
    run = subprocess.run([DUMP] + args, capture_output=True, text=True)
    lines = run.stdout.splitlines()
    if run.returncode != 0 or len(lines) != len(paths):
        raise SystemExit(f"not decoded: {run.stdout}{run.stderr}")
    out = []
    for path, line in zip(paths, lines):
        width, height = map(int, line.split())
        with open(path + ".rgba", "rb") as f:
            out.append((width, height, f.read()))
    return out


def differing_pixels(mine, theirs, count, channels):
    return sum(
        mine[4 * i:4 * i + channels] != theirs[4 * i:4 * i + channels] for i in range(count))


def main():
    rng = random.Random(20261213)
    cases = []  # (format name, channels compared, file bytes)
    for name, flags, fourcc, dxgi, block_bytes, channels in BLOCK_FORMATS:
        for shape in ("random", "made"):
            for width, height in SIDES:
                for _ in range(3):
                    data = header(width, height, flags, fourcc, dxgi=dxgi)
                    data += block_data(width, height, block_bytes, rng, shape, dxgi == 98)
                    cases.append((name, channels, data))
    for name, flags, bits, masks, _ in UNCOMPRESSED:
        for width, height in SIDES:
            size = width * height * bits // 8
            if flags is None:
                data = header(width, height, 0x4, b"DX10", dxgi=28)
            else:
                data = header(width, height, flags, bits=bits, masks=masks)
            data += bytes(rng.getrandbits(8) for _ in range(size))
            cases.append((name, 4, data))

    with tempfile.TemporaryDirectory() as folder:
        paths = []
        for i, (_, _, data) in enumerate(cases):
            paths.append(os.path.join(folder, f"{i}.dds"))
            with open(paths[-1], "wb") as f:
                f.write(data)
        decoded = ours(paths)
    totals = {}
    for (name, channels, data), (width, height, mine) in zip(cases, decoded):
        theirs = Image.open(io.BytesIO(data))
        theirs.load()
        if theirs.size != (width, height):
            raise SystemExit(f"{name}: sides {width}x{height}, Pillow {theirs.size}")
        reference = theirs.convert("RGBA").tobytes()
        t = totals.setdefault(name, [0, 0, 0])
        t[0] += 1
        t[1] += width * height
        t[2] += differing_pixels(mine, reference, width * height, channels)
    failed = 0
    for name, (images, pixels, differing) in totals.items():
        print(f"{name}: {images} images, {pixels} pixels, {differing} differing")
        failed += differing != 0
    print(f"{len(totals) - failed} passed, {failed} failed")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
