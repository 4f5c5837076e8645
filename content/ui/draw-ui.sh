#!/bin/sh
# Draws the texture atlas of the main menu's layout with ImageMagick into
# <textures folder>/ui/mainmenu.jpg (PNG bytes: textures are decoded by content), 1024 x 1024.
# The texture rectangles in mainmenu.xml name the places below:
#   buttons: button i (0 play, 1 resume, 2 options, 3 credits, 4 exit, 5 yes, 6 no,
#     7 change player) fills a 256 x 256 cell at ((i mod 4) * 256, (i div 4) * 256); its
#     four looks (normal, pressed, mouse over, disabled) are 240 x 56 pictures at
#     (8, 4 + 64 k) in the cell, k = 0 .. 3;
#   the panel behind the buttons: 384 x 448 at (0, 512);
#   the opaque frame of the menu's questions: 460 x 260 at (512, 640);
#   the lantern's four flame frames: 64 x 96 each at (512 + 64 f, 512);
#   the spinning star: 96 x 96 at (768, 512).
# The output carries no time stamps, so it depends only on this script and ImageMagick.
#
#   sh draw-ui.sh <textures folder>
set -eu
out="$1/ui"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
font=/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf

pointsize=24
. "$(dirname "$0")/button-looks.sh"
args=""
button_looks "New game" "Continue" "Options" "Credits" "Quit" "Yes" "No" "Change player"

# The panel: translucent night blue with a double gold frame.
convert -size 384x448 xc:none -fill '#101830c8' -stroke '#c9a24a' -strokewidth 4 \
    -draw 'roundrectangle 4,4 379,443 24,24' -fill none -stroke '#8a6d2c' -strokewidth 2 \
    -draw 'roundrectangle 16,16 367,431 16,16' PNG32:"$tmp/panel.png"
args="$args $tmp/panel.png -geometry +0+512 -composite"

# The frame of the questions (quit, start again): the panel's colours, opaque, so nothing of
# the menu shows through it.
convert -size 460x260 xc:none -fill '#101830' -stroke '#c9a24a' -strokewidth 4 \
    -draw 'roundrectangle 4,4 455,255 24,24' -fill none -stroke '#8a6d2c' -strokewidth 2 \
    -draw 'roundrectangle 16,16 443,243 16,16' PNG32:"$tmp/question.png"
args="$args $tmp/question.png -geometry +512+640 -composite"

# The lantern: a brass frame around a flame that flickers through four heights.
f=0
for h in 34 42 38 46; do
    top=$((80 - h))
    convert -size 64x96 xc:none -fill '#6b4a1e' -draw 'rectangle 10,6 54,12' -draw 'rectangle 10,86 54,92' \
        -fill none -stroke '#b08d57' -strokewidth 3 -draw 'rectangle 12,12 52,86' -stroke none \
        -fill '#ffb030' -draw "ellipse 32,$((top + h / 2)) 10,$((h / 2)) 0,360" \
        -fill '#fff3b0' -draw "ellipse 32,$((top + h / 2 + 6)) 4,$((h / 4)) 0,360" PNG32:"$tmp/flame$f.png"
    args="$args $tmp/flame$f.png -geometry +$((512 + 64 * f))+512 -composite"
    f=$((f + 1))
done

# The star that spins beside the title.
convert -size 96x96 xc:none -fill '#f3d27a' -stroke '#8a6d2c' -strokewidth 2 \
    -draw 'polygon 48,4 58,36 92,36 64,56 74,90 48,70 22,90 32,56 4,36 38,36' PNG32:"$tmp/star.png"
args="$args $tmp/star.png -geometry +768+512 -composite"

# shellcheck disable=SC2086
convert -size 1024x1024 xc:none $args +set date:create +set date:modify \
    -define png:exclude-chunks=date,time PNG32:"$out/mainmenu.jpg"
