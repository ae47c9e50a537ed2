#!/usr/bin/env python3
"""Writes an oversized more-apps feed, to try what a broken or hostile feed
server does to the game: GAMES games (default 7,500) in one document that
stays under the HTTP client's 1 MiB reply cap, each game with a name, an
image and a link in the sample feed's form, beside a copy of the sample
banner feed. The pictures and the link page are the sample feed's own.

usage: big-feed.py HOST DIR [GAMES]
  e.g. big-feed.py http://127.0.0.1:8766 /tmp/big-feed
       python3 -m http.server --bind 127.0.0.1 --directory /tmp/big-feed 8766
"""

import os
import sys

REPLY_CAP = 1024 * 1024
PICTURES = ["sunny-day", "moon-night", "heart-hugs", "kite-flyer"]  # tools/sample-feed/pictures/


def game(host, k):
    picture = PICTURES[k % len(PICTURES)]
    # No wrapping element: the client reads each field on its own.
    return (f"<name>G{k}</name><image>{host}/pictures/{picture}.jpg</image>"
            f"<link>{host}/sample-game.html#{k}</link>\n")


def main():
    if len(sys.argv) not in (3, 4):
        sys.exit(__doc__)
    host, out = sys.argv[1].rstrip("/"), sys.argv[2]
    games = int(sys.argv[3]) if len(sys.argv) == 4 else 7500
    here = os.path.dirname(os.path.abspath(__file__))
    os.makedirs(out, exist_ok=True)
    feed = "<games>\n" + "".join(game(host, k) for k in range(games)) + "</games>\n"
    if len(feed.encode()) > REPLY_CAP:
        sys.exit(f"{games} games make {len(feed)} bytes, over the 1 MiB reply cap")
    with open(os.path.join(out, "mobileGameAd2.xml"), "w") as f:
        f.write(feed)
    with open(os.path.join(here, "mobileGameAd.xml")) as f:
        banner = f.read().replace("http://127.0.0.1:8765", host)
    with open(os.path.join(out, "mobileGameAd.xml"), "w") as f:
        f.write(banner)
    for name in ("pictures", "sample-game.html"):
        link = os.path.join(out, name)
        if not os.path.lexists(link):
            os.symlink(os.path.join(here, name), link)
    print(f"{games} games, {len(feed)} bytes: {out}/mobileGameAd2.xml")


if __name__ == "__main__":
    main()
