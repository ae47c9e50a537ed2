#!/bin/sh
# Every C++ file of ours is formatted by the repository's .clang-format.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
cd "$root"
bad=$(git ls-files '*.cpp' '*.h' | while read -r f; do
    clang-format --dry-run --Werror "$f" >/dev/null 2>&1 || echo "$f"
done)
[ -z "$bad" ] && exit 0
echo "not formatted (run: clang-format -i FILE):"
echo "$bad"
exit 1
