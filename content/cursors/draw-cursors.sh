#!/bin/sh
# Draws the pointer pictures of the demo with ImageMagick into one atlas,
# <textures folder>/ui/cursors.jpg (8-bit RGBA PNG bytes) with its alpha as the grey mask
# cursors.png beside it, as the texture loader reads them. Every picture is 48 by 48 in a
# 64-pixel cell and points with its top-left corner, the pixel the mouse is on: the arrows'
# and the fingers' tips are there, and the pictures whose sign sits in their middle (the
# lenses, the lamp, the rings, the speech bubble) reach it with a small arrowhead or the
# bubble's tail. content/ui/cursors.xml names the cells in this order, left to right, top
# to bottom:
#   default use move perehod zoom_in zoom_out lamp take
#   talk round round_use magnifying_glass windows_cursor windows_hand
#
#   sh draw-cursors.sh <textures folder>
set -eu
out="$1/ui"
mkdir -p "$out"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
stamp="+set date:create +set date:modify -define png:exclude-chunks=date,time"
ink='#1a1208'
cream='#f2e6c4'

# pic <name> <drawing arguments...>: one 48 by 48 picture on a transparent ground.
pic() {
    name=$1
    shift
    convert -size 48x48 xc:none -stroke "$ink" -strokewidth 2 "$@" PNG32:"$work/$name.png"
}

# The arrow's tip is at the corner, its outline half cut off along the edges there.
arrow='polygon 0,0 0,33 9,25 16,41 22,38 15,22 27,22'
pic default -fill "$cream" -draw "$arrow"

# tilted <name> <x> <y> <drawing arguments...>: a hand drawn upright on a larger ground,
# the round end of its forefinger centred at (x, y), turned 45 degrees to the left about
# that point and made smaller, so that the fingertip points up and left into the corner.
tilted() {
    name=$1
    at="$2,$3"
    shift 3
    convert -size 96x96 xc:none -stroke "$ink" -strokewidth 2 "$@" -virtual-pixel transparent \
        -define distort:viewport=48x48+0+0 -distort SRT "$at 0.8 -45 2.5,2.5" +repage PNG32:"$work/$name.png"
}
# A hand with the forefinger stretched out and the other fingers bent.
hand='roundrectangle 10,30 22,50 5,5 roundrectangle 20,4 28,36 4,4 roundrectangle 28,22 36,38 4,4 roundrectangle 36,27 44,42 4,4 roundrectangle 44,33 51,46 4,4 roundrectangle 16,32 51,58 8,8'
tilted use 24 8 -fill '#f4d7b0' -draw "$hand"
# The double arrow of a movable thing points with its upper head.
pic move -fill "$cream" -draw 'polygon 0,0 12,0 8,4 20,16 16,20 4,8 0,12' \
    -draw 'polygon 23,11 35,23 23,35 11,23' -draw 'polygon 45,45 33,45 37,41 29,33 33,29 41,37 45,33'
# The switch pointer: an arrow through a door frame.
pic perehod -fill '#7fc6ff' -draw 'polygon 0,0 0,17 5,12 21,28 28,21 12,5 17,0' -fill none -stroke '#7fc6ff' \
    -strokewidth 4 -draw 'rectangle 26,20 44,46'
# The arrowhead in the corner, and its shaft to a sign drawn below and right of it.
head='polygon 0,0 14,3 3,14'
# lens_draw <name> <drawing arguments...>: a magnifying glass reached by the arrowhead,
# with a sign in its lens (centre 26, 26).
lens_draw() {
    name=$1
    shift
    convert -size 48x48 xc:none -stroke "$ink" -strokewidth 4 -draw 'line 6,6 18,18' \
        -fill '#ffffff40' -stroke '#2a2a2a' -draw 'circle 26,26 26,14' -strokewidth 6 -draw 'line 35,35 45,45' \
        -fill "$cream" -stroke "$ink" -strokewidth 2 -draw "$head" -stroke '#2a2a2a' -strokewidth 3 "$@" \
        PNG32:"$work/$name.png"
}
lens_draw zoom_in -draw 'line 20,26 32,26' -draw 'line 26,20 26,32'
lens_draw zoom_out -draw 'line 20,26 32,26'
lens_draw magnifying_glass -stroke none -fill '#c08a2a' -draw 'circle 26,26 26,23'
pic lamp -strokewidth 4 -draw 'line 6,6 18,18' -strokewidth 2 -fill '#ffe27a' -draw 'circle 28,24 28,12' \
    -fill '#8a8a8a' -draw 'rectangle 23,35 33,45' -fill "$cream" -draw "$head"
# The taking hand: the forefinger out, the other fingers curled over the palm.
tilted take 25 9 -fill '#f4d7b0' -draw 'roundrectangle 20,4 30,34 5,5 roundrectangle 18,28 48,58 10,10'
# The speech bubble's tail points at the speaker.
pic talk -fill '#ffffff' -draw 'roundrectangle 4,14 46,44 8,8' -draw 'polygon 0,0 9,15 21,15' -stroke none \
    -draw 'rectangle 9,14 23,17' -fill "$ink" -draw 'circle 15,29 15,31' -draw 'circle 25,29 25,31' \
    -draw 'circle 35,29 35,31'
# The rings shown while an item is carried, reached by the arrowhead.
ring='circle 22,22 22,10'
pic round -strokewidth 4 -draw 'line 6,6 14,14' -fill none -stroke "$cream" -strokewidth 4 -draw "$ring" \
    -fill "$cream" -stroke "$ink" -strokewidth 2 -draw "$head"
pic round_use -strokewidth 4 -draw 'line 6,6 14,14' -fill none -stroke "$cream" -strokewidth 4 -draw "$ring" \
    -fill '#7fff7f' -stroke none -draw 'circle 22,22 22,16' -fill "$cream" -stroke "$ink" -strokewidth 2 \
    -draw "$head"
pic windows_cursor -fill '#ffffff' -stroke '#000000' -draw "$arrow"
tilted windows_hand 24 8 -fill '#ffffff' -stroke '#000000' -draw "$hand"

set -- default use move perehod zoom_in zoom_out lamp take talk round round_use magnifying_glass windows_cursor \
    windows_hand
args=""
i=0
for name in "$@"; do
    x=$(( (i % 8) * 64 ))
    y=$(( (i / 8) * 64 ))
    args="$args $work/$name.png -geometry +$x+$y -composite"
    i=$((i + 1))
done
# shellcheck disable=SC2086
convert -size 512x128 xc:none $args $stamp PNG32:"$out/cursors.jpg"
# shellcheck disable=SC2086
convert "$out/cursors.jpg" -alpha extract -type Grayscale -depth 8 -define png:color-type=0 \
    -define png:bit-depth=8 $stamp PNG:"$out/cursors.png"
