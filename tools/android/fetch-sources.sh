#!/bin/sh
# Downloads the source releases listed in android/third-party.txt into
# android/third_party/<name>/ (unpacked, the release's top folder dropped) and
# checks each against its recorded SHA-256. A release without a recorded hash
# gets the one just computed, written into the list: review and commit it.
# Needs curl, sha256sum, tar and unzip; run it once before building the app.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
list="$root/android/third-party.txt"
dest="$root/android/third_party"
mkdir -p "$dest/.downloads"
grep -v '^#' "$list" | while read -r name version url sum; do
    [ -n "$name" ] || continue
    archive="$dest/.downloads/$(basename "$url")"
    [ -f "$archive" ] || curl -fL --retry 3 -o "$archive" "$url"
    actual=$(sha256sum "$archive" | cut -d' ' -f1)
    if [ "$sum" = "-" ]; then
        echo "$name $version: recording SHA-256 $actual"
        sed -i "s|^\($name  *$version  *[^ ]*  *\)-\$|\1$actual|" "$list"
    elif [ "$sum" != "$actual" ]; then
        echo "$name $version: SHA-256 is $actual, the list says $sum; not unpacking it" >&2
        exit 1
    fi
    stamp="$dest/$name/.release-$version-$actual"
    [ -f "$stamp" ] && continue
    rm -rf "$dest/$name" "$dest/.unpack"
    mkdir -p "$dest/.unpack"
    case "$archive" in
    *.zip) unzip -q "$archive" -d "$dest/.unpack" ;;
    *) tar -xf "$archive" -C "$dest/.unpack" ;;
    esac
    mv "$dest/.unpack"/* "$dest/$name"
    rmdir "$dest/.unpack"
    touch "$stamp"
    echo "$name $version: in android/third_party/$name"
done
