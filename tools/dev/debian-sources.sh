#!/bin/sh
# The one place third-party library sources are fetched: Debian's source
# packages (the upstream release plus Debian's changes), for the builds that
# compile those libraries themselves, the browser build (web-deps.sh) and the
# Android configure check (android-configure-check.sh). Sourced.
#
# The packages are kept in a cache folder outside build/ ($SNUGGLE_SOURCE_CACHE,
# default ~/.cache/snugglevale/sources), by name and version as Debian names the
# files, so each is downloaded once per machine.
#
#   snuggle_source_of PACKAGE       "source-package version" of a binary package:
#                                   the installed one's, else the one apt would install
#   snuggle_fetch_sources SP=V…     those source packages not yet in the cache, downloaded
#   snuggle_unpack_source SP=V DEST that cached source package unpacked into DEST

snuggle_source_cache="${SNUGGLE_SOURCE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/snugglevale/sources}"

snuggle_source_of() {
    if dpkg-query -W -f='${db:Status-Status}' "$1" 2>/dev/null | grep -qx installed; then
        dpkg-query -W -f='${source:Package} ${source:Version}\n' "$1"
        return
    fi
    # Not installed: the candidate in the machine's package lists. "Source:" is
    # absent when the source package has the binary's name, and may carry its own
    # version in brackets.
    apt-cache show --no-all-versions "$1" 2>/dev/null | awk -v pkg="$1" '
        /^Version:/ { version = $2 }
        /^Source:/ { source = $2; if ($3 ~ /^\(/) { gsub(/[()]/, "", $3); sourceVersion = $3 } }
        END { if (version == "") exit 1
              print (source == "" ? pkg : source), (sourceVersion == "" ? version : sourceVersion) }'
}

# The deb-src twins of the machine's Debian "deb" entries, in a private apt
# configuration: the machine's own sources and package lists are never touched.
snuggle_write_source_lists() {
    parts="$1"
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # Only stanzas signed by Debian's archive key: Debian's own registry.
        awk 'BEGIN { RS = ""; ORS = "\n\n" }
             /Signed-By: *\/usr\/share\/keyrings\/debian-archive-keyring.gpg/ && /Types:[^\n]*deb/ {
                 sub(/Types:[^\n]*/, "Types: deb-src"); print }' "$f" >>"$parts/debian-src.sources"
    done
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*debian.*\)$/deb-src \1/p' /etc/apt/sources.list >"$parts/debian-src.list"
    fi
}

# The .dsc a cached "package=version" is described by (Debian's file names drop the epoch).
snuggle_source_dsc() {
    version=${1#*=}
    echo "$snuggle_source_cache/${1%%=*}_${version#*:}.dsc"
}

snuggle_fetch_sources() {
    wanted=""
    for pkg in "$@"; do
        [ -f "$(snuggle_source_dsc "$pkg")" ] || wanted="$wanted $pkg"
    done
    [ -z "$wanted" ] && return 0
    mkdir -p "$snuggle_source_cache"
    apt_dir=$(mktemp -d)
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts" "$apt_dir/get"
    snuggle_write_source_lists "$apt_dir/parts"
    apt_options="-o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts=$apt_dir/parts
                 -o Dir::State::Lists=$apt_dir/lists -o Dir::Cache=$apt_dir/cache
                 -o Dir::Cache::pkgcache= -o Dir::Cache::srcpkgcache= -o APT::Sandbox::User=root"
    status=0
    # shellcheck disable=SC2086
    apt-get -q $apt_options update >"$apt_dir/fetch.log" 2>&1 || status=1
    for pkg in $wanted; do
        [ $status -eq 0 ] || break
        # Into a folder of its own first, so the cache never holds half a package.
        # shellcheck disable=SC2086
        (cd "$apt_dir/get" && apt-get -q $apt_options source --download-only "$pkg") \
            >>"$apt_dir/fetch.log" 2>&1 || status=1
    done
    if [ $status -eq 0 ]; then
        # The .dsc last: it is what marks a package as cached.
        find "$apt_dir/get" -maxdepth 1 -type f ! -name '*.dsc' -exec mv {} "$snuggle_source_cache/" \;
        find "$apt_dir/get" -maxdepth 1 -type f -name '*.dsc' -exec mv {} "$snuggle_source_cache/" \;
    else
        cat "$apt_dir/fetch.log" >&2
    fi
    rm -rf "$apt_dir"
    return $status
}

# Unpacks cached "package=version" $1 into $2, Debian's patches applied (what
# dpkg-source gives). apt checked every file against the archive's signed index
# when it downloaded it.
snuggle_unpack_source() {
    rm -rf "$2"
    dpkg-source --no-check -x "$(snuggle_source_dsc "$1")" "$2" >/dev/null
}
