#!/usr/bin/env python3
"""The kill campaign's own checks must catch a lost write: python3 tools/faults/test_kill_campaign.py"""

import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import kill_campaign as kc  # noqa: E402

TRACE = [
    '{"t":0.000,"kind":"setting","key":"touchState","type":"bool","value":false}',
    '{"t":0.000,"kind":"setting","key":"handOnScene","type":"int","value":2}',
    '{"t":2.000,"kind":"setting","key":"ImagePathgameName0.png","type":"string",'
    '"value":"<data>/gameName0.jpg"}',
    '{"t":3.500,"kind":"setting","key":"touchState","type":"bool","value":true}',
    '{"t":3.500,"kind":"setting","key":"cookie',  # cut short by the kill
]

# A child that writes rows as the game does (WAL, NORMAL) and dies without closing.
WRITER = """
import os, sqlite3, sys
db = sqlite3.connect(sys.argv[1], isolation_level=None)
db.execute("PRAGMA journal_mode=WAL"); db.execute("PRAGMA synchronous=NORMAL")
db.execute("CREATE TABLE settings (key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL,"
           " value NOT NULL) WITHOUT ROWID")
db.execute("PRAGMA application_id = %d" % 0x536E7556)
db.execute("PRAGMA user_version = 1")
db.execute("PRAGMA wal_checkpoint(TRUNCATE)")
for i in range(20):
    db.execute("INSERT OR REPLACE INTO settings VALUES (?, 1, ?)", ("n%d" % i, i))
os._exit(0)
"""


def read_bytes(path):
    with open(path, "rb") as f:
        return f.read()


class CampaignChecksTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.dir, ignore_errors=True)

    def test_the_trace_gives_the_writes_it_shows_and_drops_a_cut_line(self):
        writes = kc.stored_writes(kc.records_of(TRACE))
        self.assertEqual([w[:3] for w in writes],
                         [("touchState", 0, 0), ("handOnScene", 1, 2),
                          ("ImagePathgameName0.png", 2, "<data>/gameName0.jpg"),
                          ("touchState", 0, 1)])
        self.assertEqual(kc.state_after(writes, 3, data_dir="/d")["ImagePathgameName0.png"],
                         (2, "/d/gameName0.jpg"))

    def test_a_store_behind_its_trace_or_with_an_invented_row_fails(self):
        writes = kc.stored_writes(kc.records_of(TRACE))
        shown = 2
        cases = [
            ("what the trace showed", kc.state_after(writes, 2), 0),
            ("one commit ahead of the trace", kc.state_after(writes, 3, data_dir="/d"), 1),
            ("a traced write lost", kc.state_after(writes, 1), None),
            ("two commits ahead", kc.state_after(writes, 4, data_dir="/d"), None),
            ("a row nobody wrote", {**kc.state_after(writes, 2), "x": (0, 1)}, None),
            ("a value changed", {**kc.state_after(writes, 2), "handOnScene": (1, 3)}, None),
        ]
        for name, store, ahead in cases:
            with self.subTest(name):
                if ahead is None:
                    with self.assertRaises(kc.CampaignError):
                        kc.check_killed_store(store, writes, shown, "/d")
                else:
                    self.assertEqual(kc.check_killed_store(store, writes, shown, "/d"), ahead)

    def test_commits_only_in_the_wal_are_read_and_the_wal_is_left_for_the_game(self):
        data = os.path.join(self.dir, "data")
        os.makedirs(data)
        store = os.path.join(data, kc.STORE)
        subprocess.run([sys.executable, "-c", WRITER, store], check=True)
        self.assertTrue(os.path.getsize(store + "-wal") > 0)
        wal_before = read_bytes(store + "-wal")
        rows = kc.read_store(data, os.path.join(self.dir, "copy"))
        self.assertEqual(rows, {f"n{i}": (1, i) for i in range(20)})
        self.assertEqual(read_bytes(store + "-wal"), wal_before)
        # Without its WAL the same file shows none of those commits.
        main_only = os.path.join(self.dir, "main-only")
        os.makedirs(main_only)
        shutil.copyfile(store, os.path.join(main_only, kc.STORE))
        self.assertEqual(kc.read_store(main_only, os.path.join(self.dir, "copy2")), {})

    def test_a_damaged_store_fails(self):
        data = os.path.join(self.dir, "data")
        os.makedirs(data)
        with open(os.path.join(data, kc.STORE), "wb") as f:
            f.write(b"SQLite format 3\x00" + b"\xff" * 4000)
        with self.assertRaises(kc.CampaignError):
            kc.read_store(data, os.path.join(self.dir, "copy"))


if __name__ == "__main__":
    unittest.main()
