#!/usr/bin/env python3
"""What a family's machine can throw at the game, one case a row: a full disk
under the photo, a link or a FIFO planted at its name, a foreign WAL beside the
store, two copies at once, a read-only store, a store of the wrong shape, no
home, signals, closed pipes, scripts with no bounds, few file descriptors.

Each case sets up a fresh data directory, runs the real game headless and
prints what it observed and whether that is what the game must do. Cases
that need a small file system (a tmpfs mount) or another user (to make a file
read-only for the game) are skipped, with the reason, where that cannot be had.
Run it against any build to compare: the observations are the figures.

usage: family_cases.py --game BIN [--case NAME]... [--keep DIR]
exit status: 0 every case passed or was skipped, 1 a case failed
"""

import argparse
import random
import re
import json
import os
import resource
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

import kill_campaign

SCRIPTS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts")
DRESSUP = os.path.join(SCRIPTS, "play-dressup.txt")
PHOTO = "GalleryImageName.png"
STORE = "settings.sqlite"
PNG_END = b"IEND\xaeB`\x82"
NOBODY = 65534
TIMEOUT = 120
HANG = 20  # a run of the dress-up script takes about a second


class Skip(Exception):
    pass


class Run:
    def __init__(self, status, out, trace):
        self.status, self.out, self.trace = status, out, trace

    def records(self, kind=None):
        found = []
        for line in self.trace:
            try:
                record = json.loads(line)
            except ValueError:
                continue
            if kind is None or record.get("kind") == kind:
                found.append(record)
        return found

    def logged(self, text):
        return [r["msg"] for r in self.records("log") if text in r.get("msg", "")]

    def capture(self):
        captures = self.records("capture")
        return captures[-1]["ok"] if captures else None


class Cases:
    def __init__(self, game, work):
        self.game, self.work, self.count = os.path.abspath(game), work, 0
        self.mounts = []

    def fresh(self, name):
        self.count += 1
        path = os.path.join(self.work, f"{self.count:02d}-{name}")
        os.makedirs(path)
        return path

    def command(self, data, *extra, script=None, until=None, trace=None):
        cmd = [self.game, "--headless", "--fast", "--offline", "--data-dir", data]
        if script:
            cmd += ["--script", script, "--shots", os.path.join(self.work, "shots")]
        if until is not None:
            cmd += ["--until", str(until)]
        if trace:
            cmd += ["--trace", trace]
        return cmd + list(extra)

    def run(self, data, *extra, script=None, until=None, env=None, user=None, limit=None,
            trace=True, timeout=TIMEOUT):
        trace_file = os.path.join(self.work, f"trace-{self.count:02d}.jsonl") if trace else None
        if trace_file:
            open(trace_file, "w").close()
            if user is not None:
                os.chown(trace_file, user, user)
        cmd = self.command(data, *extra, script=script, until=until, trace=trace_file)

        def before():
            if limit:
                resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))
            if user:
                os.setgid(user)
                os.setuid(user)

        done = subprocess.run(cmd, capture_output=True, timeout=timeout, env=env,
                              preexec_fn=before if (limit or user) else None)
        lines = []
        if trace_file and os.path.exists(trace_file):
            with open(trace_file, "rb") as f:
                lines = f.read().decode("utf-8", "replace").splitlines()
        return Run(done.returncode, done.stderr.decode("utf-8", "replace"), lines)

    def small_disk(self, name, free_kib):
        """A tmpfs with about free_kib KiB left, or Skip."""
        path = self.fresh(name)
        mounted = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=4m", "tmpfs", path],
                                 capture_output=True)
        if mounted.returncode != 0:
            raise Skip("cannot mount a tmpfs here (needs root): "
                       + mounted.stderr.decode().strip())
        self.mounts.append(path)
        stat = os.statvfs(path)
        filler = stat.f_bavail * stat.f_frsize - free_kib * 1024
        with open(os.path.join(path, "filler"), "wb") as f:
            os.posix_fallocate(f.fileno(), 0, filler)
        return path

    def unmount_all(self):
        for path in self.mounts:
            subprocess.run(["umount", path], capture_output=True)

    def as_other_user(self):
        if os.geteuid() == 0:
            return NOBODY
        return None  # already bound by permissions

    def give(self, path, user):
        if user is not None:
            for folder, dirs, files in os.walk(path):
                for name in [folder] + [os.path.join(folder, n) for n in dirs + files]:
                    os.lchown(name, user, user)


def cut_names(cut):
    """kill_campaign.pictures_in's pictures cut short, as "NAME SIZE B"."""
    return [f"{os.path.basename(name)} {size} B" for name, size in cut]


def store_rows(path):
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        return db.execute("SELECT count(*) FROM settings").fetchone()[0]
    except sqlite3.Error:
        return -1
    finally:
        db.close()


# --- the photo --------------------------------------------------------------


def photo_full_disk(c):
    rows = []
    for free in (100, 200, 400, 1024):
        data = c.small_disk(f"full-{free}", free)
        run = c.run(data, script=DRESSUP, until=60)
        cut = cut_names(kill_campaign.pictures_in(data)[1])
        said = bool(run.logged("the photo could not be saved"))
        rows.append((free, run.capture(), said, cut, run.logged("photo kept")))
    ok = all(not cut and (capture is False) == said and not (capture is False and kept)
             for _, capture, said, cut, kept in rows)
    seen = "; ".join(f"{free} KiB free: capture ok={capture}, "
                     f"{'cut ' + ', '.join(cut) if cut else 'no picture cut short'}"
                     f"{', photo kept logged' if kept else ''}"
                     for free, capture, said, cut, kept in rows)
    return ok, seen


def killed_while_writing(c, kills=12):
    """SIGKILL at a random moment of the 150 ms after the camera's touch, while the photo
    and its album copy are being written: never a part of a picture under its name."""
    rng = random.Random(1)
    cut, photos, temporaries = [], 0, 0
    for n in range(kills):
        data = c.fresh(f"kill-photo-{n}")
        cmd = c.command(data, script=DRESSUP, until=60, trace="/dev/stdout")
        game = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        for line in game.stdout:
            if b'"target":"camera"' in line:
                time.sleep(rng.uniform(0, 0.15))
                break
        game.kill()
        game.wait()
        game.stdout.close()
        _, bad, temporary = kill_campaign.pictures_in(data)
        cut += cut_names(bad)
        photos += os.path.exists(os.path.join(data, PHOTO))
        temporaries += temporary
    return not cut, (f"{kills} kills: {photos} left a photo under its name, {temporaries} a "
                     f"hidden temporary file, {len(cut)} a picture cut short"
                     f"{': ' + ', '.join(cut) if cut else ''}")


def photo_planted(c):
    rows, ok = [], True
    for kind in ("link", "fifo"):
        data = c.fresh(f"planted-{kind}")
        victim = os.path.join(c.work, f"victim-{kind}.txt")
        with open(victim, "w") as f:
            f.write("the family's letter")
        if kind == "link":
            os.symlink(victim, os.path.join(data, PHOTO))
        else:
            os.mkfifo(os.path.join(data, PHOTO))
        started = time.monotonic()
        try:
            run = c.run(data, script=DRESSUP, until=60, timeout=HANG)
        except subprocess.TimeoutExpired:
            rows.append(f"{kind}: the game hung (killed after {HANG} s)")
            ok = False
            continue
        with open(victim, "rb") as f:
            untouched = f.read() == b"the family's letter"
        ok = ok and untouched and run.status == 0 and run.capture() is False
        rows.append(f"{kind}: status {run.status} in {time.monotonic() - started:.1f} s, "
                    f"capture ok={run.capture()}, the family's file "
                    f"{'untouched' if untouched else 'OVERWRITTEN'}")
    return ok, "; ".join(rows)


def pictures_folder_loop(c):
    data = c.fresh("pictures-loop")
    os.symlink("Pictures", os.path.join(data, "Pictures"))  # a link to itself
    run = c.run(data, script=DRESSUP, until=60)
    ok = run.status == 0 and bool(run.logged("could not be copied")) and data not in run.out
    return ok, (f"status {run.status}, capture ok={run.capture()}, "
                f"{'copy failure logged' if run.logged('could not be copied') else 'no copy line'}"
                f"{', the full path printed' if data in run.out else ''}")


# --- the settings store -----------------------------------------------------


def player_choice(path):
    """The player's "soundState" row (music off), or None."""
    db = sqlite3.connect(f"file:{path}?mode=ro", uri=True)
    try:
        row = db.execute("SELECT value FROM settings WHERE key = 'soundState'").fetchone()
        return row[0] if row else None
    except sqlite3.Error:
        return None
    finally:
        db.close()


def foreign_wal(c):
    data = c.fresh("foreign-wal")
    c.run(data, until=5)
    store = os.path.join(data, STORE)
    db = sqlite3.connect(store)  # the child turned the music off
    db.execute("INSERT OR REPLACE INTO settings VALUES ('soundState', 0, 0)")
    db.commit()
    db.close()
    other = os.path.join(c.work, "other.db")
    db = sqlite3.connect(other)
    db.execute("PRAGMA journal_mode=WAL")
    db.execute("PRAGMA wal_autocheckpoint=0")
    db.execute("CREATE TABLE scores (name TEXT, points INTEGER)")
    db.executemany("INSERT INTO scores VALUES (?, ?)", [("a", i) for i in range(200)])
    db.commit()
    shutil.copy(other + "-wal", store + "-wal")
    db.close()
    run = c.run(data, until=5)
    kept = player_choice(store) == 0
    aside = store + ".corrupt"
    in_aside = os.path.exists(aside) and player_choice(aside) == 0
    lines = [line for line in run.out.splitlines() if line.startswith("[settings]")]
    ok = kept and run.status == 0 and len(lines) == 1
    return ok, (f"the player's music-off choice: "
                f"{'kept in settings.sqlite' if kept else 'gone from settings.sqlite'}"
                f"{', readable in settings.sqlite.corrupt' if in_aside else ''}; log: {lines}")


def two_copies(c, pairs=10):
    memory_only, in_use, no_table, both_ran = 0, 0, 0, 0
    for n in range(pairs):
        data = os.path.join(c.fresh(f"pair-{n}"), "new")
        games = [subprocess.Popen(c.command(data, until=5), stdout=subprocess.DEVNULL,
                                  stderr=subprocess.PIPE) for _ in range(2)]
        outs = [(g.wait(timeout=TIMEOUT), g.stderr.read().decode()) for g in games]
        for g in games:
            g.stderr.close()
        memory_only += sum("memory only" in out or "database is locked" in out
                           for _, out in outs)
        in_use += sum(status == 6 for status, _ in outs)
        both_ran += all(status == 0 for status, _ in outs)
        no_table += store_rows(os.path.join(data, STORE)) <= 0
    ok = memory_only == 0 and no_table == 0
    return ok, (f"{pairs} pairs: {memory_only} copies in memory only, {in_use} told another copy "
                f"is running (status 6), {both_ran} pairs both ran, {no_table} stores without "
                f"a table")


def read_only_store(c):
    user = c.as_other_user()
    data = c.fresh("read-only")
    c.give(data, user)
    c.run(data, until=5, user=user, trace=False)
    store = os.path.join(data, STORE)
    os.chmod(store, 0o444)
    locked = c.run(data, until=5, user=user)
    os.chmod(store, 0o644)
    again = c.run(data, until=5, user=user)
    # The store opens before the trace does: its lines are counted on stderr.
    lines = locked.out.count("[settings]")
    unsaved = sum(1 for r in again.records("setting") if r.get("saved") is False)
    ok = lines == 1 and unsaved == 0 and again.out.count("[settings]") == 0
    return ok, (f"read-only: {lines} settings lines; writable again: {unsaved} sets not saved, "
                f"{again.out.count('[settings]')} settings lines")


def wrong_shape(c):
    data = c.fresh("wrong-shape")
    db = sqlite3.connect(os.path.join(data, STORE))
    db.execute("CREATE TABLE settings (key TEXT NOT NULL, type INTEGER NOT NULL, "
               "value NOT NULL)")
    db.execute(f"PRAGMA application_id = {0x536E7556}")
    db.execute("PRAGMA user_version = 1")
    db.commit()
    db.close()
    counts = []
    for _ in range(3):
        c.run(data, until=5, trace=False)
        counts.append(store_rows(os.path.join(data, STORE)))
    ok = counts[0] == counts[1] == counts[2]
    return ok, f"rows after three starts: {' -> '.join(map(str, counts))}"


# --- start-up and the command line ------------------------------------------


def no_home(c):
    data_before = os.path.exists("/tmp/snugglevale")
    env = {k: v for k, v in os.environ.items() if k not in ("HOME", "XDG_DATA_HOME")}
    env["TMPDIR"] = "/nonexistent"
    done = subprocess.run([c.game, "--headless", "--fast", "--offline", "--until", "2"],
                          capture_output=True, env=env, timeout=TIMEOUT, cwd=c.fresh("no-home"))
    err = done.stderr.decode()
    lines = [line for line in err.splitlines() if "memory only" in line]
    made_tmp = not data_before and os.path.exists("/tmp/snugglevale")
    ok = done.returncode == 0 and len(lines) == 1 and not made_tmp
    return ok, (f"status {done.returncode}, {len(lines)} memory-only line(s)"
                f"{', made /tmp/snugglevale' if made_tmp else ''}")


def stopped_by_signal(c):
    rows, ok = [], True
    for sig, want in ((signal.SIGTERM, 143), (signal.SIGINT, 130)):
        data = c.fresh(f"signal-{sig}")
        trace = os.path.join(data, "..", f"signal-{sig}.jsonl")
        game = subprocess.Popen(c.command(data, script=DRESSUP, until=60, trace=trace) +
                                ["--seed", "1"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        # In the middle of the script: once the trace has passed t = 10 s.
        deadline = time.monotonic() + HANG
        while game.poll() is None and time.monotonic() < deadline:
            if os.path.exists(trace):
                with open(trace, "rb") as f:
                    if re.search(rb'"t":[1-9][0-9]\.', f.read()):
                        break
            time.sleep(0.01)
        game.send_signal(sig)
        status = game.wait(timeout=TIMEOUT)
        with open(trace) as f:
            records = [json.loads(line) for line in f if line.strip()]
        end = records[-1] if records else {}
        ok = ok and status == want and end.get("kind") == "end" and "settings" in end
        rows.append(f"{signal.Signals(sig).name}: status {status}, last record {json.dumps(end)}")
    return ok, "; ".join(rows)


def failed_runs(c):
    rows, ok = [], True
    not_a_folder = os.path.join(c.work, "not-a-folder")
    open(not_a_folder, "w").close()
    table = [
        ("a shot that cannot be written", ["--script", DRESSUP, "--shots", not_a_folder,
                                           "--until", "20"], 4),
        ("an unwritable --trace", ["--trace", "/nonexistent/trace.jsonl", "--until", "2"], 5),
        ("--script naming a folder", ["--script", c.work, "--until", "2"], 2),
    ]
    for name, extra, want in table:
        data = c.fresh("failed-run")
        done = subprocess.run([c.game, "--headless", "--fast", "--offline", "--data-dir", data]
                              + extra, capture_output=True, timeout=TIMEOUT)
        ok = ok and done.returncode == want
        rows.append(f"{name}: status {done.returncode}")
    try:
        disk = c.small_disk("torn-trace", 16)
        data = c.fresh("torn-trace-data")
        done = subprocess.run(c.command(data, script=DRESSUP, until=60,
                                        trace=os.path.join(disk, "trace.jsonl")),
                              capture_output=True, timeout=TIMEOUT)
        ok = ok and done.returncode == 5
        rows.append(f"a trace torn by a full disk: status {done.returncode}")
    except Skip as why:
        rows.append(f"a trace torn by a full disk: skipped ({why})")
    return ok, "; ".join(rows)


def closed_pipe(c):
    data = c.fresh("closed-pipe")
    shell = (f"set -o pipefail; {c.game} --headless --fast --offline --data-dir {data} "
             f"--until 5 2>&1 | head -1 >/dev/null")
    done = subprocess.run(["bash", "-c", shell], timeout=TIMEOUT)
    return done.returncode == 0, f"status {done.returncode}"


def script_bounds(c):
    rows, ok = [], True
    table = [
        ("moves 2147483647", "at 1 drag 1 1 500 500 moves 2147483647 over 1\n"),
        ("moves 50000000", "at 1 drag 1 1 500 500 moves 50000000 over 1\n"),
        ("at 1e9", "at 1 tap 1 1\nat 1e9 tap 1 1\n"),
        ("a line of 2000 characters", "at 1 tap 1 1 #" + "x" * 2000 + "\n"),
    ]
    for name, text in table:
        path = os.path.join(c.work, "bound.txt")
        with open(path, "w") as f:
            f.write(text)
        started = time.monotonic()
        try:
            done = subprocess.run([c.game, "--headless", "--fast", "--offline", "--data-dir",
                                   c.fresh("bounds"), "--script", path], capture_output=True,
                                  timeout=20)
            status, err = done.returncode, done.stderr.decode().strip().splitlines()
        except subprocess.TimeoutExpired:
            status, err = "still running after 20 s (killed)", [""]
        line_named = bool(err) and "script line" in err[-1]
        ok = ok and status == 2 and line_named
        rows.append(f"{name}: status {status} in {time.monotonic() - started:.1f} s"
                    f"{' (' + err[-1] + ')' if line_named else ''}")
    started = time.monotonic()
    try:
        done = subprocess.run([c.game, "--headless", "--fast", "--offline", "--data-dir",
                               c.fresh("zero"), "--script", "/dev/zero"], capture_output=True,
                              timeout=20)
        status = done.returncode
    except subprocess.TimeoutExpired:
        status = "still running after 20 s (killed)"
    ok = ok and status == 2
    rows.append(f"/dev/zero: status {status} in {time.monotonic() - started:.1f} s")
    return ok, "; ".join(rows)


def few_descriptors(c):
    said = {}
    for limit in range(6, 13):
        run = c.run(c.fresh(f"fd-{limit}"), until=2, limit=limit, trace=False)
        told = [line for line in run.out.splitlines() if line.startswith(os.path.basename(c.game))]
        last = told[-1] if told else ""
        if run.status != 0:
            said[limit] = (run.status, last)
    ok = not any("reinstall" in text for _, text in said.values())
    seen = "; ".join(f"ulimit -n {n}: status {s}, '{t}'" for n, (s, t) in said.items())
    return ok, seen or "every limit from 6 to 12 played on"


def end_record_last(c):
    data = c.fresh("end-last")
    run = c.run(data, script=DRESSUP, until=60)
    last = run.records()[-1] if run.records() else {}
    after = [r for r in run.records()[run.records().index(last):]] if last else []
    ok = last.get("kind") == "end"
    ends = [i for i, r in enumerate(run.records()) if r.get("kind") == "end"]
    tail = run.records()[ends[0] + 1:] if ends else []
    return ok and not tail and bool(after), (f"{len(tail)} records after the end record"
                                             f"{': ' + json.dumps(tail[0]) if tail else ''}")


CASES = [
    ("1 photo on a full disk", photo_full_disk),
    ("1b kill -9 while the photo is written", killed_while_writing),
    ("2 a link or a FIFO at the photo's name", photo_planted),
    ("3 the pictures folder a link loop", pictures_folder_loop),
    ("4 a foreign -wal beside the store", foreign_wal),
    ("5 two copies on one new data folder", two_copies),
    ("6 a read-only store made writable again", read_only_store),
    ("7 our id on a table without its key", wrong_shape),
    ("8 no HOME, no XDG_DATA_HOME, TMPDIR missing", no_home),
    ("9a SIGTERM / SIGINT in the middle of a script", stopped_by_signal),
    ("9b failed scripted runs", failed_runs),
    ("10 a closed pipe on stderr", closed_pipe),
    ("11 script values without bounds", script_bounds),
    ("12 few file descriptors", few_descriptors),
    ("13 play-dressup: nothing after the end record", end_record_last),
]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--case", action="append", help="only cases whose name has this")
    parser.add_argument("--keep", help="keep the data folders and traces here")
    args = parser.parse_args(argv)
    work = args.keep or tempfile.mkdtemp(prefix="snuggle-family-")
    os.makedirs(work, exist_ok=True)
    os.chmod(work, 0o755)
    cases = Cases(args.game, work)
    failed = 0
    try:
        for name, case in CASES:
            if args.case and not any(want in name for want in args.case):
                continue
            started = time.monotonic()
            try:
                ok, seen = case(cases)
                verdict = "ok" if ok else "FAILED"
            except Skip as why:
                ok, seen, verdict = True, str(why), "skipped"
            except (OSError, ValueError, IndexError, KeyError, sqlite3.Error,
                    subprocess.TimeoutExpired) as error:
                ok, seen, verdict = False, f"the case broke: {error!r}", "FAILED"
            failed += not ok
            print(f"{name} | {seen} | {verdict} ({time.monotonic() - started:.1f} s)",
                  flush=True)
    finally:
        cases.unmount_all()
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
