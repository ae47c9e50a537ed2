#!/bin/sh
# Draws the launcher icons of android/ from the game's own art (the waving puppy):
# the legacy icon on a round warm background per density, and the adaptive icon's
# foreground with the puppy inside the 66 dp safe zone of its 108 dp square.
# Needs ImageMagick's convert; the results are committed.
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
art="$root/assets/misc/exitPuppy.png"
res="$root/android/app/src/main/res"
for pair in mdpi:48 hdpi:72 xhdpi:96 xxhdpi:144 xxxhdpi:192; do
    density=${pair%%:*} size=${pair##*:}
    dir="$res/mipmap-$density"
    mkdir -p "$dir"
    puppy=$((size * 78 / 100))
    convert -size "${size}x${size}" xc:none -fill '#FCE3B0' \
        -draw "circle $((size / 2)),$((size / 2)) $((size / 2)),1" \
        \( "$art" -resize "${puppy}x${puppy}" \) -gravity center -composite \
        -strip "$dir/ic_launcher.png"
    fore=$((size * 108 / 48))
    safe=$((fore * 60 / 108))
    convert -size "${fore}x${fore}" xc:none \
        \( "$art" -resize "${safe}x${safe}" \) -gravity center -composite \
        -strip "$dir/ic_launcher_foreground.png"
done
