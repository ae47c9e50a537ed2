#!/usr/bin/env python3
"""Checks the app manifest's attributes that Debian's aapt (Android 10) cannot
read back from a package, in the manifest itself:

    manifest-attributes.py ANDROID_MANIFEST
"""

import sys
import xml.etree.ElementTree as tree

ANDROID = "{http://schemas.android.com/apk/res/android}"
# On <application>: what each attribute must say, and why.
WANTED = {
    # Android 16 keeps a game's landscape request on large screens.
    "appCategory": "game",
    "isGame": "true",
    # The back gesture reaches AppActivity's callback from Android 13 on.
    "enableOnBackInvokedCallback": "true",
}


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    application = tree.parse(sys.argv[1]).getroot().find("application")
    faults = [f"android:{name} is {application.get(ANDROID + name)!r}, not {value!r}"
              for name, value in WANTED.items() if application.get(ANDROID + name) != value]
    for fault in faults:
        print(f"manifest-attributes: <application> {fault}", file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
