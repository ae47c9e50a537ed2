#!/bin/sh
# Builds the game as a web page (Debian's emscripten; the libraries it needs are
# built once by web-deps.sh and cached outside build/).
#   web.sh           build build/web/bin/snugglevale.html (+ .js, .wasm, .data)
#   web.sh --serve   build, then serve it on http://127.0.0.1:8960/snugglevale.html
#   web.sh --test    build, then play it in headless Chromium (tests/web/browser_test.py)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tools/dev/web-deps.sh"
snuggle_web_install_packages
snuggle_web_prepare
jobs=$(nproc 2>/dev/null || echo 2)
cd "$root"
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
case "${1:-}" in
--serve)
    echo "Serving on http://127.0.0.1:8960/snugglevale.html (Ctrl-C stops)"
    exec python3 -m http.server 8960 --bind 127.0.0.1 --directory "$root/build/web/bin"
    ;;
--test)
    # The desktop build takes the reference shots of the same moments.
    cmake --preset ci >/dev/null
    cmake --build --preset ci -j "$jobs" --target snugglevale
    exec python3 "$root/tests/web/browser_test.py" --page "$root/build/web/bin" \
        --desktop "$root/build/ci/bin/snugglevale" --out "$root/build/web/browser-test"
    ;;
esac
