#!/bin/sh
# Draws the study's own small pictures with ImageMagick into <folder>/study/*: the seal that
# a door panel shows once its mini-game is completed (won or skipped), a white tick on a
# green disc with a golden rim. Like draw-textures.sh: padded to a power-of-two texture (its
# model maps the drawn part), its alpha written beside it as a grey mask.
#
#   sh draw-study.sh <textures folder>
set -eu
out="$1/study"
mkdir -p "$out"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
. "$(dirname "$0")/scene-pictures.sh"

png study_mark_done -size 30x30 xc:none -fill '#2e7d32' -stroke '#f0d060' -strokewidth 3 -draw 'circle 14.5,14.5 14.5,2' \
    -fill none -stroke '#ffffff' -strokewidth 4 -draw 'stroke-linecap round stroke-linejoin round polyline 8,15 13,20 22,9'

# The arch back to the hall, 120 by 240, always shown under its switch spot (whose pale
# outline lights over it while the pointer is there): a dark wooden arch labelled "Hall".
png study_arch -size 120x240 xc:none -fill '#5a3c22' -stroke '#d4af37' -strokewidth 4 \
    -draw 'path "M 6,236 L 6,60 A 54,54 0 0 1 114,60 L 114,236 Z"' -stroke none -fill '#2e1e10' \
    -draw 'path "M 22,236 L 22,66 A 38,38 0 0 1 98,66 L 98,236 Z"' -fill '#f4ecd0' -pointsize 20 -gravity center \
    -annotate +0+10 'Hall'
