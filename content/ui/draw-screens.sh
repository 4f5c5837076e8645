#!/bin/sh
# Draws the texture atlas of the in-game screens (play screen, loading screen, pause) with
# ImageMagick into <textures folder>/ui/playscreen.jpg (PNG bytes: textures are decoded by
# content), 1024 x 1024. The texture rectangles in playscreen.xml and levelswitch.xml name
# the places below:
#   the item inventory bar: 1024 x 128 at (0, 0);
#   the parts inventory bar: 512 x 96 at (0, 128);
#   the switch-spot tooltip panel: 256 x 64 at (512, 128);
#   the hotspot popup frame: left and right edges 32 x 128 at (0, 256) and (32, 256), top and
#     bottom edges 256 x 32 at (64, 256) and (64, 288), the filling 64 x 64 at (320, 256);
#   the loading screen's hourglass: 128 x 128 at (512, 256);
#   the menu button: 96 x 40 at (0, 384); the hint button (a talisman): 80 x 80 at (128, 384),
#     its frame 96 x 96 at (224, 384), its recharge light (a disc) 80 x 80 at (320, 384);
#   the inventory arrows: up 48 x 24 at (416, 384), down 48 x 24 at (416, 416);
#   the tooltip panel of both bars: 200 x 36 at (480, 384); a slot's found star: 32 x 32 at
#     (480, 432);
#   the item inventory column: 192 x 448 at (832, 384).
# The output carries no time stamps, so it depends only on this script and ImageMagick.
#
#   sh draw-screens.sh <textures folder>
set -eu
out="$1/ui"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# The item bar: dark wood with a gold rim and eight item slots.
slots=""
s=0
while [ $s -lt 8 ]; do
    x=$((112 + s * 104))
    slots="$slots -draw 'roundrectangle $x,22 $((x + 88)),106 10,10'"
    s=$((s + 1))
done
eval convert -size 1024x128 xc:none -fill "'#2a1a10e8'" -stroke "'#c9a24a'" -strokewidth 4 \
    -draw "'roundrectangle 4,8 1019,123 20,20'" -fill "'#00000060'" -stroke "'#8a6d2c'" -strokewidth 2 \
    "$slots" PNG32:"$tmp/inventory.png"

# The parts bar: night blue with five sockets for the pieces still to find.
convert -size 512x96 xc:none -fill '#101830d8' -stroke '#c9a24a' -strokewidth 3 \
    -draw 'roundrectangle 3,3 508,92 18,18' -fill '#00000070' -stroke '#8a6d2c' -strokewidth 2 \
    -draw 'circle 76,48 76,18' -draw 'circle 166,48 166,18' -draw 'circle 256,48 256,18' \
    -draw 'circle 346,48 346,18' -draw 'circle 436,48 436,18' PNG32:"$tmp/parts.png"

# The tooltip panel behind a switch spot's level name: dark wood like the bars' tooltips, so
# the light title ("switchspot" "text_colour" of the configuration) reads on it.
convert -size 256x64 xc:none -fill '#2a1a10e8' -stroke '#c9a24a' -strokewidth 3 \
    -draw 'roundrectangle 2,2 253,61 12,12' PNG32:"$tmp/tooltip.png"

# The popup frame: parchment edges and filling.
convert -size 32x128 gradient:'#6b4a1e'-'#b08d57' PNG32:"$tmp/left.png"
convert "$tmp/left.png" -flop PNG32:"$tmp/right.png"
convert -size 256x32 gradient:'#b08d57'-'#6b4a1e' PNG32:"$tmp/top.png"
convert "$tmp/top.png" -flip PNG32:"$tmp/bottom.png"
convert -size 64x64 xc:'#f1e4c0' PNG32:"$tmp/fill.png"

# The hourglass of the loading screen.
convert -size 128x128 xc:none -fill '#b08d57' -draw 'rectangle 24,8 104,18' -draw 'rectangle 24,110 104,120' \
    -fill '#f1e4c0c0' -stroke '#6b4a1e' -strokewidth 3 -draw 'polygon 32,18 96,18 66,64 96,110 32,110 62,64' \
    -stroke none -fill '#e0b050' -draw 'polygon 44,26 84,26 64,56' -draw 'polygon 40,106 88,106 64,84' \
    PNG32:"$tmp/hourglass.png"

# The menu button, the hint button's talisman, its frame and its recharge bar (gold light).
convert -size 96x40 xc:none -fill '#3b2450e8' -stroke '#c9a24a' -strokewidth 3 \
    -draw 'roundrectangle 2,2 93,37 10,10' -fill '#f1e4c0' -stroke none \
    -draw 'rectangle 30,11 66,14' -draw 'rectangle 30,18 66,21' -draw 'rectangle 30,25 66,28' PNG32:"$tmp/menu.png"
convert -size 80x80 xc:none -fill '#2a6a8a' -stroke '#c9a24a' -strokewidth 4 -draw 'circle 40,40 40,6' \
    -fill '#e0f0ff' -stroke '#6b4a1e' -strokewidth 2 -draw 'polygon 40,16 48,36 68,40 48,44 40,64 32,44 12,40 32,36' \
    PNG32:"$tmp/talisman.png"
convert -size 96x96 xc:none -fill none -stroke '#8a6d2c' -strokewidth 6 -draw 'circle 48,48 48,6' PNG32:"$tmp/frame.png"
# The recharge light fills the talisman's disc only (it rises from the bottom as it grows).
convert -size 80x80 gradient:'#ffe89080'-'#c9a24ac0' \( -size 80x80 xc:none -fill white -draw 'circle 40,40 40,7' \) \
    -compose DstIn -composite PNG32:"$tmp/hintfill.png"

# The inventory arrows, the tooltip panel and the found star.
convert -size 48x24 xc:none -fill '#c9a24a' -stroke '#6b4a1e' -strokewidth 2 -draw 'polygon 24,3 44,21 4,21' \
    PNG32:"$tmp/up.png"
convert "$tmp/up.png" -flip PNG32:"$tmp/down.png"
convert -size 200x36 xc:none -fill '#2a1a10e0' -stroke '#c9a24a' -strokewidth 2 \
    -draw 'roundrectangle 1,1 198,34 10,10' PNG32:"$tmp/tip.png"
convert -size 32x32 xc:none -fill '#ffd86a' -stroke '#8a6a20' -strokewidth 1 \
    -draw 'polygon 16,1 20,12 31,12 22,19 26,31 16,24 6,31 10,19 1,12 12,12' \
    PNG32:"$tmp/star.png"

# The item inventory column: dark wood with a gold rim.
convert -size 192x448 xc:none -fill '#2a1a10e8' -stroke '#c9a24a' -strokewidth 4 \
    -draw 'roundrectangle 4,4 187,443 20,20' PNG32:"$tmp/column.png"

convert -size 1024x1024 xc:none \
    "$tmp/inventory.png" -geometry +0+0 -composite \
    "$tmp/parts.png" -geometry +0+128 -composite \
    "$tmp/tooltip.png" -geometry +512+128 -composite \
    "$tmp/left.png" -geometry +0+256 -composite \
    "$tmp/right.png" -geometry +32+256 -composite \
    "$tmp/top.png" -geometry +64+256 -composite \
    "$tmp/bottom.png" -geometry +64+288 -composite \
    "$tmp/fill.png" -geometry +320+256 -composite \
    "$tmp/hourglass.png" -geometry +512+256 -composite \
    "$tmp/menu.png" -geometry +0+384 -composite \
    "$tmp/talisman.png" -geometry +128+384 -composite \
    "$tmp/frame.png" -geometry +224+384 -composite \
    "$tmp/hintfill.png" -geometry +320+384 -composite \
    "$tmp/up.png" -geometry +416+384 -composite \
    "$tmp/down.png" -geometry +416+416 -composite \
    "$tmp/tip.png" -geometry +480+384 -composite \
    "$tmp/star.png" -geometry +480+432 -composite \
    "$tmp/column.png" -geometry +832+384 -composite \
    +set date:create +set date:modify -define png:exclude-chunks=date,time PNG32:"$out/playscreen.jpg"
