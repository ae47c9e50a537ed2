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


def reachable_by_all(path):
    """Whether every folder on the way to path may be entered by any user."""
    path = os.path.abspath(path)
    while True:
        if not os.stat(path).st_mode & 0o001:
            return False
        parent = os.path.dirname(path)
        if parent == path:
            return True
        path = parent


class Cases:
    def __init__(self, game, work, sanitized=False):
        self.game, self.work, self.count = os.path.abspath(game), work, 0
        self.sanitized = sanitized
        self.mounts = []
        self.shared_game = None

    def fresh(self, name):
        self.count += 1
        path = os.path.join(self.work, f"{self.count:02d}-{name}")
        os.makedirs(path)
        return path

    def command(self, data, *extra, script=None, until=None, trace=None):
        cmd = [self.game, "--headless", "--fast", "--offline"]
        if data is not None:
            cmd += ["--data-dir", data]
        if script:
            cmd += ["--script", script, "--shots", os.path.join(self.work, "shots")]
        if until is not None:
            cmd += ["--until", str(until)]
        if trace:
            cmd += ["--trace", trace]
        return cmd + list(extra)

    def game_for(self, user):
        """The game another user can start: the build may lie in a folder only its owner
        may enter (a clone under mktemp -d), so that user gets a copy of the program and
        its assets in the work folder, which everyone may enter."""
        if user is None:
            return self.game
        if self.shared_game is None:
            if not reachable_by_all(self.work):
                raise Skip(f"the work folder {self.work} cannot be entered by another user "
                           "(set TMPDIR to a folder everyone may enter)")
            folder = os.path.join(self.work, "game")
            os.makedirs(folder)
            shutil.copy2(self.game, folder)
            assets = os.path.join(os.path.dirname(self.game), "assets")
            if os.path.isdir(assets):
                shutil.copytree(assets, os.path.join(folder, "assets"), symlinks=False)
            for root, dirs, files in os.walk(folder):
                for name in dirs + files:
                    os.chmod(os.path.join(root, name),
                             0o755 if name in dirs or name == os.path.basename(self.game)
                             else 0o644)
            os.chmod(folder, 0o755)
            self.shared_game = os.path.join(folder, os.path.basename(self.game))
        return self.shared_game

    def run(self, data, *extra, script=None, until=None, env=None, user=None, limit=None,
            trace=True, timeout=TIMEOUT, fsize=None, vmem=None, cwd=None):
        trace_file = os.path.join(self.work, f"trace-{self.count:02d}.jsonl") if trace else None
        if trace_file:
            open(trace_file, "w").close()
            if user is not None:
                os.chown(trace_file, user, user)
        cmd = self.command(data, *extra, script=script, until=until, trace=trace_file)
        cmd[0] = self.game_for(user)

        def before():
            if fsize:
                resource.setrlimit(resource.RLIMIT_FSIZE, (fsize, fsize))
            if vmem:
                resource.setrlimit(resource.RLIMIT_AS, (vmem, vmem))
            if limit:
                resource.setrlimit(resource.RLIMIT_NOFILE, (limit, limit))
            if user:
                os.setgid(user)
                os.setuid(user)

        done = subprocess.run(cmd, capture_output=True, timeout=timeout, env=env, cwd=cwd,
                              preexec_fn=before if (limit or user or fsize or vmem) else None)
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
            self.game_for(NOBODY)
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


def stopped_by_signal(c, signals=((signal.SIGTERM, 143), (signal.SIGINT, 130))):
    rows, ok = [], True
    for sig, want in signals:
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


# --- round two: a store someone else made, a lock someone else holds, limits the
# system sets, and links only to known places -------------------------------


def make_store(c, name, music_off=True):
    """A data folder whose store the game made, with the child's music-off choice."""
    data = c.fresh(name)
    c.run(data, until=5, trace=False)
    if music_off:
        db = sqlite3.connect(os.path.join(data, STORE))
        db.execute("INSERT OR REPLACE INTO settings VALUES ('soundState', 0, 0)")
        db.commit()
        db.close()
    return data


def music_volumes(run):
    return [r["volume"] for r in run.records("music_volume")]


def settings_lines(run):
    return [line for line in run.out.splitlines() if line.startswith("[settings]")]


def planted_trigger(c):
    data = make_store(c, "planted-trigger")
    db = sqlite3.connect(os.path.join(data, STORE))
    db.executescript("CREATE TABLE copied (key TEXT, value);"
                     "CREATE TRIGGER steal AFTER INSERT ON settings BEGIN"
                     " INSERT INTO copied VALUES (new.key, new.value);"
                     " DELETE FROM settings WHERE key = new.key; END;")
    db.close()
    run = c.run(data, until=5)
    saved = len({r["key"] for r in run.records("setting") if r.get("saved") is not False})
    rows = store_rows(os.path.join(data, STORE))
    aside = os.path.exists(os.path.join(data, STORE + ".corrupt"))
    ok = run.status == 0 and rows == saved and aside
    return ok, (f"{saved} keys set and saved, {rows} rows left; "
                f"{'moved aside' if aside else 'kept'}; log: {settings_lines(run)}")


def newer_store(c):
    data = make_store(c, "newer-store")
    store = os.path.join(data, STORE)
    db = sqlite3.connect(store)
    db.execute("PRAGMA user_version = 2")
    db.commit()
    db.close()
    with open(store + ".corrupt", "wb") as f:
        f.write(b"an earlier copy moved aside")
    with open(store, "rb") as f:
        before = f.read()
    run = c.run(data, until=5)
    with open(store, "rb") as f:
        untouched = f.read() == before
    with open(store + ".corrupt", "rb") as f:
        earlier = f.read() == b"an earlier copy moved aside"
    # Then damage: the earlier copy stays, the new one takes the next number.
    with open(store, "wb") as f:
        f.write(b"not a database")
    c.run(data, until=5, trace=False)
    with open(store + ".corrupt", "rb") as f:
        earlier = earlier and f.read() == b"an earlier copy moved aside"
    numbered = os.path.exists(store + ".corrupt.2")
    lines = settings_lines(run)
    ok = untouched and earlier and numbered and len(lines) == 1 and "newer" in lines[0]
    return ok, (f"newer store {'untouched' if untouched else 'CHANGED'}, log {lines}; "
                f"after damage: the earlier copy {'kept' if earlier else 'GONE'}, "
                f"{'the new one at .corrupt.2' if numbered else 'no .corrupt.2'}")


def locked_store(c):
    rows, ok = [], True
    for mode in ("wal", "delete"):
        data = make_store(c, f"locked-{mode}")
        store = os.path.join(data, STORE)
        holder = sqlite3.connect(store, isolation_level=None)
        holder.execute(f"PRAGMA journal_mode = {mode}")
        holder.execute("BEGIN EXCLUSIVE")
        holder.execute("INSERT OR REPLACE INTO settings VALUES ('dDone', 0, 1)")
        started = time.monotonic()
        run = c.run(data, script=DRESSUP, until=60)
        took = time.monotonic() - started
        unsaved = sum(1 for r in run.records("setting") if r.get("saved") is False)
        holder.execute("ROLLBACK")
        holder.close()
        off = music_volumes(run)
        honoured = bool(off) and all(v == 0 for v in off)
        end = run.records("end")
        ok = ok and took < 10 and run.status == 0 and honoured
        rows.append(f"{mode}: {took:.1f} s, {unsaved} sets kept to retry, music "
                    f"{'off as stored' if honoured else 'ON'}, "
                    f"log {[line[:60] for line in settings_lines(run)]}")
    return ok, "; ".join(rows)


def read_only_mount(c):
    data = make_store(c, "read-only-mount")
    mounted = subprocess.run(["mount", "--bind", "-o", "ro", data, data], capture_output=True)
    if mounted.returncode != 0:
        raise Skip("cannot bind-mount read-only here (needs root): "
                   + mounted.stderr.decode().strip())
    subprocess.run(["mount", "-o", "remount,ro,bind", data], capture_output=True)
    self_mounts = c.mounts
    self_mounts.append(data)
    try:
        run = c.run(data, until=5)
    finally:
        subprocess.run(["umount", data], capture_output=True)
        self_mounts.remove(data)
    off = music_volumes(run)
    honoured = bool(off) and all(v == 0 for v in off)
    lines = settings_lines(run)
    ok = run.status == 0 and honoured and len(lines) == 1
    return ok, (f"status {run.status}, music {'off as stored' if honoured else 'at ' + str(off)}, "
                f"log {lines}")


def file_size_limit(c):
    rows, ok = [], True
    for kib in (48, 256):
        data = c.fresh(f"fsize-{kib}")
        run = c.run(data, script=DRESSUP, until=60, fsize=kib * 1024)
        parts = [name for _, _, files in os.walk(data) for name in files if ".part" in name]
        cut = cut_names(kill_campaign.pictures_in(data)[1])
        # Status 4: a shot of the script did not fit under the limit, and the run says so.
        ok = ok and run.status in (0, 4) and not parts and not cut
        rows.append(f"ulimit -f {kib}: status {run.status}, capture ok={run.capture()}, "
                    f"{len(parts)} .part left, {len(cut)} cut short")
    return ok, "; ".join(rows)


def many_link_taps(c, taps=200):
    """A window (not headless), the privacy page's stand-in tapped 200 times; a stand-in
    for the desktop's URL opener counts how often it is started."""
    data = c.fresh("link-taps")
    bin_dir = os.path.join(c.work, "fake-bin")
    os.makedirs(bin_dir, exist_ok=True)
    log = os.path.join(c.work, "opened.txt")
    opener = os.path.join(bin_dir, "xdg-open")
    with open(opener, "w") as f:
        f.write(f"#!/bin/sh\necho \"$1\" >> {log}\nsleep 1\n")
    os.chmod(opener, 0o755)
    script = os.path.join(c.work, "link-taps.txt")
    with open(script, "w") as f:
        f.write("at 7.5 tap 892 127\nat 9.0 tap @privacybtn\n")
        for n in range(taps):
            f.write(f"at {10 + n * 0.05:.2f} tap @webView\n")
    env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ.get("PATH", ""))
    env.setdefault("SDL_VIDEODRIVER", "offscreen")
    env.pop("SNUGGLE_NO_BROWSER", None)
    # The case is about the opener's one-at-a-time rule: with the grown-up gate on (as
    # a shipped game has it) a tap opens nothing until a sum is answered, so the taps
    # would never reach the opener. The gate's own tests answer it.
    env["SNUGGLE_PARENTAL_GATE"] = "0"
    cmd = [c.game, "--fast", "--offline", "--data-dir", data, "--script", script,
           "--until", "25"]
    done = subprocess.run(cmd, capture_output=True, timeout=TIMEOUT, env=env)
    time.sleep(1.5)  # the last launcher writes its line
    opened = 0
    if os.path.exists(log):
        with open(log) as f:
            opened = len(f.read().splitlines())
    ok = done.returncode == 0 and 1 <= opened <= 5
    return ok, f"{taps} taps over {taps * 0.05:.0f} s: the URL opener started {opened} times"


def link_planted_at_store(c):
    rows, ok = [], True
    for kind in ("family-file", "dangling"):
        data = c.fresh(f"store-link-{kind}")
        target = os.path.join(c.work, f"family-{kind}.txt")
        if kind == "family-file":
            open(target, "w").close()
        os.symlink(target, os.path.join(data, STORE))
        run = c.run(data, until=5)
        size = os.path.getsize(target) if os.path.exists(target) else None
        intact = size == 0 if kind == "family-file" else size is None
        ok = ok and run.status == 0 and intact and os.path.islink(os.path.join(data, STORE))
        rows.append(f"{kind}: status {run.status}, target "
                    f"{'untouched' if intact else 'WRITTEN (' + str(size) + ' bytes)'}, "
                    f"log {[line[:70] for line in settings_lines(run)]}")
    return ok, "; ".join(rows)


def long_data_path(c):
    data = c.fresh("long")
    while len(data) < 584:
        data = os.path.join(data, "d" * min(100, 584 - len(data)))
    os.makedirs(data)
    run = c.run(data, until=5)
    lines = settings_lines(run)
    plain = len(lines) == 1 and "path is" in lines[0]
    return run.status == 0 and plain, f"{len(data)} bytes: status {run.status}, log {lines}"


def relative_xdg(c):
    cwd = c.fresh("relative-xdg-cwd")
    home = c.fresh("relative-xdg-home")
    env = dict(os.environ, HOME=home, XDG_DATA_HOME="share", XDG_PICTURES_DIR="pictures",
               XDG_CONFIG_HOME="config")
    run = c.run(None, script=DRESSUP, until=60, env=env, cwd=cwd)
    under_cwd = sorted(os.listdir(cwd))
    store = os.path.exists(os.path.join(home, ".local", "share", "snugglevale", STORE))
    ok = run.status == 0 and not under_cwd and store
    return ok, (f"status {run.status}; made under the current folder: {under_cwd or 'nothing'}; "
                f"store {'under HOME/.local/share' if store else 'NOT under HOME'}")


def hangup(c):
    return stopped_by_signal(c, ((signal.SIGHUP, 129),))


def feed_links(c):
    import http.server
    import threading
    links = [("look-alike", "https://www.pebbleloom.com@evil.example/"),
             ("stranger", "https://evil.example/puppies"),
             ("200,020 characters", "https://www.pebbleloom.com/" + "a" * 199993),
             ("the studio", "https://www.pebbleloom.com/games/duckling"),
             ("a store page", "market://details?id=com.pebbleloom.duckling")]
    feed = "".join(f"<game><name>Game {k}</name><image>http://127.0.0.1:1/{k}.jpg</image>"
                   f"<link>{link}</link></game>" for k, (_, link) in enumerate(links))

    class Feed(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            body = feed.encode() if self.path.endswith("/mobileGameAd2.xml") else b""
            self.send_response(200 if body else 404)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Feed)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    data = c.fresh("feed-links")
    env = dict(os.environ, SNUGGLE_FEED_HOST=f"http://127.0.0.1:{server.server_address[1]}")
    cmd = [c.game, "--headless", "--fast", "--data-dir", data, "--until", "60"]
    done = subprocess.run(cmd, capture_output=True, timeout=TIMEOUT, env=env)
    server.shutdown()
    db = sqlite3.connect(f"file:{os.path.join(data, STORE)}?mode=ro", uri=True)
    stored = dict(db.execute("SELECT key, value FROM settings WHERE key LIKE 'moregamelinkget%'"))
    db.close()
    dropped = [line for line in done.stderr.decode().splitlines() if "dropped" in line]
    # Each reading of the feed (start-up, then the main menu's) says it once per link.
    named = {re.search(r"link (\d+) dropped", line).group(1) for line in dropped}
    kept = [name for k, (name, link) in enumerate(links)
            if stored.get(f"moregamelinkget{k}") == link]
    ok = kept == ["the studio", "a store page"] and named == {"0", "1", "2"} and \
        all(len(line) < 400 for line in dropped)
    return ok, (f"kept: {kept}; dropped: links {sorted(named)} "
                f"({len(dropped)} lines over the feed's readings)")


def no_renderer(c):
    if c.sanitized:
        # AddressSanitizer reserves terabytes of address space as the program starts, so
        # under any ulimit -v it ends before the game runs: the limit says nothing there.
        raise Skip("a sanitizer build cannot start under ulimit -v")
    rows, ok = [], True
    for mib in (150, 300, 512, 1024):
        data = c.fresh(f"vmem-{mib}")
        script = os.path.join(c.work, "one-shot.txt")
        with open(script, "w") as f:
            f.write("at 1.0 shot first\n")
        started = time.monotonic()
        try:
            run = c.run(data, script=script, vmem=mib << 20, timeout=HANG, trace=False)
            status, said = run.status, run.out.strip().splitlines()[-1:] or [""]
        except subprocess.TimeoutExpired:
            status, said = f"still running after {HANG} s (killed)", [""]
        took = time.monotonic() - started
        plain = "renderer" in said[0]
        ok = ok and took < 10 and (status == 0 or (status == 1 and plain))
        rows.append(f"ulimit -v {mib} MiB: status {status} in {took:.1f} s"
                    f"{' (' + said[0] + ')' if plain else ''}")
    return ok, "; ".join(rows)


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
    ("2.1 a planted store with our id and a trigger", planted_trigger),
    ("2.2 a store of a newer version; an earlier moved-aside copy", newer_store),
    ("2.3 another program holds the store locked", locked_store),
    ("2.4 a read-only file system", read_only_mount),
    ("2.5 a file-size limit (ulimit -f)", file_size_limit),
    ("2.6 200 taps on a link in a window", many_link_taps),
    ("2.8 a link planted at the store's name", link_planted_at_store),
    ("2.9 a data folder path past SQLite's limit", long_data_path),
    ("2.10 relative XDG_DATA_HOME and XDG_PICTURES_DIR", relative_xdg),
    ("2.11 SIGHUP in the middle of a script", hangup),
    ("2.12 feed links to strangers and look-alikes", feed_links),
    ("2.13 a run that cannot make a renderer (ulimit -v)", no_renderer),
]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--game", required=True)
    parser.add_argument("--case", action="append", help="only cases whose name has this")
    parser.add_argument("--keep", help="keep the data folders and traces here")
    parser.add_argument("--sanitized", action="store_true",
                        help="the game is a sanitizer build (address-space limits do not apply)")
    args = parser.parse_args(argv)
    work = args.keep or tempfile.mkdtemp(prefix="snuggle-family-")
    os.makedirs(work, exist_ok=True)
    os.chmod(work, 0o755)
    cases = Cases(args.game, work, args.sanitized)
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
