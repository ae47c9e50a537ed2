#!/usr/bin/env python3
"""Checks a package's alignment as `zipalign -c -P 16 4` does (Debian's zipalign
predates -P): every stored shared library starts on a 16 KB boundary, so Android
can map it from the package on 16 KB pages, and every other stored entry on 4 bytes.

    zip-pages.py PACKAGE
"""

import struct
import sys
import zipfile

PAGE = 16 * 1024
WORD = 4
LOCAL_HEADER = struct.Struct("<4sHHHHHIIIHH")


def data_offset(package, info):
    package.seek(info.header_offset)
    fields = LOCAL_HEADER.unpack(package.read(LOCAL_HEADER.size))
    name_length, extra_length = fields[9], fields[10]
    return info.header_offset + LOCAL_HEADER.size + name_length + extra_length


def misaligned(path):
    faults = []
    with open(path, "rb") as package, zipfile.ZipFile(path) as archive:
        for info in archive.infolist():
            if info.compress_type != zipfile.ZIP_STORED:
                continue
            alignment = PAGE if info.filename.endswith(".so") else WORD
            offset = data_offset(package, info)
            if offset % alignment:
                faults.append(f"{info.filename} starts at {offset}, not on {alignment} bytes")
    return faults


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    faults = misaligned(sys.argv[1])
    for fault in faults:
        print(f"zip-pages: {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
