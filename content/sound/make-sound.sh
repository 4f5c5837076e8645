#!/bin/sh
# Synthesises one demo sound with sox and encodes it to Ogg Vorbis.
# Usage: make-sound.sh <output.ogg> <channels> <seconds> <sox synth and effect arguments...>
set -eu
out="$1"; channels="$2"; seconds="$3"; shift 3
tmp="${out%.ogg}.tmp.wav"
sox -n -r 22050 -c "$channels" -b 16 "$tmp" synth "$seconds" "$@"
# A fixed serial number keeps the build deterministic.
oggenc -Q -q 3 --serial 1 -o "$out" "$tmp"
rm -f "$tmp"
