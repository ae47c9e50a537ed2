#!/usr/bin/env python3
"""Plays the web page's deploy folder in Debian's headless Chromium, as a family's tablet would.

The desktop build plays tests/web/*.txt headless and records its touches, keys and
shots in a trace. The deploy folder (build/web/site) is served from 127.0.0.1 under
a sub-path with its precompressed files and its _headers (tests/web/site_server.py).
The page, opened with ?lockstep=1, runs frames only as this script grants them, so
each recorded touch is sent by Chromium's touch emulation in the frame the desktop
run had it, and each shot is taken at the same frame. The shots must match the
desktop's within a small tolerance (the two GL stacks filter and blend a little
differently).

Chromium plays by the mobile autoplay rule, with its pop-up blocker on, and nothing
this script reads from the page counts as a user gesture: sound must start at the
first touch, and the store page must open in a new tab by touch alone. Then: the
settings must survive a reload, the mouse must reach the game, a lost WebGL context
must come back with every picture, a hidden tab must stop the clock and the sound,
leaving must return to the main menu, settings that cannot be kept must be said on
the page, the feed must load from a host that allows the page, an activity picked
before its assets arrived must wait for them, the canvas must fill the window
(the 960 x 640 design in the middle in its own shape, the scene's background
carried on beside it, not black), and after one free-running visit the page must
play with the server gone.
The console must carry warnings and errors only.
"""

import argparse
import base64
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
# The art pipeline's PNG reader: shots are 8-bit RGB or RGBA, as SDL_image and Chromium write them.
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "art", "lib"))
import pngfile  # noqa: E402
from chromium import DESIGN_H, DESIGN_W, DevTools  # noqa: E402
from site_server import Site  # noqa: E402

FRAMES_PER_SECOND = 30
SEED = 7
# A pixel differs when a channel is off by more than this; a shot may have this share of them.
CHANNEL_TOLERANCE = 24
MOST_DIFFERING_SHARE = 0.01
# Two pictures of one scene in different moments of its animations differ in about
# a tenth of their pixels; another scene, a dialog's backdrop or a page without
# the game differ in far more.
SAME_SCENE_SHARE = 0.2
# Chromium keeps a gesture's activation this long; a tap after it has lapsed opens a
# tab only if the page does so within the tap itself.
ACTIVATION_LAPSE_S = 5.5


def stored_bool(devtools, key, fallback=1):
    return devtools.evaluate("Module.ccall('snuggle_stored_bool','number',['string','number'],['%s',%d])"
                             % (key, fallback))


def audio_state(devtools):
    return devtools.evaluate("Module.snuggleAudio ? Module.snuggleAudio.state : 'none'")


class Page:
    """The game's page in lockstep: frames run only as granted."""

    def __init__(self, devtools):
        self.dt = devtools

    def open(self, url):
        self.dt.call("Page.navigate", {"url": url})
        self.dt.wait_for("typeof Module !== 'undefined' && Module.calledRun && "
                         "Module._snuggle_frames_run() >= 0", 60, "the game to boot")

    def frames(self):
        return int(self.dt.evaluate("Module._snuggle_frames_run()"))

    def run_to(self, frame):
        now = self.frames()
        if frame < now:
            raise RuntimeError("frame %d is already past (%d)" % (frame, now))
        if frame > now:
            self.dt.evaluate("Module._snuggle_grant_frames(%d)" % (frame - now))
            self.dt.wait_for("Module._snuggle_frames_run() >= %d || Module.snuggleExitStatus !== undefined" % frame,
                             120, "frame %d" % frame)
        if self.frames() != frame:
            raise RuntimeError("the game stopped at frame %d before frame %d" % (self.frames(), frame))

    def css_point(self, x, y):
        rect = self.dt.evaluate("(function(){var r=Module.canvas.getBoundingClientRect();"
                                "return [r.left,r.top,r.width,r.height];})()")
        left, top, width, height = rect
        return left + x / DESIGN_W * width, top + (DESIGN_H - y) / DESIGN_H * height

    def touch(self, kind, x, y):
        cx, cy = self.css_point(x, y)
        event = {"touch_began": "touchStart", "touch_moved": "touchMove",
                 "touch_ended": "touchEnd", "touch_cancelled": "touchCancel"}[kind]
        points = [] if event in ("touchEnd", "touchCancel") else [{"x": cx, "y": cy, "id": 0}]
        self.dt.call("Input.dispatchTouchEvent", {"type": event, "touchPoints": points})

    def key(self, kind, name):
        # The back key of a tablet's keyboard is Escape in a browser.
        keys = {"back": ("Escape", "Escape", 27)}
        key, code, number = keys[name]
        self.dt.call("Input.dispatchKeyEvent", {"type": "keyDown" if kind == "key_down" else "keyUp", "key": key,
                                                "code": code, "windowsVirtualKeyCode": number})

    def click(self, x, y):
        cx, cy = self.css_point(x, y)
        for kind in ("mousePressed", "mouseReleased"):
            self.dt.call("Input.dispatchMouseEvent", {"type": kind, "x": cx, "y": cy, "button": "left",
                                                      "clickCount": 1})

    def screenshot(self, path):
        # The grown-up's full-screen button sits over the game's corner: not part of
        # the game's picture. Two animation frames: the last drawn frame is on
        # screen, not only in the canvas.
        self.dt.evaluate("document.getElementById('fullscreen').style.visibility = 'hidden';"
                         "new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))", awaiting=True)
        left, top = self.css_point(0, DESIGN_H)
        shot = self.dt.call("Page.captureScreenshot", {"format": "png", "clip": {
            "x": left, "y": top, "width": DESIGN_W, "height": DESIGN_H, "scale": 1}})
        self.dt.evaluate("document.getElementById('fullscreen').style.visibility = ''")
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))


def differing_share(a_path, b_path):
    a, b = pngfile.read(a_path), pngfile.read(b_path)
    if (a.width, a.height) != (b.width, b.height):
        return 1.0
    differing = 0
    for ra, rb in zip(a.rows, b.rows):
        for i, j in zip(range(0, len(ra), a.channels), range(0, len(rb), b.channels)):
            if max(abs(ra[i] - rb[j]), abs(ra[i + 1] - rb[j + 1]), abs(ra[i + 2] - rb[j + 2])) > CHANNEL_TOLERANCE:
                differing += 1
    return differing / float(a.width * a.height)


def desktop_run(desktop, script, out):
    """The desktop's inputs (frame, kind, ...), shots (frame, name) and opened addresses."""
    shots = os.path.join(out, "desktop")
    trace = os.path.join(out, os.path.basename(script).replace(".txt", ".jsonl"))
    data = tempfile.mkdtemp(prefix="snuggle-web-desktop-")
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", SDL_VIDEODRIVER="offscreen")
    subprocess.run([desktop, "--headless", "--fast", "--offline", "--seed", str(SEED), "--script", script,
                    "--shots", shots, "--trace", trace, "--data-dir", data], check=True, env=env,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    shutil.rmtree(data, ignore_errors=True)
    steps, opened = [], []
    with open(trace) as f:
        for line in f:
            record = json.loads(line)
            frame = round(record["t"] * FRAMES_PER_SECOND)
            if record["kind"] == "input" and record["type"].startswith("touch_"):
                steps.append((frame, 0, ("touch", record["type"], record["x"], record["y"])))
            elif record["kind"] == "input" and record["type"].startswith("key_"):
                steps.append((frame, 0, ("key", record["type"], record["key"])))
            elif record["kind"] == "shot":
                # Drawn in the frame before the record's time: on screen once that many frames ran.
                steps.append((frame, 1, ("shot", record["name"])))
            elif record["kind"] == "open_url" and record["allowed"]:
                opened.append(record["url"])
    steps.sort(key=lambda s: (s[0], s[1]))
    return shots, steps, opened


def compare(page, name, desktop_png, out, failures, what=""):
    browser_png = os.path.join(out, "browser", name + ".png")
    page.screenshot(browser_png)
    share = differing_share(browser_png, desktop_png)
    verdict = "ok" if share <= MOST_DIFFERING_SHARE else "DIFFERS"
    print("%-28s frame %4d: %.2f%% of pixels differ %s %s" % (name, page.frames(), share * 100, what, verdict))
    if share > MOST_DIFFERING_SHARE:
        failures.append("%s differs from the desktop's shot in %.2f%% of its pixels %s" % (name, share * 100, what))


def replay(page, steps, desktop_shots, out, failures, on_input=None):
    """Sends the desktop's touches and keys at their frames and compares the shots at theirs.

    on_input(index, step, sent) runs before (sent False) and after (sent True) input
    number `index` is sent."""
    inputs = 0
    for frame, _, step in steps:
        page.run_to(frame)
        if step[0] == "shot":
            compare(page, step[1], os.path.join(desktop_shots, step[1] + ".png"), out, failures)
            continue
        if on_input:
            on_input(inputs, step, False)
        if step[0] == "touch":
            page.touch(step[1], step[2], step[3])
        else:
            page.key(step[1], step[2])
        if on_input:
            on_input(inputs, step, True)
        inputs += 1


def web_address(address):
    """The web twin of a store address, as the address opener makes it."""
    market = "market://details?"
    if address.lower().startswith(market):
        return "https://play.google.com/store/apps/details?" + address[len(market):]
    return address


def check_host(devtools, site, failures):
    """What a host must do with the deploy folder: compressed files, the right types, caching."""
    served = devtools.evaluate(
        "Promise.all([Module.locateFile('snugglevale.wasm', ''), './'].map(u => fetch(u, {cache: 'no-store'})"
        ".then(r => [r.headers.get('content-type'), r.headers.get('cache-control')])))", awaiting=True)
    print("served: wasm %r, page %r; compressed: %s" % (served[0], served[1], ", ".join(sorted(
        os.path.basename(p) for p, e in site.encodings.items() if e))))
    if served[0][0] != "application/wasm" or "immutable" not in (served[0][1] or ""):
        failures.append("the wasm should go out as application/wasm, cached for good: %r" % served[0])
    if "no-cache" not in (served[1][1] or ""):
        failures.append("the page should go out with no-cache: %r" % served[1])
    big = [p for p in site.encodings if re.search(r"\.(wasm|data|js)$", p)]
    if len(big) < 3 or any(site.encodings[p] not in ("br", "gzip") for p in big):
        failures.append("the code and the assets should arrive compressed: %r" % site.encodings)


def first_visit(devtools, page, base, steps, desktop_shots, out, failures):
    """The walk by touch alone: sound must start at the first tap's end."""
    page.open(base + "?lockstep=1&seed=%d" % SEED)
    if stored_bool(devtools, "firstLoad") != 1:
        failures.append("a fresh profile should start as a first visit (firstLoad unset)")
    inputs = [step for _, _, step in steps if step[0] in ("touch", "key")]
    states = {}

    def watch(index, step, sent):
        if sent:
            return
        if index == 0:
            states["before"] = audio_state(devtools)
        elif "after" not in states and inputs[index - 1][1] == "touch_ended":
            # The first tap has ended; the page may take a moment to start the sound.
            deadline = time.monotonic() + 5
            while time.monotonic() < deadline and audio_state(devtools) != "running":
                time.sleep(0.05)
            states["after"] = audio_state(devtools)

    replay(page, steps, desktop_shots, out, failures, on_input=watch)
    print("sound by touch: the audio context was %s before the first tap, %s after it"
          % (states.get("before"), states.get("after")))
    if states.get("before") == "running" or states.get("after") != "running":
        failures.append("sound should start at the first touch, not before: %r" % states)
    if devtools.evaluate("document.getElementById('loading').className") != "gone":
        failures.append("the loading screen should be gone once the game draws")


def context_loss(devtools, page, frame):
    """Loses the WebGL context at `frame` and restores it; no frame runs while it is lost."""
    page.run_to(frame)
    devtools.evaluate("Module.snuggleGL = Module.canvas.getContext('webgl').getExtension('WEBGL_lose_context');"
                      "Module.snuggleGL.loseContext()")
    devtools.evaluate("new Promise(r => setTimeout(r, 100))", awaiting=True)
    devtools.evaluate("Module._snuggle_grant_frames(5)")
    devtools.evaluate("new Promise(r => setTimeout(r, 300))", awaiting=True)
    stood = page.frames() == frame
    devtools.evaluate("Module.snuggleGL.restoreContext()")
    # The frames granted while it was lost run once it is back.
    devtools.wait_for("Module._snuggle_frames_run() >= %d" % (frame + 5), 30, "frames after the restore")
    return stood


def feed_server(page_origin, with_cors):
    """The sample promotion feed (tools/sample-feed) on a server of its own, allowing the
    page's origin or not."""
    folder = tempfile.mkdtemp(prefix="snuggle-web-feed-")
    server = Site(folder, cors_origin=page_origin if with_cors else None, mount="/")
    sample = os.path.join(HERE, "..", "..", "tools", "sample-feed")
    shutil.copytree(os.path.join(sample, "pictures"), os.path.join(folder, "pictures"))
    subprocess.run(["sh", os.path.join(sample, "build.sh"), "--feeds-only", server.origin, folder], check=True,
                   stdout=subprocess.DEVNULL)
    return server, folder


def promotion_over_fetch(devtools, page, base, origin, failures):
    """The feed and its pictures come where their host allows the page's origin, and
    where it does not the page plays on as without a network."""
    for with_cors in (True, False):
        server, folder = feed_server(origin, with_cors)
        try:
            page.open(base + "?lockstep=1&seed=%d&feed=%s" % (SEED, server.origin))
            arrived = False
            for _ in range(60):
                page.run_to(page.frames() + 5)
                arrived = bool(stored_bool(devtools, "downloadmoreapps", 0) or
                               stored_bool(devtools, "downloadBigBanner", 0))
                if arrived or (not with_cors and page.frames() >= 150):
                    break
                time.sleep(0.05)
        finally:
            server.stop()
            shutil.rmtree(folder, ignore_errors=True)
        asked = sorted(set(server.requests))
        pictures = [p for p in asked if p.startswith("/pictures/")]
        print("feed host %s CORS: feeds asked %s, %d pictures fetched, a picture %s (frame %d)"
              % ("with" if with_cors else "without", [p for p in asked if p.endswith(".xml")], len(pictures),
                 "arrived" if arrived else "did not arrive", page.frames()))
        if "/mobileGameAd.xml" not in asked or "/mobileGameAd2.xml" not in asked:
            failures.append("the page should ask for both feeds")
        if with_cors and (not arrived or not pictures):
            failures.append("with CORS the feed's pictures should arrive")
        if not with_cors and (arrived or pictures):
            failures.append("without CORS nothing of the feed should reach the game")


def activities_behind(devtools, page, base, site, steps, desktop_shots, out, failures):
    """The activities' assets come after the start: a child who picks one before they are
    in waits on the loading animation, then plays it."""
    devtools.call("Network.setCacheDisabled", {"cacheDisabled": True})
    devtools.call("Network.setBypassServiceWorker", {"bypass": True})
    site.hold("snugglevale-later.")
    try:
        page.open(base + "?lockstep=1&seed=%d" % SEED)
        # Up to the pick of house cleaning (the first chore's walk until just past it).
        early = [step for step in steps if step[0] < 500]
        pick = early[-1][0]
        replay(page, early, desktop_shots, out, failures)
        page.run_to(pick + 60)
        waiting = devtools.evaluate("!Module.snuggleLaterArrived() && Module.snuggleExitStatus === undefined")
        page.screenshot(os.path.join(out, "browser", "web-08-waiting-for-activities.png"))
        site.release()
        devtools.wait_for("Module.snuggleLaterArrived()", 30, "the activities' assets")
        banner = next(frame for frame, _, step in steps if step[0] == "shot" and step[1] == "web-03-banner")
        # The wait ends at its next look (a quarter second), then the fade.
        page.run_to(page.frames() + banner - pick + 25)
        name = "web-09-activity-after-waiting"
        page.screenshot(os.path.join(out, "browser", name + ".png"))
        share = differing_share(os.path.join(out, "browser", name + ".png"),
                                os.path.join(desktop_shots, "web-03-banner.png"))
    finally:
        site.release()
        devtools.call("Network.setCacheDisabled", {"cacheDisabled": False})
        devtools.call("Network.setBypassServiceWorker", {"bypass": False})
    print("activities held back: the child %s; once they came, %.2f%% of pixels differ from the activity"
          % ("waited on the loading animation" if waiting else "did not wait", share * 100))
    if not waiting:
        failures.append("an activity picked before its assets arrived should wait for them")
    if share > SAME_SCENE_SHARE:
        failures.append("the activity should follow once its assets arrived")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True, help="the deploy folder (tools/dev/web-site.py)")
    parser.add_argument("--desktop", required=True, help="the desktop build's snugglevale")
    parser.add_argument("--out", required=True, help="where the shots go")
    parser.add_argument("--chromium", default=shutil.which("chromium") or "chromium")
    options = parser.parse_args()

    shutil.rmtree(options.out, ignore_errors=True)
    os.makedirs(os.path.join(options.out, "browser"))
    started = time.monotonic()
    desktop_shots, steps, _ = desktop_run(options.desktop, os.path.join(HERE, "first-chore.txt"), options.out)
    _, rate_steps, rate_opened = desktop_run(options.desktop, os.path.join(HERE, "rate-us.txt"), options.out)
    _, photo_steps, _ = desktop_run(options.desktop, os.path.join(HERE, "photo.txt"), options.out)
    _, leave_steps, _ = desktop_run(options.desktop, os.path.join(HERE, "leave.txt"), options.out)

    site = Site(options.site)
    base = site.url
    profile = tempfile.mkdtemp(prefix="snuggle-web-profile-")
    devtools = DevTools(options.chromium, profile)
    failures = []
    try:
        devtools.attach()
        page = Page(devtools)
        first_visit(devtools, page, base, steps, desktop_shots, options.out, failures)
        check_host(devtools, site, failures)

        # The first visit stored "firstLoad" = false when play was tapped; once the
        # copy to IndexedDB is done, a reload must find it.
        devtools.wait_for("Module.snugglePersisted > 0 && Module.snugglePersistIdle()", 30,
                          "the settings to reach IndexedDB")
        page.open(base + "?lockstep=1&seed=%d" % SEED)
        kept = stored_bool(devtools, "firstLoad")
        print("after a reload firstLoad is %s" % ("kept (false)" if kept == 0 else "lost"))
        if kept != 0:
            failures.append("the stored settings did not survive a reload")

        # The mouse reaches the game too: on the reloaded page, play is clicked
        # where and when the first visit tapped it. On the way to the selection
        # screen the WebGL context is lost and restored: the selection screen must
        # still be drawn in full, every picture uploaded again.
        first_tap = next(step for frame, _, step in steps if step[0] == "touch")
        tap_frame = next(frame for frame, _, step in steps if step[0] == "touch")
        page.run_to(tap_frame)
        page.click(first_tap[2], first_tap[3])
        selection_frame = next(frame for frame, _, step in steps if step[0] == "shot" and step[1] == "web-02-selection")
        stood = context_loss(devtools, page, selection_frame - 20)
        print("lost WebGL context: the game %s" % ("waited for it" if stood else "ran on"))
        if not stood:
            failures.append("no frame should run while the WebGL context is lost")
        page.run_to(selection_frame)
        compare(page, "web-02-selection-by-mouse", os.path.join(desktop_shots, "web-02-selection.png"),
                options.out, failures, "(mouse, after a lost context)")

        # A hidden tab is the background: granted frames pass without the game's
        # clock moving, the sound device stops, and both come back once it is shown.
        def set_hidden(hidden):
            devtools.evaluate("Object.defineProperty(document, 'hidden', {value: %s, configurable: true});"
                              "Object.defineProperty(document, 'visibilityState', {value: '%s', configurable: true});"
                              "document.dispatchEvent(new Event('visibilitychange'))"
                              % ("true" if hidden else "false", "hidden" if hidden else "visible"))
        before = page.frames()
        set_hidden(True)
        devtools.evaluate("Module._snuggle_grant_frames(10)")
        devtools.evaluate("new Promise(r => setTimeout(r, 500))", awaiting=True)
        paused, hidden_sound = page.frames() == before, audio_state(devtools)
        set_hidden(False)
        page.run_to(before + 1)
        devtools.evaluate("new Promise(r => setTimeout(r, 200))", awaiting=True)
        shown_sound = audio_state(devtools)
        print("hidden tab: the game's clock %s, sound %s (then %s when shown)"
              % ("stood still" if paused else "ran on", hidden_sound, shown_sound))
        if not paused:
            failures.append("the game's clock ran on in a hidden tab")
        if hidden_sound != "suspended" or shown_sound != "running":
            failures.append("the sound device should stop in a hidden tab and run again when shown")

        activities_behind(devtools, page, base, site, steps, desktop_shots, options.out, failures)

        # A link out by touch, with the pop-up blocker on: the rate-us panel's yes
        # (tapped once the earlier taps' activation has lapsed) opens the store page
        # in a new tab, at the touch's end. Nothing leaves 127.0.0.1: no other host resolves.
        page.open(base + "?lockstep=1&seed=%d" % SEED)
        blocked = devtools.evaluate("window.open('about:blank#no-gesture') === null")
        rate_inputs = [step for _, _, step in rate_steps if step[0] in ("touch", "key")]
        last_began = max(i for i, step in enumerate(rate_inputs) if step[1] == "touch_began")
        last_ended = max(i for i, step in enumerate(rate_inputs) if step[1] == "touch_ended")
        seen = {}

        def on_rate_input(index, step, sent):
            if index == last_began and not sent:
                deadline = time.monotonic() + ACTIVATION_LAPSE_S + 2
                while devtools.evaluate("navigator.userActivation.isActive") and time.monotonic() < deadline:
                    time.sleep(0.1)
            if index == last_ended and not sent:
                seen["while down"] = list(devtools.opened_pages())
            if index == last_ended and sent:
                # The new tab is in front now and the game's tab hidden; the tab goes
                # and the game comes back, as when a grown-up returns from the store.
                deadline = time.monotonic() + 5
                while time.monotonic() < deadline and not devtools.opened_pages():
                    time.sleep(0.05)
                seen["after"] = devtools.opened_pages()
                devtools.close_opened_pages()
        replay(page, rate_steps, desktop_shots, options.out, failures, on_input=on_rate_input)
        store = [web_address(u) for u in rate_opened]
        opened = seen.get("after")
        print("pop-ups blocked without a gesture: %s; opened while the finger was down: %r; after: %r"
              % (blocked, seen.get("while down"), opened))
        if not store:
            failures.append("the desktop run opened no store page (was the grown-up gate answered?)")
        if not blocked:
            failures.append("Chromium's pop-up blocker should be on")
        if seen.get("while down") or opened != store:
            failures.append("the store page should open once in a new tab at the touch's end: %r" % opened)

        # The photo: the dress-up's camera offers the picture as a download (the
        # link's click is recorded, and the picture read back from its blob).
        page.open(base + "?lockstep=1&seed=%d" % SEED)
        devtools.evaluate("window.snuggleDownloads = []; HTMLAnchorElement.prototype.click = function () {"
                          " window.snuggleDownloads.push([this.download, this.href]); }")
        replay(page, photo_steps, desktop_shots, options.out, failures)
        downloads = devtools.evaluate("window.snuggleDownloads")
        signature = None
        if len(downloads) == 1:
            signature = devtools.evaluate("fetch(%s).then(r => r.arrayBuffer()).then(b => "
                                          "[b.byteLength, Array.from(new Uint8Array(b, 0, 8))])"
                                          % json.dumps(downloads[0][1]), awaiting=True)
        print("downloads offered: %r, %r" % ([d[0] for d in downloads], signature))
        if (len(downloads) != 1 or not re.match(r"^Snugglevale-\d{4}-\d\d-\d\d_\d\d-\d\d-\d\d\.png$", downloads[0][0])
                or not signature or signature[1] != list(b"\x89PNG\r\n\x1a\n") or signature[0] < 10000):
            failures.append("the photo should be offered once as a PNG download: %r %r" % (downloads, signature))

        # Leaving: the exit dialog's yes, which ends the desktop run, takes the page
        # back to the main menu.
        page.open(base + "?lockstep=1&seed=%d" % SEED)
        replay(page, leave_steps, desktop_shots, options.out, failures)
        page.run_to(page.frames() + 60)
        page.screenshot(os.path.join(options.out, "browser", "web-07-left-to-main-menu.png"))
        still = devtools.evaluate("Module.snuggleExitStatus === undefined && Module.canvas.style.display !== 'none'")
        menu_share = differing_share(os.path.join(options.out, "browser", "web-07-left-to-main-menu.png"),
                                     os.path.join(desktop_shots, "web-01-main-menu.png"))
        print("leaving: the page %s; %.2f%% of pixels differ from the main menu"
              % ("plays on" if still else "ended", menu_share * 100))
        if not still or stored_bool(devtools, "exitVisible", 0) != 0 or menu_share > SAME_SCENE_SHARE:
            failures.append("leaving should return to the main menu")

        # Settings that cannot be kept (no IndexedDB here): one line on the page, and play goes on.
        script = devtools.call("Page.addScriptToEvaluateOnNewDocument", {
            "source": "Object.defineProperty(window, 'indexedDB', {value: undefined});"})["identifier"]
        page.open(base + "?lockstep=1&seed=%d" % SEED)
        page.run_to(page.frames() + 30)
        note = devtools.evaluate("(function(){var n=document.getElementById('note');"
                                 "return n.style.display === 'block' ? n.textContent : null;})()")
        devtools.call("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script})
        print("without IndexedDB the page says: %r" % note)
        if not note or "settings" not in note:
            failures.append("settings that cannot be kept should be said on the page")

        promotion_over_fetch(devtools, page, base, site.origin, failures)

        # A child's load: free running, in a window of another shape.
        devtools.call("Emulation.setDeviceMetricsOverride",
                      {"width": 1280, "height": 720, "deviceScaleFactor": 1, "mobile": False})
        devtools.call("Page.navigate", {"url": base})
        devtools.wait_for("typeof Module !== 'undefined' && Module.snuggleFirstFrameMs !== undefined", 60,
                          "the first frame")
        first = devtools.evaluate("Module.snuggleFirstFrameMs")
        devtools.wait_for("Module._snuggle_frames_run() >= 120", 30, "four seconds of play")
        size = devtools.evaluate("[Module.canvas.clientWidth, Module.canvas.clientHeight]")
        print("first frame %.0f ms after navigation; free-running page reached frame 120; "
              "canvas %dx%d in a 1280x720 window" % (first, size[0], size[1]))
        if size != [1280, 720]:
            failures.append("the canvas should fill the 1280x720 window, not %r" % size)
        # The main menu, past the splash and its fade: the 100 pixels on each side of the
        # 1080 x 720 design area show the garden going on, not black bands.
        devtools.wait_for("Module._snuggle_frames_run() >= 165", 30, "the main menu")
        whole = os.path.join(options.out, "web-free-running.png")
        with open(whole, "wb") as f:
            f.write(base64.b64decode(devtools.call("Page.captureScreenshot", {"format": "png"})["data"]))
        image = pngfile.read(whole)
        beside = [row[i:i + 3] for row in image.rows
                  for x in list(range(0, 100)) + list(range(image.width - 100, image.width))
                  for i in [x * image.channels]]
        black = sum(1 for p in beside if max(p) < 8) / float(len(beside))
        print("beside the design area: %.1f%% black" % (100 * black))
        if black > 0.01:
            failures.append("%.0f%% of the margins beside the design area are black" % (100 * black))

        # Offline: the service worker registered at the first frame keeps this
        # version; with the server gone and the network off, a reload plays.
        devtools.wait_for("navigator.serviceWorker.controller !== null", 30, "the service worker to take the page")
        site.stop()
        devtools.throttle(None, offline=True)
        devtools.call("Page.navigate", {"url": base + "?seed=%d" % SEED})
        devtools.wait_for("typeof Module !== 'undefined' && Module.snuggleFirstFrameMs !== undefined", 60,
                          "the first frame offline")
        devtools.wait_for("Module._snuggle_frames_run() >= 120 && "
                          "Module.ccall('snuggle_stored_bool','number',['string','number'],['touchState',1]) === 1",
                          30, "the main menu offline")
        print("offline: the page played from the service worker's files (frame %d)" % page.frames())
    except Exception as error:  # a page that hangs or aborts: say where, with its console
        failures.append("the test stopped: %s" % error)
    finally:
        devtools.close()
        site.stop()
        shutil.rmtree(profile, ignore_errors=True)
    chatter = [text for kind, text in devtools.console if kind in ("log", "info", "debug")]
    if chatter:
        failures.append("the console should carry warnings and errors only, not %d lines like %r"
                        % (len(chatter), chatter[0]))
    failures += ["exception: " + text for kind, text in devtools.console if kind == "exception"]
    print("browser test took %.1f s" % (time.monotonic() - started))
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures))
        print("console (last lines):\n  " + "\n  ".join("%s: %s" % line for line in devtools.console[-30:]))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
