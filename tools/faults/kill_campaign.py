#!/usr/bin/env python3
"""Kills the game with SIGKILL at seeded moments of a playthrough and checks
what a child's parent would find at the next start.

The playthrough is first played once to the end (the reference). Then, for
each kill: a fresh data directory; the playthrough headless with --fast until
the trace has reached a seeded random line, SIGKILL; then

1. the settings store the dead game left (settings.sqlite with its WAL, read
   from a copy so the game's own recovery is what the restart sees) opens as
   ours, passes SQLite's quick_check and holds exactly the stored writes the
   trace showed -- or one more, a commit whose trace line the kill cut off,
   never one fewer;
2. the game, restarted on the same data directory, opens the store without
   moving it aside (no settings log line, no settings.sqlite.corrupt), reaches
   the main menu, and leaves the store as it found it plus its own traced writes;
3. every picture under a final name in the data directory (the photo
   "GalleryImageName.png", its album copies, the script's shots) is a whole
   PNG, up to its end chunk, after the kill and after the restart: a kill while
   one is written leaves at most a hidden temporary file.

Moments are trace lines, not wall-clock delays: with --fast a run takes about
a second and its pace depends on the machine, but its N-th trace line is the
same event in every run (the trace is deterministic), so a seed names the same
moments everywhere. The kill lands a few lines after its aim (the time a pipe
read and a signal take); each kill reports both. A fifth of the lines are
stored writes, and bursts of them (start-up writes seventeen in a row) are
where a kill falls between a commit and its trace line.

usage: kill_campaign.py --game BIN --script FILE [--kills N] [--seed S] [--keep DIR]
"""

import argparse
import json
import os
import random
import select
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

STORE = "settings.sqlite"
APPLICATION_ID = 0x536E7556  # SettingsDatabase::kApplicationId
TYPE_CODES = {"bool": 0, "int": 1, "string": 2}  # the store's type column
TRACED_DIRECTORY = "<data>/"  # how the trace names a file beside the store
# The splash hands over to the main menu at 3.5 s; the restart runs a little longer.
RESTART_UNTIL = 5.0
RUN_TIMEOUT = 120.0  # seconds of wall time for any one run


PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"
PNG_END = b"IEND\xaeB`\x82"  # the end chunk's type and its CRC


class CampaignError(Exception):
    pass


def pictures_in(data_dir):
    """(whole, cut, temporary) under data_dir: the number of whole PNGs under final
    names, (path relative to data_dir, size) of each cut short, and the number of
    hidden temporary files a writer left."""
    whole, cut, temporary = 0, [], 0
    for folder, _, names in os.walk(data_dir):
        for name in names:
            if name.startswith(".") and ".part-" in name:
                temporary += 1
                continue
            if not name.endswith(".png"):
                continue
            path = os.path.join(folder, name)
            with open(path, "rb") as f:
                data = f.read()
            if data.startswith(PNG_SIGNATURE) and data.endswith(PNG_END):
                whole += 1
            else:
                cut.append((os.path.relpath(path, data_dir), len(data)))
    return whole, cut, temporary


def check_pictures(data_dir):
    """(whole pictures under final names, hidden temporary files); a picture cut
    short under its final name is a CampaignError."""
    whole, cut, temporary = pictures_in(data_dir)
    if cut:
        name, size = cut[0]
        raise CampaignError(f"{name} is cut short ({size} bytes, no end chunk)")
    return whole, temporary


def records_of(lines):
    """The records of the complete lines (a kill may cut the last one short)."""
    out = []
    for line in lines:
        try:
            out.append(json.loads(line))
        except ValueError:
            continue
    return out


def stored_writes(records):
    """(key, type code, value as the store holds it, saved) for each setting record."""
    writes = []
    for r in records:
        if r.get("kind") != "setting":
            continue
        value = r["value"]
        if r["type"] == "bool":
            value = 1 if value else 0
        writes.append((r["key"], TYPE_CODES[r["type"]], value, r.get("saved", True)))
    return writes


def state_after(writes, count, base=None, data_dir=""):
    """The store after the first `count` writes, over `base`."""
    state = dict(base or {})
    for key, code, value, _ in writes[:count]:
        if code == TYPE_CODES["string"] and value.startswith(TRACED_DIRECTORY):
            value = os.path.join(data_dir, value[len(TRACED_DIRECTORY):])
        state[key] = (code, value)
    return state


def read_store(data_dir, scratch):
    """The rows of the store in data_dir, {} when there is none yet.

    The main file and its WAL are copied and the copy is read: committed
    writes may live only in the WAL, and opening the original would let
    SQLite fold the WAL back and remove it before the game's restart could
    show that it recovers it itself. The -shm index is rebuilt from the WAL."""
    source = os.path.join(data_dir, STORE)
    if not os.path.exists(source):
        return {}
    shutil.rmtree(scratch, ignore_errors=True)
    os.makedirs(scratch)
    for suffix in ("", "-wal"):
        if os.path.exists(source + suffix):
            shutil.copyfile(source + suffix, os.path.join(scratch, STORE + suffix))
    db = sqlite3.connect(os.path.join(scratch, STORE))
    try:
        app_id = db.execute("PRAGMA application_id").fetchone()[0]
        tables = db.execute("SELECT count(*) FROM sqlite_master").fetchone()[0]
        if app_id == 0 and tables == 0:
            return {}  # killed before the schema's one transaction committed
        if app_id != APPLICATION_ID:
            raise CampaignError(f"the store's application id is {app_id:#x}")
        verdict = db.execute("PRAGMA quick_check").fetchone()[0]
        if verdict != "ok":
            raise CampaignError(f"the store fails quick_check: {verdict}")
        return {k: (t, v) for k, t, v in db.execute("SELECT key, type, value FROM settings")}
    except sqlite3.DatabaseError as error:
        raise CampaignError(f"the store does not open: {error}") from None
    finally:
        db.close()


def difference(store, expected):
    lines = []
    for key in sorted(set(store) | set(expected)):
        if store.get(key) != expected.get(key):
            lines.append(f"  {key}: store {store.get(key)!r}, expected {expected.get(key)!r}")
    return "\n".join(lines[:10])


def check_killed_store(store, reference, shown, data_dir):
    """Which state the store is in: 0 when it is what the trace showed, 1 when
    it holds one more commit; CampaignError when it has lost or invented one."""
    for ahead in (0, 1):
        if store == state_after(reference, shown + ahead, data_dir=data_dir):
            return ahead
    raise CampaignError("the store is not what the trace showed before the kill "
                        f"({shown} stored writes):\n"
                        + difference(store, state_after(reference, shown, data_dir=data_dir)))


class Game:
    def __init__(self, binary, script, work):
        self.binary, self.script, self.work = binary, script, work

    def command(self, data_dir, trace, script=True, until=None):
        cmd = [self.binary, "--headless", "--fast", "--offline", "--seed", "1",
               "--data-dir", data_dir, "--trace", trace, "--shots", os.path.join(data_dir, "shots")]
        if script:
            cmd += ["--script", self.script]
        if until is not None:
            cmd += ["--until", str(until)]
        return cmd

    def play(self, data_dir, trace, log, **options):
        with open(log, "w") as out:
            done = subprocess.run(self.command(data_dir, trace, **options), stdout=out,
                                  stderr=subprocess.STDOUT, timeout=RUN_TIMEOUT)
        with open(trace, "rb") as f:
            return done.returncode, f.read().decode("utf-8", "replace").splitlines()

    def play_until_line(self, data_dir, aim, log):
        """Plays with the trace going into a pipe and kills the game once `aim`
        lines have come through. Returns (lines at the kill, all lines, status)."""
        fifo = os.path.join(self.work, "trace.fifo")
        if os.path.exists(fifo):
            os.remove(fifo)
        os.mkfifo(fifo)
        # Read and write ends both ours: opening never blocks, and the game's
        # lines stay in the pipe after it dies until they are read.
        fd = os.open(fifo, os.O_RDWR | os.O_NONBLOCK)
        lines, pending, at_kill = [], b"", None
        deadline = time.monotonic() + RUN_TIMEOUT
        with open(log, "w") as out:
            game = subprocess.Popen(self.command(data_dir, fifo), stdout=out,
                                    stderr=subprocess.STDOUT)
            try:
                while game.poll() is None and at_kill is None:
                    if time.monotonic() > deadline:
                        raise CampaignError("the game did not reach its kill line in time")
                    if select.select([fd], [], [], 0.05)[0]:
                        pending = self._take(fd, pending, lines)
                        if len(lines) >= aim:
                            game.send_signal(signal.SIGKILL)
                            at_kill = len(lines)
            finally:
                if game.poll() is None and at_kill is None:
                    game.kill()
                status = game.wait()
                # The lines the game wrote before it died are still in the pipe.
                while True:
                    drained = len(pending)
                    pending = self._take(fd, pending, lines)
                    if len(pending) == drained and not select.select([fd], [], [], 0)[0]:
                        break
                os.close(fd)
                os.remove(fifo)
        return at_kill, lines, status

    @staticmethod
    def _take(fd, pending, lines):
        try:
            chunk = os.read(fd, 1 << 16)
        except BlockingIOError:
            return pending
        parts = (pending + chunk).split(b"\n")
        lines.extend(p.decode("utf-8", "replace") for p in parts[:-1])
        return parts[-1]  # a line cut short by the kill stays out


def reference_run(game, work):
    data_dir = os.path.join(work, "reference")
    started = time.monotonic()
    status, lines = game.play(data_dir, os.path.join(work, "reference.jsonl"),
                              os.path.join(work, "reference.log"))
    seconds = time.monotonic() - started
    records = records_of(lines)
    if status != 0 or not records or records[-1].get("kind") != "end":
        raise CampaignError(f"the playthrough itself fails (status {status}); "
                            f"see {os.path.join(work, 'reference.log')}")
    return lines, stored_writes(records), seconds


def check_restart(game, data_dir, before, log_dir):
    """Restarts on data_dir and checks the open, the menu and the store."""
    status, lines = game.play(data_dir, os.path.join(log_dir, "restart.jsonl"),
                              os.path.join(log_dir, "restart.log"), script=False,
                              until=RESTART_UNTIL)
    records = records_of(lines)
    if status != 0:
        raise CampaignError(f"the restarted game ended with status {status}")
    complaints = [r["msg"] for r in records if r.get("kind") == "log" and r.get("tag") == "settings"]
    if complaints or os.path.exists(os.path.join(data_dir, STORE + ".corrupt")):
        raise CampaignError(f"the restart did not open the store as it was: {complaints}")
    menu = [r for r in records if r.get("kind") == "scene" and r.get("class") == "MainMenu"]
    if not menu:
        raise CampaignError("the restarted game did not reach the main menu")
    writes = stored_writes(records)
    after = read_store(data_dir, os.path.join(log_dir, "store-after"))
    expected = state_after(writes, len(writes), base=before, data_dir=data_dir)
    if after != expected:
        raise CampaignError("after the restart the store lost what the killed game had stored:\n"
                            + difference(after, expected))
    return menu[0]["t"]


def one_kill(game, reference, aim, kill_dir):
    data_dir = os.path.join(kill_dir, "data")
    os.makedirs(data_dir)
    at_kill, lines, status = game.play_until_line(data_dir, aim, os.path.join(kill_dir, "game.log"))
    with open(os.path.join(kill_dir, "killed.jsonl"), "w") as f:
        f.write("".join(line + "\n" for line in lines))
    records = records_of(lines)
    writes = stored_writes(records)
    unsaved = [w[0] for w in writes if not w[3]]
    if unsaved:
        raise CampaignError(f"stored writes the file did not take: {unsaved}")
    if [w[:3] for w in writes] != [w[:3] for w in reference[:len(writes)]]:
        raise CampaignError("the killed run's stored writes differ from the reference's")
    wal = os.path.join(data_dir, STORE + "-wal")
    wal_bytes = os.path.getsize(wal) if os.path.exists(wal) else 0
    store = read_store(data_dir, os.path.join(kill_dir, "store-killed"))
    ahead = check_killed_store(store, reference, len(writes), data_dir)
    pictures, temporary = check_pictures(data_dir)
    menu_at = check_restart(game, data_dir, store, kill_dir)
    check_pictures(data_dir)
    return {
        "pictures": pictures, "temporary": temporary,
        "photo": os.path.exists(os.path.join(data_dir, "GalleryImageName.png")),
        "aim": aim, "at_kill": at_kill, "lines": len(lines), "writes": len(writes),
        "ahead": ahead, "wal": wal_bytes, "menu": menu_at,
        "t": records[-1]["t"] if records else 0.0,
        "killed": status == -signal.SIGKILL,
        "after_write": bool(records) and records[-1].get("kind") == "setting",
    }


def campaign(game_binary, script, kills, seed, keep):
    work = keep or tempfile.mkdtemp(prefix="snuggle-kills-")
    os.makedirs(work, exist_ok=True)
    game = Game(os.path.abspath(game_binary), os.path.abspath(script), work)
    started = time.monotonic()
    lines, reference, reference_seconds = reference_run(game, work)
    print(f"reference: {len(lines)} trace lines, {len(reference)} stored writes, "
          f"{reference_seconds:.2f} s of wall time")
    rng = random.Random(seed)
    aims = [rng.randint(1, len(lines) - 1) for _ in range(kills)]
    results, failed = [], None
    for number, aim in enumerate(aims, 1):
        kill_dir = os.path.join(work, f"kill-{number:02d}")
        try:
            r = one_kill(game, reference, aim, kill_dir)
        except (CampaignError, OSError, sqlite3.Error, subprocess.TimeoutExpired) as error:
            failed = f"kill {number} (aimed at line {aim}) failed: {error}\n  kept in {kill_dir}"
            break
        results.append(r)
        how = "killed" if r["killed"] else "ended by itself"
        print(f"kill {number:2d}/{kills}: aimed at line {r['aim']}, {how} at line {r['lines']} "
              f"(t={r['t']:.3f}), {r['writes']} stored writes traced, store "
              f"{'one commit ahead of' if r['ahead'] else 'equal to'} the trace, "
              f"WAL {r['wal']} bytes, {r['pictures']} whole pictures"
              f"{', a temporary file' if r['temporary'] else ''}; "
              f"restart: main menu at t={r['menu']:.3f}, store kept")
        if not keep:
            shutil.rmtree(kill_dir, ignore_errors=True)
    seconds = time.monotonic() - started
    if failed:
        print(failed)
        return 1
    print(f"{len(results)} kills, seed {seed}: every store opened and kept every traced write; "
          f"{sum(r['ahead'] for r in results)} held a commit the kill kept out of the trace, "
          f"{sum(r['after_write'] for r in results)} died right after a stored write's line, "
          f"{sum(1 for r in results if r['wal'])} left a WAL; "
          f"{sum(r['pictures'] for r in results)} pictures checked whole "
          f"({sum(r['photo'] for r in results)} kills after a photo), "
          f"{sum(r['temporary'] for r in results)} temporary files left by a kill; "
          f"overshoot {max(r['lines'] - r['aim'] for r in results)} lines at most; "
          f"{seconds:.1f} s in all")
    if not keep:
        shutil.rmtree(work, ignore_errors=True)
    return 0


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--game", required=True, help="the snugglevale binary")
    parser.add_argument("--script", required=True, help="the playthrough (tools/scripts/...)")
    parser.add_argument("--kills", type=int, default=5)
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--keep", help="keep every run's data directory and traces here")
    args = parser.parse_args(argv)
    return campaign(args.game, args.script, args.kills, args.seed, args.keep)


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
