#!/bin/sh
# Regenerates the audio test fixtures. Each is a 0.5 s sine at 440 Hz: exactly
# 220 cycles, so a seamless loop of it is one unbroken tone. No dither (-D), so
# the same tools give the same MP3s.
set -e
cd "$(dirname "$0")"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
sox -D -n -r 44100 -c 1 -b 16 "$tmp/tone.wav" synth 0.5 sine 440 vol 0.5
# 64 kbit/s leaves room in the first frame for the LAME header (delay and padding).
lame --quiet -b 64 "$tmp/tone.wav" loop.mp3
# At 32 kbit/s the first frame is too small for it: an MP3 without gapless information.
lame --quiet -b 32 --resample 44.1 "$tmp/tone.wav" loop-untagged.mp3
# Variable bit rate: lame picks 32000 Hz for this quality.
lame --quiet -V 7 "$tmp/tone.wav" loop-32k.mp3
sox "$tmp/tone.wav" -C 2 loop.ogg
printf 'this is not a sound\n' > not-audio.mp3
