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
