#!/usr/bin/env python3
"""Prints WIDTHxHEIGHT and the share of pure black pixels of a shot (8-bit RGB
or RGBA PNG): a full-screen shot that is only partly drawn shows as black."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "art", "lib"))
import pngfile  # noqa: E402


def main(path: str) -> None:
    image = pngfile.read(path)
    step = image.channels
    black = sum(1 for row in image.rows for x in range(0, len(row), step) if not any(row[x:x + 3]))
    print(f"{image.width}x{image.height} {black / (image.width * image.height):.3f}")


if __name__ == "__main__":
    main(sys.argv[1])
