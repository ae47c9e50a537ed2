#!/usr/bin/env python3
"""Writes the hand-made hostile pictures of the picture fuzzer's seed corpus
into DIR: well-formed PNGs that claim sizes no device shows, pictures just
over and at the caps, a deflate bomb in an ancillary chunk, JPEG headers with
huge frames, cut and scrambled copies of one of our feed pictures, and bytes
that are no picture at all.

usage: pictures_seeds.py DIR FEED_JPEG
"""

import os
import random
import struct
import sys
import zlib


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))


def png(width, height, depth=8, colour=6, interlace=0, rows=None, extra=b""):
    """A PNG with correct CRCs; rows: how many rows of pixels to put in IDAT."""
    channels = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}[colour]
    stride = (width * channels * depth + 7) // 8
    rows = height if rows is None else rows
    raw = (b"\x00" + b"\x7f" * stride) * rows if rows else b""  # no 2 GiB row for a 2^31 claim
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    plte = chunk(b"PLTE", bytes(range(48))) if colour == 3 else b""
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + plte + extra +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def jpeg_header(width, height, sof=0xC0):
    app0 = b"\xff\xe0\x00\x10JFIF\x00\x01\x01\x00\x00\x01\x00\x01\x00\x00"
    frame = b"\xff" + bytes([sof]) + struct.pack(">HBHHB", 17, 8, height, width, 3)
    frame += b"\x01\x22\x00\x02\x11\x01\x03\x11\x01"
    return b"\xff\xd8" + app0 + frame


def seeds(feed_jpeg):
    real = open(feed_jpeg, "rb").read()
    sof = real.find(b"\xff\xc0")
    huge_real = bytearray(real)
    if sof > 0:  # our own feed picture, its frame claiming 60000 x 60000
        huge_real[sof + 5:sof + 9] = struct.pack(">HH", 60000, 60000)
    scrambled = bytearray(real)
    rng = random.Random(16)
    for _ in range(40):
        scrambled[rng.randrange(20, len(scrambled))] = rng.randrange(256)
    bomb = chunk(b"zTXt", b"comment\x00\x00" + zlib.compress(b"\x00" * (8 << 20), 9))
    return {
        "png-60000x60000": png(60000, 60000, colour=0, rows=1),
        "png-2049x2048": png(2049, 2048, colour=0),
        "png-2048x2048": png(2048, 2048, colour=0),
        "png-4097x1": png(4097, 1),
        "png-2pow31": png(0x7FFFFFFF, 1, colour=0, rows=0),
        "png-16bit-interlaced": png(33, 17, depth=16, colour=6, interlace=1),
        "png-palette": png(40, 30, colour=3),
        "png-grey-2bit": png(64, 5, depth=2, colour=0),
        "png-no-idat": png(10, 10)[:33] + chunk(b"IEND", b""),
        "png-ztxt-bomb": png(8, 8, extra=bomb),
        "png-cut": png(100, 100)[:60],
        "jpeg-65535x65535": jpeg_header(65535, 65535) + b"\xff\xda\x00\x08" + bytes(rng.randrange(256) for _ in range(64)),
        "jpeg-progressive-4096": jpeg_header(4096, 4096, 0xC2),
        "jpeg-height-0": jpeg_header(640, 0),
        "jpeg-feed-claims-60000": bytes(huge_real),
        "jpeg-feed-cut": real[:len(real) // 2],
        "jpeg-feed-scrambled": bytes(scrambled),
        "gif": b"GIF89a\x01\x00\x01\x00\x80\x00\x00\x00\x00\x00\xff\xff\xff!\xf9\x04\x01\x00\x00\x00\x00,"
               b"\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;",
        "bmp": b"BM" + struct.pack("<IHHIIiiHHIIiiII", 70, 0, 0, 54, 40, 30000, 30000, 1, 32, 0, 0, 0,
                                   0, 0, 0),
        "html": b"<html><body>404 Not Found</body></html>\n",
        "garbage": bytes(random.Random(7).randrange(256) for _ in range(512)),
    }


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for name, data in seeds(sys.argv[2]).items():
        with open(os.path.join(out, "hostile-" + name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
