"""Debian's headless Chromium driven over the DevTools protocol on a pipe.

--remote-debugging-pipe: no npm package, no browser download. The browser plays by
the mobile autoplay rule (sound only after a user gesture) with its pop-up blocker
on, and resolves no host but 127.0.0.1, so nothing the page opens leaves the machine.
"""

import json
import os
import subprocess
import threading
import time

DESIGN_W, DESIGN_H = 960, 640


class DevTools:
    """The DevTools protocol over Chromium's pipe: NUL-terminated JSON both ways."""

    def __init__(self, chromium, profile, window=(DESIGN_W, DESIGN_H)):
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
            "--window-size=%d,%d" % window, "--force-device-scale-factor=1",
            "--hide-scrollbars", "--autoplay-policy=document-user-activation-required",
            "--no-default-browser-check", "--mute-audio",
            # Every host but the test's own server is unknown: a store page opened in a
            # new tab fails to load instead of reaching the internet.
            "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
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
        # (type, text) of every console call: "log", "info", "warning", "error", ...,
        # and "exception" for an uncaught one.
        self.console = []
        self.events = []
        self.cond = threading.Condition()
        self.write_lock = threading.Lock()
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
                    elif message.get("method") == "Runtime.consoleAPICalled":
                        args = message["params"]["args"]
                        text = " ".join(str(a.get("value", a.get("description", ""))) for a in args)
                        self.console.append((message["params"]["type"], text))
                    elif message.get("method") == "Runtime.exceptionThrown":
                        d = message["params"]["exceptionDetails"]
                        self.console.append(("exception", str(d.get("exception", {}).get(
                            "description", d.get("text")))[:1500]))
                    elif "method" in message:
                        self.events.append(message)
                    self.cond.notify_all()

    def call(self, method, params=None, session=True, timeout=60):
        with self.cond:
            self.next_id += 1
            ident = self.next_id
        message = {"id": ident, "method": method, "params": params or {}}
        if session and self.session:
            message["sessionId"] = self.session
        with self.write_lock:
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

    def attach(self, width=DESIGN_W, height=DESIGN_H, touch=True):
        targets = self.call("Target.getTargets", session=False)["targetInfos"]
        page = next(t for t in targets if t["type"] == "page")
        self.session = self.call("Target.attachToTarget", {"targetId": page["targetId"], "flatten": True},
                                 session=False)["sessionId"]
        for domain in ("Page.enable", "Runtime.enable", "Network.enable"):
            self.call(domain)
        # New tabs (links out) are announced as targets.
        self.call("Target.setDiscoverTargets", {"discover": True}, session=False)
        self.call("Emulation.setDeviceMetricsOverride",
                  {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        if touch:
            self.call("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1})

    def _opened(self):
        """targetId -> the first address of each page another page opened."""
        opened = {}
        with self.cond:
            for e in self.events:
                info = e.get("params", {}).get("targetInfo")
                if (e.get("method") in ("Target.targetCreated", "Target.targetInfoChanged") and info
                        and info["type"] == "page" and info.get("openerId") and info["url"]
                        and info["url"] != "about:blank"):
                    opened.setdefault(info["targetId"], info["url"])
        return opened

    def opened_pages(self):
        """Addresses of the pages opened by the page (new tabs), in order."""
        return list(self._opened().values())

    def close_opened_pages(self):
        for target in self._opened():
            try:
                self.call("Target.closeTarget", {"targetId": target}, session=False)
            except RuntimeError:
                pass  # closed already

    def evaluate(self, expression, awaiting=False):
        # Never with a user gesture: the page must not be granted one by reading it.
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": awaiting, "userGesture": False})
        if "exceptionDetails" in result:
            raise RuntimeError("page: " + json.dumps(result["exceptionDetails"])[:400])
        return result["result"].get("value")

    def wait_for(self, expression, timeout, what):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return
            time.sleep(0.02)
        raise RuntimeError("timed out waiting for " + what + "\n" +
                           "\n".join("%s: %s" % line for line in self.console[-20:]))

    def throttle(self, megabits_per_second, latency_ms=40, offline=False):
        """DevTools network emulation for this page (None: no limit)."""
        rate = -1 if megabits_per_second is None else megabits_per_second * 1e6 / 8
        self.call("Network.emulateNetworkConditions", {"offline": offline, "latency": latency_ms if rate > 0 else 0,
                                                       "downloadThroughput": rate, "uploadThroughput": rate})

    def close(self):
        try:
            self.call("Browser.close", session=False, timeout=5)
        except Exception:
            pass
        try:
            self.proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.proc.kill()
