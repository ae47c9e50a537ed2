#!/usr/bin/env python3
"""Reads a trace of the game (JSON lines, docs/runtime.md) and fails on what
must not leave the game:

- a device identifier: what the ads bridge's getUniqueID could hand over (the
  bridge's stand-in "1234567890", an Android ID of 16 hex digits, a UUID such
  as an advertising ID, an IMEI, a MAC address), this machine's machine-id,
  and any value given with --identifier;
- a path under the user's home: the real $HOME (and any --home), /home/NAME,
  /root, also as file:// addresses;
- an opened address outside the opener's allowlist: an "open_url" record the
  opener let through, or a web view's page, whose address is not http://,
  https:// or market:// followed by something, or holds a space or a control
  character (engine/src/net/AddressOpener.cpp, isAllowed).

Every string of every record is searched, keys and log lines included.
Exit status: 0 clean, 1 findings (one line each), 2 unreadable trace.

usage: check_trace.py TRACE [--home DIR]... [--identifier TEXT]...
"""

import argparse
import json
import os
import re
import sys

STAND_IN_IDENTIFIER = "1234567890"
MACHINE_ID_FILES = ("/etc/machine-id", "/var/lib/dbus/machine-id")
ALLOWED_SCHEMES = ("http", "https", "market")

# Each pattern stands alone: not inside a longer run of letters and digits.
ALONE = r"(?<![0-9A-Za-z]){}(?![0-9A-Za-z])"
IDENTIFIER_PATTERNS = [
    ("the ads bridge's stand-in identifier", re.compile(ALONE.format(STAND_IN_IDENTIFIER))),
    ("a UUID (advertising or device ID)",
     re.compile(ALONE.format(r"[0-9a-fA-F]{8}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-[0-9a-fA-F]{4}-"
                             r"[0-9a-fA-F]{12}"))),
    ("a MAC address", re.compile(ALONE.format(r"[0-9a-fA-F]{2}(?::[0-9a-fA-F]{2}){5}"))),
    # An Android ID: 64 bits in hex; at least one letter and one digit, so that
    # neither a long number nor a word of hex letters counts.
    ("an Android ID", re.compile(ALONE.format(r"(?=[0-9a-f]*[a-f])(?=[a-f]*[0-9])[0-9a-f]{16}"))),
]
IMEI = re.compile(ALONE.format(r"[0-9]{15}"))

# Where a path starts: the start of the text, after a space, quote, bracket,
# '=', ',' or ':' (so not inside an address's path), or after "file://".
PATH_START = r"(?:^|(?<=[\s\"'(\[=,:;])|(?<=file://))"
HOME_FORMS = re.compile(PATH_START + r"(/home/[^/\s\"']+|/root)(?=$|[/\s\"',;)\]])")


def luhn_ok(digits):
    total = 0
    for i, ch in enumerate(reversed(digits)):
        d = int(ch)
        if i % 2 == 1:
            d = d * 2 - 9 if d > 4 else d * 2
        total += d
    return total % 10 == 0


def machine_ids():
    found = []
    for path in MACHINE_ID_FILES:
        try:
            with open(path) as f:
                text = f.read().strip()
        except OSError:
            continue
        if text:
            found.append(text)
    return found


def is_allowed(address):
    """The opener's rule (AddressOpener::isAllowed)."""
    if not address or any(ord(c) <= 0x20 or ord(c) == 0x7F for c in address):
        return False
    colon = address.find(":")
    if colon < 0 or address[colon + 1:colon + 3] != "//" or len(address) == colon + 3:
        return False
    return address[:colon].lower() in ALLOWED_SCHEMES


def strings_of(value, where=""):
    """Every string in a record, with the field it sits in; numbers as text too."""
    if isinstance(value, dict):
        for key, inner in value.items():
            yield f"{where}.{key}" if where else key, key
            yield from strings_of(inner, f"{where}.{key}" if where else key)
    elif isinstance(value, list):
        for i, inner in enumerate(value):
            yield from strings_of(inner, f"{where}[{i}]")
    elif isinstance(value, bool) or value is None:
        return
    elif isinstance(value, (int, float)):
        yield where, repr(value)
    else:
        yield where, value


class Checker:
    def __init__(self, homes=(), identifiers=()):
        self.homes = [h.rstrip("/") for h in homes if h and h.rstrip("/")]
        self.identifiers = [(i, re.compile(ALONE.format(re.escape(i)))) for i in identifiers if i]
        self.home_patterns = [re.compile(PATH_START + re.escape(h) + r"(?=$|[/\s\"',;)\]])")
                              for h in self.homes]

    def identifier_findings(self, text):
        seen = set()
        for name, pattern in IDENTIFIER_PATTERNS:
            match = pattern.search(text)
            if match:
                seen.add(match.group(0))
                yield f"device identifier ({name}) {match.group(0)!r}"
        for match in IMEI.finditer(text):
            if luhn_ok(match.group(0)):
                yield f"device identifier (an IMEI) {match.group(0)!r}"
                break
        for identifier, pattern in self.identifiers:
            if identifier not in seen and pattern.search(text):
                yield f"device identifier {identifier!r}"

    def home_findings(self, text):
        for home, pattern in zip(self.homes, self.home_patterns):
            if pattern.search(text):
                yield f"a path under the home directory {home}"
        match = HOME_FORMS.search(text)
        if match:
            yield f"a path under a home directory ({match.group(1)})"

    def address_findings(self, record):
        kind = record.get("kind")
        url = record.get("url")
        if kind == "open_url" and record.get("allowed") is not False and not is_allowed(url or ""):
            yield f"an address outside the allowlist was opened: {url!r}"
        if kind == "webview" and not (is_allowed(url or "") and
                                      url.split(":", 1)[0].lower() in ("http", "https")):
            yield f"a web view loaded an address outside the allowlist: {url!r}"

    def check_record(self, record):
        findings = list(self.address_findings(record))
        for where, text in strings_of(record):
            for finding in list(self.identifier_findings(text)) + list(self.home_findings(text)):
                findings.append(f"{finding} in {where}")
        return findings

    def check_lines(self, lines):
        """(line number, finding) for every finding; ValueError on a line that is not JSON."""
        results = []
        for number, line in enumerate(lines, 1):
            if not line.strip():
                continue
            try:
                record = json.loads(line)
            except json.JSONDecodeError as error:
                raise ValueError(f"line {number} is not JSON: {error}") from None
            if not isinstance(record, dict):
                raise ValueError(f"line {number} is not a record")
            results.extend((number, finding) for finding in self.check_record(record))
        return results


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("trace")
    parser.add_argument("--home", action="append", default=[],
                        help="another home directory to look for (the real $HOME always is)")
    parser.add_argument("--identifier", action="append", default=[],
                        help="a device identifier to look for")
    args = parser.parse_args(argv)
    checker = Checker([os.environ.get("HOME", "")] + args.home,
                      [STAND_IN_IDENTIFIER] + machine_ids() + args.identifier)
    try:
        with open(args.trace, encoding="utf-8") as f:
            results = checker.check_lines(f)
    except (OSError, UnicodeDecodeError, ValueError) as error:
        print(f"{args.trace}: {error}", file=sys.stderr)
        return 2
    for number, finding in results:
        print(f"{args.trace}:{number}: {finding}")
    if results:
        print(f"{len(results)} finding(s): this trace shows what must not leave the game")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
