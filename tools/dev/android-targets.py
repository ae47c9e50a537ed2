#!/usr/bin/env python3
"""Reads what CMake generated for the Android build (its file API reply in
BUILD_DIR) and checks what the app needs of it:

- SDL2 is a shared library (SDL's Java side loads libSDL2.so) and SDL's static
  library is not built;
- nothing the NDK cannot build or that runs at configure time is there: Box2D's
  testbed (X11, GLFW), the libraries' tests and sample programs;
- libmain.so links every library the engine and game use, each one a library
  built here (so none is a host library that happened to be found), plus only
  system libraries the NDK has;
- libmain.so and libSDL2.so are linked for 16 KB pages.

    android-targets.py BUILD_DIR
"""

import json
import pathlib
import re
import sys

# The libraries libmain.so must link: target name -> what it is.
REQUIRED_LINKS = {
    "SDL2": "SDL2 (shared)",
    "SDL2_image": "SDL2_image",
    "SDL2_mixer": "SDL2_mixer",
    "SDL2_ttf": "SDL2_ttf",
    "freetype": "FreeType",
    "box2d": "Box2D",
    "snuggle_sqlite3": "SQLite",
    "libcurl": "curl",
    "mbedtls": "mbedTLS (TLS)",
    "mbedx509": "mbedTLS (X.509)",
    "mbedcrypto": "mbedTLS (crypto)",
}
# Libraries every NDK sysroot has; libmain.so may link them by name.
NDK_SYSTEM_LIBRARIES = {"log", "android", "dl", "m", "c", "z", "EGL", "GLESv1_CM", "GLESv2",
                        "GLESv3", "OpenSLES", "aaudio", "jnigraphics"}
# Targets that must not exist: the NDK cannot build them, or they run programs
# while configuring.
FORBIDDEN_TARGETS = [
    (re.compile(r"^testbed$"), "Box2D's testbed"),
    (re.compile(r"^unit_test$"), "Box2D's unit tests"),
    (re.compile(r"^(glfw|glad|imgui)$"), "Box2D's testbed libraries"),
    (re.compile(r"^test_suite_"), "mbedTLS's tests"),
    (re.compile(r"^mbedtls_test"), "mbedTLS's test helpers"),
    (re.compile(r"^SDL2-static$"), "SDL's static library"),
    (re.compile(r"^(testsprite2?|testgl2|testautomation)$"), "SDL's tests"),
    (re.compile(r"^(showimage|playwave|playmus|showfont|glfont)$"), "a satellite's samples"),
]


def load_targets(build):
    reply = build / ".cmake" / "api" / "v1" / "reply"
    index = json.loads(max(reply.glob("index-*.json")).read_text())
    codemodel = next(o for o in index["objects"] if o["kind"] == "codemodel")
    model = json.loads((reply / codemodel["jsonFile"]).read_text())
    targets = {}
    for entry in model["configurations"][0]["targets"]:
        target = json.loads((reply / entry["jsonFile"]).read_text())
        targets[target["name"]] = target
    return targets


def artifacts(target):
    return [pathlib.PurePath(a["path"]).name for a in target.get("artifacts", [])]


PAGE_SIZE_FLAG = "-Wl,-z,max-page-size=16384"


def link_flags(target):
    return " ".join(f["fragment"] for f in target.get("link", {}).get("commandFragments", [])
                    if f["role"] == "flags")


def check(targets):
    faults = []
    for name in ("main", "SDL2"):
        if name in targets and PAGE_SIZE_FLAG not in link_flags(targets[name]):
            faults.append(f"{name} is not linked for 16 KB pages ({PAGE_SIZE_FLAG})")
    sdl = targets.get("SDL2")
    if not sdl:
        faults.append("there is no SDL2 target")
    elif sdl["type"] != "SHARED_LIBRARY":
        faults.append(f"SDL2 is a {sdl['type']}, not a shared library: no libSDL2.so for SDL's activity")
    for name in sorted(targets):
        for pattern, what in FORBIDDEN_TARGETS:
            if pattern.search(name):
                faults.append(f"{what} would be built (target {name})")
    main = targets.get("main")
    if not main or main["type"] != "SHARED_LIBRARY":
        return faults + ["there is no shared library main (libmain.so)"]
    built = {}
    for name, target in targets.items():
        for artifact in artifacts(target):
            built[artifact] = name
    linked = set()
    for fragment in main.get("link", {}).get("commandFragments", []):
        if fragment["role"] != "libraries" or not fragment["fragment"]:
            continue
        text = fragment["fragment"]
        if text.startswith("-Wl,"):
            continue
        if text.startswith("-l"):
            if text[2:] not in NDK_SYSTEM_LIBRARIES:
                faults.append(f"libmain.so links {text}, which no NDK sysroot has")
            continue
        # The host versions a shared library's file (libSDL2.so.2.26.5); Android does not.
        name = re.sub(r"(\.so)(\.\d+)+$", r"\1", pathlib.PurePath(text).name)
        if name in built:
            linked.add(built[name])
        else:
            faults.append(f"libmain.so links {text}, which is not built here (a host library?)")
    for name, what in REQUIRED_LINKS.items():
        if name not in linked:
            faults.append(f"libmain.so does not link {what} (target {name})")
    return faults


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    faults = check(load_targets(pathlib.Path(sys.argv[1])))
    for fault in faults:
        print(f"android-targets: {fault}", file=sys.stderr)
    if faults:
        sys.exit(1)
    print("android-targets: SDL2 shared; no testbed, tests or samples; 16 KB pages; "
          "libmain.so links " + ", ".join(REQUIRED_LINKS.values()))


if __name__ == "__main__":
    main()
