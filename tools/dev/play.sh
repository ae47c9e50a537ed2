#!/bin/sh
# Builds the game (release, asserts on) and starts it in a window.
# Extra arguments go to the game, e.g. --headless --until 10 --trace run.jsonl
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tools/dev/deps.sh"
snuggle_install_deps
cd "$root"
cmake --preset release >/dev/null
cmake --build --preset release --target snugglevale
exec "$root/build/release/bin/snugglevale" "$@"
