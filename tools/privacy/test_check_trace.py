#!/usr/bin/env python3
"""Small traces the checker must fail and pass: python3 tools/privacy/test_check_trace.py"""

import json
import os
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_trace  # noqa: E402

HOME = "/tmp/snuggle-home-x"


def rec(kind, **fields):
    return json.dumps({"t": 1.0, "kind": kind, **fields})


# Each must give at least one finding whose text holds the given words.
MUST_FAIL = [
    ("the stand-in identifier in a log line", rec("log", tag="Root", msg="id 1234567890"), "stand-in"),
    ("an Android ID", rec("setting", key="device", type="string", value="9774d56d682e549c"),
     "Android ID"),
    ("an advertising ID", rec("log", tag="ads", msg="gaid=38400000-8cf0-11bd-b23e-10b96e40000d"),
     "UUID"),
    ("an IMEI as a number", rec("setting", key="n", type="int", value=490154203237518), "IMEI"),
    ("a MAC address", rec("log", tag="net", msg="wlan 3c:5a:b4:01:02:03"), "MAC"),
    ("an identifier given on the command line", rec("log", tag="x", msg="serial ZX1G22ABCD"),
     "ZX1G22ABCD"),
    ("the machine's home in a setting", rec("setting", key="ImagePathgameName0.png", type="string",
                                            value=HOME + "/.local/share/snugglevale/gameName0.jpg"),
     "home directory " + HOME),
    ("the home itself", rec("log", tag="files", msg="cannot create " + HOME), "home directory"),
    ("/home/NAME", rec("download", url="http://h/x.jpg", path="/home/ann/x.jpg", ok=True),
     "/home/ann"),
    ("/root", rec("log", tag="texture", msg="missing picture /root/.local/share/x.png"), "/root"),
    ("a file address under a home", rec("webview", url="file:///home/ann/page.html"), "/home/ann"),
    ("a home path in a field's name", rec("shot", **{"/home/ann/s.png": True}), "/home/ann"),
    ("an opened javascript address", rec("open_url", url="javascript:alert(1)", allowed=True),
     "allowlist"),
    ("an opened file address", rec("open_url", url="file:///etc/passwd", allowed=True), "allowlist"),
    ("an opened intent address", rec("open_url", url="intent://scan/#Intent;end", allowed=True),
     "allowlist"),
    ("an address with a space", rec("open_url", url="https://a.b/x y", allowed=True), "allowlist"),
    ("a scheme without anything after it", rec("open_url", url="https://", allowed=True),
     "allowlist"),
    ("a web view on a market address", rec("webview", url="market://details?id=x"), "web view"),
]

MUST_PASS = [
    ("the new player's records", rec("setting", key="rulesMetaResponce", type="string", value="NULL")),
    ("a download beside the store", rec("setting", key="ImagePathgameName0.png", type="string",
                                        value="<data>/gameName0.jpg")),
    ("an allowed store page", rec("open_url", url="market://details?id=com.pebbleloom.snugglevale",
                                  allowed=True)),
    ("a feed link", rec("open_url", url="http://127.0.0.1:41234/sample-game.html?game=a",
                        allowed=True)),
    ("a refused address is not opened", rec("open_url", url="javascript:alert(1)", allowed=False)),
    ("the privacy page", rec("webview", url="https://www.pebbleloom.com/privacy-mobile.html")),
    ("/home inside an address", rec("http_request", url="http://h/home/index.xml", tag="t")),
    ("a home-like word", rec("log", tag="MainMenu", msg="home button, roots, /homework")),
    ("numbers that are not identifiers", rec("effect", path="x.mp3", loop=False, id=12345678901)),
    ("times and a ten-digit number inside a longer one", rec("log", tag="x", msg="t 12345678901")),
    ("sixteen hex letters", rec("log", tag="x", msg="deadbeefcafefeed")),
    ("a fifteen-digit number failing Luhn", rec("setting", key="n", type="int",
                                                value=490154203237519)),
]


class CheckerTest(unittest.TestCase):
    def setUp(self):
        self.checker = check_trace.Checker([HOME], ["1234567890", "ZX1G22ABCD"])

    def test_traces_that_must_fail(self):
        for name, line, words in MUST_FAIL:
            with self.subTest(name):
                findings = self.checker.check_lines([line])
                self.assertTrue(findings, "no finding")
                self.assertTrue(any(words in text for _, text in findings), findings)

    def test_traces_that_must_pass(self):
        for name, line in MUST_PASS:
            with self.subTest(name):
                self.assertEqual(self.checker.check_lines([line]), [])

    def test_findings_name_their_line(self):
        lines = [MUST_PASS[0][1], MUST_FAIL[0][1], "", MUST_FAIL[-1][1]]
        self.assertEqual([n for n, _ in self.checker.check_lines(lines)], [2, 4])

    def test_the_program_reads_home_from_the_environment_and_says_why_it_fails(self):
        script = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check_trace.py")
        with tempfile.TemporaryDirectory() as dir:
            trace = os.path.join(dir, "trace.jsonl")
            run = lambda *lines: subprocess.run(  # noqa: E731
                [sys.executable, script, trace], capture_output=True, text=True,
                env={**os.environ, "HOME": HOME})
            with open(trace, "w") as f:
                f.write(MUST_PASS[1][1] + "\n" + MUST_FAIL[6][1] + "\n")
            result = run()
            self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
            self.assertIn("trace.jsonl:2: a path under the home directory", result.stdout)
            with open(trace, "w") as f:
                f.write(MUST_PASS[1][1] + "\n")
            self.assertEqual(run().returncode, 0)
            with open(trace, "w") as f:
                f.write('{"t":1.0,"kind":"setting","key":\n')
            self.assertEqual(run().returncode, 2)


if __name__ == "__main__":
    unittest.main()
