#!/usr/bin/env python3
"""Small PNG jobs for the shell scripts.

  pngtool.py size FILE       prints "WIDTH HEIGHT" from the header
  pngtool.py decode FILE...  decodes each file fully; prints "WIDTH HEIGHT" per file, fails on a fault
  pngtool.py ppm IN OUT      flattens IN over white into a binary PPM for cjpeg
"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngfile  # noqa: E402


def main(argv):
    command, paths = argv[1], argv[2:]
    if command == "size":
        print("%d %d" % pngfile.header(paths[0]))
    elif command == "decode":
        failed = False
        for path in paths:
            try:
                image = pngfile.read(path)
                print("%d %d" % (image.width, image.height))
            except (pngfile.PngError, OSError) as e:
                print("%s: %s" % (path, e), file=sys.stderr)
                print("0 0")
                failed = True
        return 1 if failed else 0
    elif command == "ppm":
        pngfile.write_ppm(pngfile.read(paths[0]), paths[1])
    else:
        print(__doc__, file=sys.stderr)
        return 2
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
