#!/bin/sh
# Draws the texture atlas of the overlay screens (options, escape, player choice) with
# ImageMagick into <textures folder>/ui/overlays.jpg (PNG bytes: textures are decoded by
# content), 1024 x 1024. The texture rectangles in their layouts name the places below:
#   buttons: button i (0 ok, 1 cancel, 2 back, 3 options, 4 menu, 5 new, 6 delete, 7 yes,
#     8 no) fills a 256 x 256 cell at ((i mod 4) * 256, (i div 4) * 256); its four looks
#     (normal, pressed, mouse over, disabled) are 240 x 56 pictures at (8, 4 + 64 k), k = 0 .. 3;
#   the slider track: 256 x 16 at (256, 512); the knob: 32 x 32 at (528, 512);
#   the tick box: 32 x 32 at (576, 512); the tick: 32 x 32 at (624, 512);
#   the text caret: 4 x 24 at (672, 512); the selection highlight: 240 x 44 at (256, 560);
#   the dialog frame: 384 x 208 at (512, 560); the panel: 512 x 256 at (0, 768);
#   the question's shade: 128 x 96 at (896, 560), stretched over the whole screen (8 pixels a
#     texel): dark glass with the question's body, an opaque rectangle of 50 x 24 texels at
#     (39, 36), the column below it (to 768) dark glass too, so nothing bleeds into it;
#   the question's frame: 420 x 220 at (512, 768), drawn at its own size over the body and
#     the question: a 20-pixel rim, open in the middle.
# The output carries no time stamps, so it depends only on this script and ImageMagick.
#
#   sh draw-overlays.sh <textures folder>
set -eu
out="$1/ui"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
font=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf

pointsize=22
. "$(dirname "$0")/button-looks.sh"
args=""
button_looks "OK" "Cancel" "Back to game" "Options" "Main menu" "New player" "Delete" "Yes" "No"

convert -size 256x16 xc:none -fill '#2a1d12' -stroke '#c9a24a' -strokewidth 2 \
    -draw 'roundrectangle 1,3 254,12 5,5' PNG32:"$tmp/track.png"
convert -size 32x32 xc:none -fill '#f3d27a' -stroke '#8a6d2c' -strokewidth 2 \
    -draw 'circle 16,16 16,3' PNG32:"$tmp/knob.png"
convert -size 32x32 xc:none -fill '#101830' -stroke '#c9a24a' -strokewidth 2 \
    -draw 'roundrectangle 2,2 29,29 5,5' PNG32:"$tmp/box.png"
convert -size 32x32 xc:none -fill none -stroke '#ffd86a' -strokewidth 4 \
    -draw 'polyline 7,16 13,23 25,8' PNG32:"$tmp/tick.png"
convert -size 4x24 xc:'#f1e4c0' PNG32:"$tmp/caret.png"
convert -size 240x44 xc:none -fill '#ffd86a40' -stroke '#ffd86a' -strokewidth 2 \
    -draw 'roundrectangle 1,1 238,42 10,10' PNG32:"$tmp/highlight.png"
convert -size 384x208 xc:none -fill '#101830' -stroke '#c9a24a' -strokewidth 4 \
    -draw 'roundrectangle 3,3 380,204 20,20' PNG32:"$tmp/dialog.png"
convert -size 512x256 xc:none -fill '#101830' -stroke '#c9a24a' -strokewidth 4 \
    -draw 'roundrectangle 4,4 507,251 24,24' -fill none -stroke '#8a6d2c' -strokewidth 2 \
    -draw 'roundrectangle 14,14 497,241 16,16' PNG32:"$tmp/panel.png"
args="$args $tmp/track.png -geometry +256+512 -composite $tmp/knob.png -geometry +528+512 -composite"
args="$args $tmp/box.png -geometry +576+512 -composite $tmp/tick.png -geometry +624+512 -composite"
args="$args $tmp/caret.png -geometry +672+512 -composite $tmp/highlight.png -geometry +256+560 -composite"
# The question to delete a player draws its frame over its text and buttons: the frame is
# a rim with a hole, the body lies under the text in the shade's middle, and the rim
# covers the body's soft stretched edge.
convert -size 128x208 xc:'#00000099' -fill '#101830' -stroke none -draw 'rectangle 39,36 88,59' \
    PNG32:"$tmp/shade.png"
convert -size 420x220 xc:none -fill '#101830' -stroke '#c9a24a' -strokewidth 4 \
    -draw 'roundrectangle 3,3 416,216 20,20' \
    \( -size 420x220 xc:none -fill black -draw 'roundrectangle 20,20 399,199 8,8' \) \
    -compose DstOut -composite -compose Over -fill none -stroke '#8a6d2c' -strokewidth 2 \
    -draw 'roundrectangle 19,19 400,200 9,9' PNG32:"$tmp/rim.png"
args="$args $tmp/dialog.png -geometry +512+560 -composite $tmp/panel.png -geometry +0+768 -composite"
args="$args $tmp/shade.png -geometry +896+560 -composite $tmp/rim.png -geometry +512+768 -composite"

# shellcheck disable=SC2086
convert -size 1024x1024 xc:none $args +set date:create +set date:modify \
    -define png:exclude-chunks=date,time PNG32:"$out/overlays.jpg"
