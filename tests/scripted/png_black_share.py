#!/usr/bin/env python3
"""Prints WIDTHxHEIGHT and the share of pure black pixels of an 8-bit RGB or
RGBA PNG (the runtime's shots): a full-screen shot that is only partly drawn
shows as black."""
import struct
import sys
import zlib


def unfilter(rows: bytes, width: int, height: int, bpp: int) -> list[bytearray]:
    stride = width * bpp
    out, prev, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = rows[pos], bytearray(rows[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b, c = prev[i], prev[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        out.append(line)
        prev = line
    return out


def main(path: str) -> None:
    data = open(path, "rb").read()
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour not in (2, 6):
                sys.exit(f"{path}: not an 8-bit RGB(A) PNG")
            bpp = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    rows = unfilter(zlib.decompress(idat), width, height, bpp)
    black = sum(1 for row in rows for x in range(0, len(row), bpp) if not any(row[x:x + 3]))
    print(f"{width}x{height} {black / (width * height):.3f}")


if __name__ == "__main__":
    main(sys.argv[1])
