#!/bin/sh
# Draws the pointer pictures of the demo with ImageMagick into one atlas,
# <textures folder>/ui/cursors.jpg (8-bit RGBA PNG bytes) with its alpha as the grey mask
# cursors.png beside it, as the texture loader reads them. Every picture is 48 by 48 in a
# 64-pixel cell; content/ui/cursors.xml names the cells, in this order, left to right, top
# to bottom, and gives each its hot spot, the point it points with:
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

# pic <name> <drawing arguments...>: one 48 by 48 picture on a transparent ground.
pic() {
    name=$1
    shift
    convert -size 48x48 xc:none -stroke '#1a1208' -strokewidth 2 "$@" PNG32:"$work/$name.png"
}

arrow='polygon 1,1 1,34 10,26 17,42 23,39 16,23 28,23'
pic default -fill '#f2e6c4' -draw "$arrow"
# A hand with the forefinger up: the finger's tip is the hot spot.
hand='roundrectangle 2,1 10,26 4,4 roundrectangle 10,14 18,30 4,4 roundrectangle 18,16 26,32 4,4 roundrectangle 26,18 34,34 4,4 roundrectangle 2,22 34,46 8,8'
pic use -fill '#f4d7b0' -draw "$hand"
pic move -fill '#f2e6c4' -draw 'polygon 2,2 14,2 10,6 22,18 18,22 6,10 2,14' \
    -draw 'polygon 24,12 36,24 24,36 12,24' -draw 'polygon 46,46 34,46 38,42 30,34 34,30 42,38 46,34'
# The switch pointer: an arrow through a door frame.
pic perehod -fill '#7fc6ff' -draw 'polygon 1,1 1,18 6,13 22,29 29,22 13,6 18,1' -fill none -stroke '#7fc6ff' \
    -strokewidth 4 -draw 'rectangle 26,20 44,46'
# lens_draw <name> <drawing arguments...>: a magnifying glass with a sign in its lens.
lens_draw() {
    name=$1
    shift
    convert -size 48x48 xc:none -fill '#ffffff40' -stroke '#2a2a2a' -strokewidth 4 -draw 'circle 19,19 19,4' \
        -strokewidth 7 -draw 'line 30,30 44,44' -strokewidth 3 "$@" PNG32:"$work/$name.png"
}
lens_draw zoom_in -draw 'line 12,19 26,19' -draw 'line 19,12 19,26'
lens_draw zoom_out -draw 'line 12,19 26,19'
# The magnifier points with its lens's centre, marked by a dot.
lens_draw magnifying_glass -stroke none -fill '#c08a2a' -draw 'circle 19,19 19,16'
pic lamp -fill '#ffe27a' -draw 'circle 20,16 20,2' -fill '#8a8a8a' -draw 'rectangle 14,28 26,38'
# The taking hand: fingers curled over the palm.
pic take -fill '#f4d7b0' -draw 'roundrectangle 2,1 12,20 4,4 roundrectangle 4,12 40,42 10,10'
pic talk -fill '#ffffff' -draw 'roundrectangle 2,1 46,30 8,8' -draw 'polygon 12,29 8,44 24,29' -fill '#1a1208' \
    -draw 'circle 14,15 14,17' -draw 'circle 24,15 24,17' -draw 'circle 34,15 34,17'
pic round -fill none -stroke '#f2e6c4' -strokewidth 4 -draw 'circle 18,18 18,4'
pic round_use -fill none -stroke '#f2e6c4' -strokewidth 4 -draw 'circle 18,18 18,4' -fill '#7fff7f' \
    -stroke none -draw 'circle 18,18 18,11'
pic windows_cursor -fill '#ffffff' -stroke '#000000' -draw "$arrow"
pic windows_hand -fill '#ffffff' -stroke '#000000' -draw "$hand"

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
