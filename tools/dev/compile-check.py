#!/usr/bin/env python3
"""Compiles every engine and game source for a target this machine cannot run.

  compile-check.py --android BUILD_DIR   clang with __ANDROID__ defined, against
                                         Debian's Android jni.h and log.h
  compile-check.py --m32 BUILD_DIR       clang for 32-bit x86, where size_t is
                                         32 bits wide, catching narrowing

Both take the flags of each file from BUILD_DIR/compile_commands.json (a
configured host build) and only check syntax and types (-fsyntax-only): the
libraries of the target are not on this machine, its headers are.
"""

import json
import os
import shlex
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
CHECKED_FOLDERS = ("engine/", "game/")

# Debian's packages of the Android platform headers.
ANDROID_JNI = "/usr/include/android/nativehelper"  # android-libnativehelper-dev
ANDROID_LOG = "/usr/include/android"  # android-liblog-dev: <android/log.h>

TARGETS = {
    # The NDK's compiler is clang, its library libc++: both are what is checked here.
    "--android": ["-D__ANDROID__", "-stdlib=libc++"],
    # libc++'s headers do not depend on the word size; glibc's 32-bit headers
    # come from libc6-dev-i386.
    "--m32": ["-m32", "-stdlib=libc++", "-Wshorten-64-to-32"],
}


def flags_of(entry, target):
    """The file's own include paths, defines and standard, for clang."""
    words = shlex.split(entry["command"])
    kept = []
    skip_next = False
    for i, word in enumerate(words[1:], start=1):
        if skip_next:
            skip_next = False
            continue
        if word in ("-o", "-c"):
            skip_next = True
            continue
        if word == "-isystem" and target == "--android" and "openjdk" in words[i + 1]:
            skip_next = True  # the desktop JDK's jni.h gives way to Android's
            continue
        if word.startswith("-fsanitize") or word == "-fno-omit-frame-pointer":
            continue
        kept.append(word)
    if target == "--android":
        kept = ["-isystem", ANDROID_JNI, "-isystem", ANDROID_LOG] + kept
    if target == "--m32":
        # Debian installs the word-size-neutral parts of SDL's and curl's headers
        # under the 64-bit multiarch folder only; they serve the 32-bit check too.
        kept += ["-idirafter", "/usr/include/x86_64-linux-gnu"]
    return kept


def check(entry, target):
    command = ["clang++", "-fsyntax-only", "-Werror"] + TARGETS[target] + flags_of(entry, target)
    command.append(entry["file"])
    run = subprocess.run(command, cwd=entry["directory"], capture_output=True, text=True)
    return entry["file"], run.returncode, run.stderr


def main():
    if len(sys.argv) != 3 or sys.argv[1] not in TARGETS:
        print(__doc__, file=sys.stderr)
        return 2
    target, build = sys.argv[1], sys.argv[2]
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    # Some engine sources are built twice (also into the host tools): check each once.
    ours = list(
        {
            e["file"]: e
            for e in entries
            if os.path.relpath(e["file"], ROOT).startswith(CHECKED_FOLDERS)
        }.values()
    )
    if not ours:
        print(f"compile-check {target}: no engine or game file in {build}", file=sys.stderr)
        return 1
    jobs = int(os.environ.get("SNUGGLE_JOBS", os.cpu_count() or 2))
    with ThreadPoolExecutor(max_workers=jobs) as pool:
        results = list(pool.map(lambda e: check(e, target), ours))
    failed = [(f, err) for f, rc, err in results if rc != 0]
    for file, err in failed:
        print(f"--- {os.path.relpath(file, ROOT)}\n{err}", file=sys.stderr)
    print(f"compile-check {target}: {len(failed)} of {len(ours)} files fail")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
