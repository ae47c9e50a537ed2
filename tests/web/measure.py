#!/usr/bin/env python3
"""How soon a family sees and can touch the page over a slow line.

Serves a folder as a host does (tests/web/site_server.py), throttles headless
Chromium with DevTools network emulation and loads the page in a fresh profile,
then prints, in milliseconds from navigation:
  first picture  the first paint with content (performance's first-contentful-paint)
  first frame    the game's first drawn frame (Module.snuggleFirstFrameMs)
  interactive    the main menu takes touches (the splash's hand-over opens the gate)

  measure.py --site build/web/site                       # the deploy folder
  measure.py --site build/web/bin --page snugglevale.html --gzip   # a plain build, compressed by the host
"""

import argparse
import os
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from chromium import DevTools  # noqa: E402
from site_server import Site  # noqa: E402

GATE_OPEN = "Module.ccall('snuggle_stored_bool','number',['string','number'],['touchState',1]) === 1"


def one_load(chromium, url, megabits):
    profile = tempfile.mkdtemp(prefix="snuggle-web-measure-")
    devtools = DevTools(chromium, profile, window=(1280, 800))
    try:
        devtools.attach(1280, 800)
        devtools.call("Network.setCacheDisabled", {"cacheDisabled": True})
        devtools.throttle(megabits)
        devtools.call("Page.navigate", {"url": url})
        devtools.wait_for("typeof Module !== 'undefined' && Module.snuggleFirstFrameMs !== undefined", 120,
                          "the first frame")
        devtools.wait_for(GATE_OPEN, 60, "the main menu")
        interactive = devtools.evaluate("performance.now()")
        first_frame = devtools.evaluate("Module.snuggleFirstFrameMs")
        picture = devtools.evaluate("(performance.getEntriesByName('first-contentful-paint')[0] || {}).startTime")
        return picture, first_frame, interactive
    finally:
        devtools.close()
        shutil.rmtree(profile, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True, help="the folder to serve")
    parser.add_argument("--page", default="", help="the page inside it (default: the folder's index.html)")
    parser.add_argument("--gzip", action="store_true", help="the host gzips every answer")
    parser.add_argument("--mbit", type=float, default=10, help="download rate in Mbit/s")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    options = parser.parse_args()

    site = Site(options.site, compress_on_the_fly=options.gzip)
    rows = []
    try:
        for _ in range(options.runs):
            rows.append(one_load(options.chromium, site.url + options.page, options.mbit))
            time.sleep(0.5)
    finally:
        site.stop()
    for name, values in zip(("first picture", "first frame", "interactive"), zip(*rows)):
        shown = [v for v in values if v is not None]
        print("%-14s median %6.0f ms   (%s)" % (name, statistics.median(shown) if shown else float("nan"),
                                              ", ".join("%.0f" % v for v in shown)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
