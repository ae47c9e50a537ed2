#!/usr/bin/env python3
"""Counts the includes between the folders of game/ and of engine/ and holds them to the layering.

    tools/dev/layering.py            the figures and every include that runs against the layering
    tools/dev/layering.py --check    the same; exit status 1 when an include runs against it
    tools/dev/layering.py --root DIR another checkout (e.g. a worktree of an older commit)

A folder is one of game/'s subsystem folders (game/activities/<name> counts as its
own folder) or one engine module (engine/include/engine/<m> and engine/src/<m>
together). Each tree lists its layers from the bottom up; a file may include its own
folder and any folder of a lower layer. An include of a folder in the same layer or
a higher one runs against the layering, unless it is one of the ties named in
KNOWN_TIES with the reason it stays.
"""
import argparse
import itertools
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parents[2] # the checkout measured; --root changes it
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
SOURCES = {".h", ".hpp", ".cpp"}

# game/: the ground, the services, promotion, the menus, the activity frame, the
# activities (siblings that never include each other), and the top with the scene registry.
GAME_LAYERS = [
    ["base"],
    ["services"],
    ["promotion"],
    ["menus"],
    ["activities/frame"],
    ["activities/cleaning", "activities/grooming", "activities/playground", "activities/dressup"],
    ["app"],
]

# engine/: the modules in the order their libraries link (engine/CMakeLists.txt).
ENGINE_LAYERS = [
    ["base"],
    ["files"],
    ["settings", "audio", "net", "textures"],
    ["actions"],
    ["scene"],
    ["input"],
    ["director"],
    ["particles", "physics"],
    ["nodetree"],
    ["runtime"],
]

# Includes that run back on purpose, as (tree, from folder, to folder): why each stays.
# All four are inside the engine's core library (scene, actions, director and input
# build as one module), where nodes, actions and listeners refer to each other.
KNOWN_TIES = {
    ("engine", "actions", "scene"): "an action acts on its target node (ActionManager.h names Node)",
    ("engine", "scene", "director"): "nodes, layers and menus reach the scheduler, the action manager, "
    "the dispatcher and the visible size through SceneManager::instance()",
    ("engine", "scene", "input"): "a menu makes its own touch listener",
    ("engine", "input", "director"): "the dispatcher asks the scene manager for the running scene",
}


def game_folder(path):
    parts = path.relative_to(ROOT / "game").parts
    if len(parts) < 2:
        return None
    if parts[0] == "activities" and len(parts) > 2:
        return "activities/" + parts[1]
    return parts[0]


def game_target(include, source_folder):
    parts = include.split("/")
    if len(parts) == 1:
        return source_folder
    if parts[0] == "activities" and len(parts) > 2:
        return "activities/" + parts[1]
    return parts[0]


def engine_folder(path):
    parts = path.relative_to(ROOT / "engine").parts
    if parts[:2] == ("include", "engine") and len(parts) > 3:
        return parts[2]
    if parts[0] == "src" and len(parts) > 2:
        return parts[1]
    return None


def engine_target(include, source_folder):
    parts = include.split("/")
    if parts[0] == "engine" and len(parts) > 2:
        return parts[1]
    if len(parts) > 1:
        return parts[0]
    return source_folder


TREES = {
    "game": (GAME_LAYERS, game_folder, game_target),
    "engine": (ENGINE_LAYERS, engine_folder, engine_target),
}


def includes(tree):
    """The folders that hold sources, and every include between two different folders:
    (from, to, file, line number)."""
    layers, folder_of, target_of = TREES[tree]
    known = {folder for layer in layers for folder in layer}
    present = set()
    found = []
    for path in sorted((ROOT / tree).rglob("*")):
        if path.suffix not in SOURCES or not path.is_file():
            continue
        source = folder_of(path)
        if source not in known:
            continue
        present.add(source)
        for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
            match = INCLUDE.match(line)
            if not match:
                continue
            target = target_of(match.group(1), source)
            if target != source and target in known:
                found.append((source, target, path.relative_to(ROOT), number))
    return present, found


def measure(tree):
    layers, _, _ = TREES[tree]
    level = {folder: k for k, layer in enumerate(layers) for folder in layer}
    present, edges = includes(tree)
    directions = {(a, b) for a, b, _, _ in edges}
    pairs = {frozenset(d) for d in directions}
    both_ways = {p for p in pairs if len(p) == 2 and all((a, b) in directions for a, b in itertools.permutations(p))}
    against = [e for e in edges if level[e[1]] >= level[e[0]]]
    unexplained = [e for e in against if (tree, e[0], e[1]) not in KNOWN_TIES]
    return {
        "folders": len(present),
        "possible pairs": len(present) * (len(present) - 1) // 2,
        "pairs that include": len(pairs),
        "pairs both ways": len(both_ways),
        "pairs against the layering": len({frozenset(e[:2]) for e in against}),
        "known ties": sorted({e[:2] for e in against if (tree, e[0], e[1]) in KNOWN_TIES}),
        "unexplained": unexplained,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true", help="fail on an include against the layering")
    parser.add_argument("--root", type=pathlib.Path, help="the checkout to measure (default: this one)")
    args = parser.parse_args()
    if args.root:
        global ROOT
        ROOT = args.root.resolve()
    failed = False
    for tree in TREES:
        figures = measure(tree)
        print(f"{tree}/: {figures['folders']} folders, {figures['possible pairs']} possible pairs; "
              f"{figures['pairs that include']} pairs include, {figures['pairs both ways']} both ways, "
              f"{figures['pairs against the layering']} against the layering")
        for a, b in figures["known ties"]:
            print(f"  known tie {a} -> {b}: {KNOWN_TIES[(tree, a, b)]}")
        for source, target, path, number in figures["unexplained"]:
            print(f"  against the layering: {path}:{number} ({source} -> {target})")
            failed = True
    return 1 if failed and args.check else 0


if __name__ == "__main__":
    sys.exit(main())
