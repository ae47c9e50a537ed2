#!/bin/sh
# Builds the game as a web page (Debian's emscripten; the libraries it needs are
# built once by web-deps.sh and cached outside build/) and makes its deploy
# folder, build/web/site (tools/dev/web-site.py): what a static host serves.
#   web.sh           build, then build/web/site
#   web.sh --serve   the same, then serve it on http://127.0.0.1:8960/
#   web.sh --test    the same, then play it in headless Chromium (tests/web/browser_test.py)
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/tools/dev/web-deps.sh"
snuggle_web_install_packages
snuggle_web_prepare
jobs=$(nproc 2>/dev/null || echo 2)
cd "$root"
cmake --preset web >/dev/null
cmake --build --preset web -j "$jobs"
python3 "$root/tools/dev/web-site.py" "$root/build/web/bin" "$root/build/web/site"
case "${1:-}" in
--serve)
    echo "Serving on http://127.0.0.1:8960/ (Ctrl-C stops)"
    exec python3 -m http.server 8960 --bind 127.0.0.1 --directory "$root/build/web/site"
    ;;
--test)
    # The desktop build takes the reference shots of the same moments.
    cmake --preset ci >/dev/null
    cmake --build --preset ci -j "$jobs" --target snugglevale
    exec python3 "$root/tests/web/browser_test.py" --site "$root/build/web/site" \
        --desktop "$root/build/ci/bin/snugglevale" --out "$root/build/web/browser-test"
    ;;
esac
