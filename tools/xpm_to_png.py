#!/usr/bin/env python3
"""Writes the program's XPM icon as a PNG (8-bit RGBA), every pixel
repeated SCALE times each way (nearest neighbour, no smoothing), so the
Linux package can carry the hicolor PNG sizes. Standard library only.

    xpm_to_png.py kalvero.xpm kalvero.png [SCALE]
"""

import struct
import sys
import zlib

from xpm_to_ico import read_xpm


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def write_png(path, width, height, colours, rows, scale=1):
    rgba = {key: bytes((0, 0, 0, 0)) if c is None else bytes(c) + b"\xff" for key, c in colours.items()}
    raw = b""
    for row in rows:
        line = b"\x00" + b"".join(rgba[ch] * scale for ch in row)  # filter type 0 per scanline
        raw += line * scale
    header = struct.pack(">IIBBBBB", width * scale, height * scale, 8, 6, 0, 0, 0)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header)
                  + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


if __name__ == "__main__":
    write_png(sys.argv[2], *read_xpm(sys.argv[1]), int(sys.argv[3]) if len(sys.argv) > 3 else 1)
