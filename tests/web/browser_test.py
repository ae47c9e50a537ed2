#!/usr/bin/env python3
"""Plays the web page in Debian's headless Chromium and compares it with the desktop build.

The desktop build plays tests/web/first-chore.txt headless and records its touches
and shots in a trace. The page, served from 127.0.0.1 and opened with ?lockstep=1,
runs frames only as this script grants them, so each recorded touch is sent by
Chromium's touch emulation in the frame the desktop run had it, and each shot is
taken at the same frame. The shots must match the desktop's within a small
tolerance (the two GL stacks filter and blend a little differently). Then the page
is reloaded: what the first visit stored must be there again (IndexedDB).
The rate-us panel's yes must open the store page in a new tab, and the
dress-up's camera must offer the photo as a PNG download.
The reloaded page is then driven by the mouse for its first tap. A last,
free-running load in a window of another shape measures the time to the first
frame and checks that the canvas fills the window: the 960 x 640 design in the
middle in its own shape, the scene's background carried on beside it, not black.

Chromium is driven over the DevTools protocol on a pipe (--remote-debugging-pipe):
no browser download, no extra packages.
"""

import argparse
import functools
import http.server
import json
import os
import re
import shutil
import socketserver
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
# The art pipeline's PNG reader: shots are 8-bit RGB or RGBA, as SDL_image and Chromium write them.
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "art", "lib"))
import pngfile  # noqa: E402

FRAMES_PER_SECOND = 30
DESIGN_W, DESIGN_H = 960, 640
SEED = 7
# A pixel differs when a channel is off by more than this; a shot may have this share of them.
CHANNEL_TOLERANCE = 24
MOST_DIFFERING_SHARE = 0.01


class DevTools:
    """The DevTools protocol over Chromium's pipe: NUL-terminated JSON both ways."""

    def __init__(self, chromium, profile):
        commands_r, commands_w = os.pipe()
        replies_r, replies_w = os.pipe()

        def onto_fds_3_and_4():
            # Via high numbers first, in case a pipe end already sits on 3 or 4.
            os.dup2(commands_r, 100)
            os.dup2(replies_w, 101)
            os.dup2(100, 3)
            os.dup2(101, 4)

        flags = [
            "--headless", "--disable-gpu", "--enable-unsafe-swiftshader", "--disable-quic",
            "--no-first-run", "--disable-background-networking", "--disable-component-update",
            "--disable-sync", "--user-data-dir=" + profile, "--remote-debugging-pipe",
            "--window-size=%d,%d" % (DESIGN_W, DESIGN_H), "--force-device-scale-factor=1",
            "--hide-scrollbars", "--autoplay-policy=no-user-gesture-required",
            "--no-default-browser-check", "--mute-audio",
        ]
        # Chromium's sandbox refuses to start as root; anyone else keeps it.
        if os.getuid() == 0:
            flags.append("--no-sandbox")
        self.proc = subprocess.Popen([chromium] + flags + ["about:blank"], pass_fds=(3, 4),
                                     preexec_fn=onto_fds_3_and_4, stdout=subprocess.DEVNULL,
                                     stderr=subprocess.DEVNULL)
        os.close(commands_r)
        os.close(replies_w)
        self.out = os.fdopen(commands_w, "wb", buffering=0)
        self.inp = os.fdopen(replies_r, "rb", buffering=0)
        self.next_id = 0
        self.replies = {}
        self.console = []
        self.cond = threading.Condition()
        threading.Thread(target=self._read, daemon=True).start()
        self.session = None

    def _read(self):
        buffer = b""
        while True:
            chunk = self.inp.read(65536)
            if not chunk:
                return
            buffer += chunk
            while b"\0" in buffer:
                raw, buffer = buffer.split(b"\0", 1)
                message = json.loads(raw)
                with self.cond:
                    if "id" in message:
                        self.replies[message["id"]] = message
                        self.cond.notify_all()
                    elif message.get("method") == "Runtime.consoleAPICalled":
                        args = message["params"]["args"]
                        self.console.append(" ".join(str(a.get("value", a.get("description", ""))) for a in args))
                    elif message.get("method") == "Runtime.exceptionThrown":
                        d = message["params"]["exceptionDetails"]; self.console.append("exception: " + str(d.get("exception", {}).get("description", d.get("text")))[:1500])

    def call(self, method, params=None, session=True, timeout=60):
        with self.cond:
            self.next_id += 1
            ident = self.next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        self.out.write(json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        with self.cond:
            while ident not in self.replies:
                left = deadline - time.monotonic()
                if left <= 0:
                    raise RuntimeError("no reply to " + method)
                self.cond.wait(left)
            reply = self.replies.pop(ident)
        if "error" in reply:
            raise RuntimeError("%s: %s" % (method, reply["error"]))
        return reply.get("result", {})

    def attach(self):
        targets = self.call("Target.getTargets", session=False)["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", {"targetId": page["targetId"], "flatten": True},
                                 session=False)["sessionId"]
        for domain in ("Page.enable", "Runtime.enable"):
            self.call(domain)
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": DESIGN_W, "height": DESIGN_H, "deviceScaleFactor": 1, "mobile": False})
        self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})

    def evaluate(self, expression, awaiting=False):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": awaiting})
        if "exceptionDetails" in result:
            raise RuntimeError("page: " + json.dumps(result["exceptionDetails"])[:400])
        return result["result"].get("value")

    def wait_for(self, expression, timeout, what):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return
            time.sleep(0.02)
        raise RuntimeError("timed out waiting for " + what + "\n" + "\n".join(self.console[-20:]))

    def close(self):
        try:
            self.call("Browser.close", session=False, timeout=5)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()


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

    def click(self, x, y):
        cx, cy = self.css_point(x, y)
        for kind in ("mousePressed", "mouseReleased"):
            self.dt.call("Input.dispatchMouseEvent", {"type": kind, "x": cx, "y": cy, "button": "left",
                                                      "clickCount": 1})

    def screenshot(self, path):
        # Two animation frames: the last drawn frame is on screen, not only in the canvas.
        self.dt.evaluate("new Promise(r => requestAnimationFrame(() => requestAnimationFrame(r)))", awaiting=True)
        left, top = self.css_point(0, DESIGN_H)
        shot = self.dt.call("Page.captureScreenshot", {"format": "png", "clip": {
            "x": left, "y": top, "width": DESIGN_W, "height": DESIGN_H, "scale": 1}})
        import base64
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
    """The desktop's touches (frame, kind, x, y), shots (frame, name) and opened addresses."""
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
            elif record["kind"] == "shot":
                # Drawn in the frame before the record's time: on screen once that many frames ran.
                steps.append((frame, 1, ("shot", record["name"])))
            elif record["kind"] == "open_url" and record["allowed"]:
                opened.append(record["url"])
    steps.sort(key=lambda s: (s[0], s[1]))
    return shots, steps, opened


def replay(page, steps, desktop_shots, out, failures):
    """Sends the desktop's touches at their frames and compares the shots at theirs."""
    for frame, _, step in steps:
        page.run_to(frame)
        if step[0] == "touch":
            page.touch(step[1], step[2], step[3])
            continue
        name = step[1]
        browser_png = os.path.join(out, "browser", name + ".png")
        page.screenshot(browser_png)
        share = differing_share(browser_png, os.path.join(desktop_shots, name + ".png"))
        verdict = "ok" if share <= MOST_DIFFERING_SHARE else "DIFFERS"
        print("%-20s frame %4d: %.2f%% of pixels differ  %s" % (name, frame, share * 100, verdict))
        if share > MOST_DIFFERING_SHARE:
            failures.append("%s differs from the desktop's shot in %.2f%% of its pixels" % (name, share * 100))


def web_address(address):
    """The web twin of a store address, as the address opener makes it."""
    market = "market://details?"
    if address.lower().startswith(market):
        return "https://play.google.com/store/apps/details?" + address[len(market):]
    return address


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(directory):
    handler = functools.partial(QuietHandler, directory=directory)
    server = socketserver.ThreadingTCPServer(("127.0.0.1", 0), handler)
    server.daemon_threads = True
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--page", required=True, help="folder with snugglevale.html")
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

    server = serve(options.page)
    base = "http://127.0.0.1:%d/snugglevale.html" % server.server_address[1]
    profile = tempfile.mkdtemp(prefix="snuggle-web-profile-")
    devtools = DevTools(options.chromium, profile)
    failures = []
    try:
        devtools.attach()
        page = Page(devtools)
        page.open(base + "?lockstep=1&seed=%d" % SEED)
        if devtools.evaluate("Module.ccall('snuggle_stored_bool','number',['string','number'],['firstLoad',1])") != 1:
            failures.append("a fresh profile should start as a first visit (firstLoad unset)")
        replay(page, steps, desktop_shots, options.out, failures)

        # The first visit stored "firstLoad" = false when play was tapped; once the
        # copy to IndexedDB is done, a reload must find it.
        devtools.wait_for("Module.snugglePersisted > 0 && Module.snugglePersistIdle()", 30,
                          "the settings to reach IndexedDB")
        page.open(base + "?lockstep=1&seed=%d" % SEED)
        kept = devtools.evaluate("Module.ccall('snuggle_stored_bool','number',['string','number'],['firstLoad',1])")
        print("after a reload firstLoad is %s" % ("kept (false)" if kept == 0 else "lost"))
        if kept != 0:
            failures.append("the stored settings did not survive a reload")

        # The mouse reaches the game too: on the reloaded page, play is clicked
        # where and when the first visit tapped it, and the selection screen follows.
        first_tap = next(step for frame, _, step in steps if step[0] == "touch")
        tap_frame = next(frame for frame, _, step in steps if step[0] == "touch")
        page.run_to(tap_frame)
        page.click(first_tap[2], first_tap[3])
        selection_frame = next(frame for frame, _, step in steps if step[0] == "shot" and step[1] == "web-02-selection")
        page.run_to(selection_frame)
        clicked_png = os.path.join(options.out, "browser", "web-02-selection-by-mouse.png")
        page.screenshot(clicked_png)
        share = differing_share(clicked_png, os.path.join(desktop_shots, "web-02-selection.png"))
        print("%-20s frame %4d: %.2f%% of pixels differ (mouse)" % ("web-02-selection", selection_frame, share * 100))
        if share > MOST_DIFFERING_SHARE:
            failures.append("a mouse click on play did not lead to the selection screen")

        # A hidden tab is the background: granted frames pass without the game's
        # clock moving, and it moves again once the tab is shown.
        def set_hidden(hidden):
            devtools.evaluate("Object.defineProperty(document, 'hidden', {value: %s, configurable: true});"
                              "Object.defineProperty(document, 'visibilityState', {value: '%s', configurable: true});"
                              "document.dispatchEvent(new Event('visibilitychange'))"
                              % ("true" if hidden else "false", "hidden" if hidden else "visible"))
        before = page.frames()
        set_hidden(True)
        devtools.evaluate("Module._snuggle_grant_frames(10)")
        devtools.evaluate("new Promise(r => setTimeout(r, 500))", awaiting=True)
        paused = page.frames() == before
        set_hidden(False)
        page.run_to(before + 1)
        print("hidden tab: the game's clock %s" % ("stood still" if paused else "ran on"))
        if not paused:
            failures.append("the game's clock ran on in a hidden tab")

        # A link out: the rate-us panel's yes opens the store page in a new tab. The
        # page's window.open only records here, so nothing leaves 127.0.0.1.
        page.open(base + "?lockstep=1&seed=%d" % SEED)
        devtools.evaluate("window.snuggleOpened = []; window.open = function (u, t, f) {"
                          " window.snuggleOpened.push([u, t, f]); return null; }")
        replay(page, rate_steps, desktop_shots, options.out, failures)
        opened = devtools.evaluate("window.snuggleOpened")
        store = [web_address(u) for u in rate_opened]
        print("opened in a new tab: %r" % opened)
        if not store:
            failures.append("the desktop run opened no store page (was the grown-up gate answered?)")
        if opened != [[u, "_blank", "noopener,noreferrer"] for u in store]:
            failures.append("the store page should open once in a new tab: %r" % opened)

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

        # A child's load: free running, the design fitted to a window of another shape.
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
        import base64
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
    except Exception as error:  # a page that hangs or aborts: say where, with its console
        failures.append("the test stopped: %s" % error)
    finally:
        devtools.close()
        server.shutdown()
        shutil.rmtree(profile, ignore_errors=True)
    errors = [line for line in devtools.console if line.startswith("exception")]
    failures += errors
    print("browser test took %.1f s" % (time.monotonic() - started))
    if failures:
        print("FAILED:\n  " + "\n  ".join(failures))
        print("console (last lines):\n  " + "\n  ".join(devtools.console[-30:]))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
