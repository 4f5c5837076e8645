#!/bin/sh
# Draws the texture atlas of the message windows ("export:ui/windows.xml") with ImageMagick
# into <textures folder>/ui/windows.jpg (PNG bytes: textures are decoded by content),
# 1024 x 1024. The texture rectangles in windows.xml name the places below (x, y, w, h):
#   NPC background (0, 0, 420, 140), its pattern piece (0, 900, 64, 64);
#   Hero background (0, 160, 560, 130); Hint background (0, 300, 360, 80);
#   Tutorial background (0, 400, 480, 150); Dream background (580, 0, 420, 140);
#   Cinematic band (0, 960, 512, 64); CloseUp frame (424, 560, 600, 420);
#   the bar under the NPC and Hero windows (504, 304, 512, 112), stretched to the screen's width;
#   tails lefttop, righttop, leftbottom, rightbottom (600 + 40 k, 160, 32, 32);
#   the close button (760, 160, 32, 32); the hero's portrait (600, 200, 96, 96) and the
#   talker's (700, 200, 96, 96).
# The output carries no time stamps, so it depends only on this script and ImageMagick.
#
#   sh draw-windows.sh <textures folder>
set -eu
out="$1/ui"
mkdir -p "$out"
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# frame <file> <w> <h> <fill> <border> <radius>: a rounded panel with a double border.
frame() {
    convert -size "$2x$3" xc:none -fill "$4" -stroke "$5" -strokewidth 4 \
        -draw "roundrectangle 3,3 $(($2 - 4)),$(($3 - 4)) $6,$6" -fill none -stroke "$5" -strokewidth 1 \
        -draw "roundrectangle 10,10 $(($2 - 11)),$(($3 - 11)) $6,$6" PNG32:"$1"
}
args=""
place() { args="$args $1 -geometry +$2+$3 -composite"; }

frame "$tmp/npc.png" 420 140 '#efe2c0f0' '#6b4a1e' 14
place "$tmp/npc.png" 0 0
frame "$tmp/hero.png" 560 130 '#1d2a4af0' '#c9a24a' 18
place "$tmp/hero.png" 0 160
frame "$tmp/hint.png" 360 80 '#2a2030e8' '#ffd86a' 12
place "$tmp/hint.png" 0 300
frame "$tmp/tutorial.png" 480 150 '#1f3a2af0' '#9fd07a' 16
place "$tmp/tutorial.png" 0 400
frame "$tmp/dream.png" 420 140 '#4a2d6ac8' '#d8b8ff' 30
place "$tmp/dream.png" 580 0
frame "$tmp/closeup.png" 600 420 '#00000000' '#c9a24a' 8
place "$tmp/closeup.png" 424 560
convert -size 512x64 xc:'#000000c0' PNG32:"$tmp/band.png"
place "$tmp/band.png" 0 960
# The speakers' bar: dark wood under a gold rim, as the play screen's bars.
convert -size 512x112 gradient:'#2e1d11'-'#1c120a' -fill '#c9a24a' -draw 'rectangle 0,1 511,3' \
    -fill '#8a6d2c' -draw 'rectangle 0,7 511,7' PNG32:"$tmp/bar.png"
place "$tmp/bar.png" 504 304
# The pattern: faint brown speckles that the NPC window repeats over its parchment.
convert -size 64x64 xc:none -fill '#8a6d2c30' -draw 'circle 12,14 15,14' -draw 'circle 44,30 46,30' \
    -draw 'circle 24,50 26,50' -draw 'circle 54,56 55,56' PNG32:"$tmp/pattern.png"
place "$tmp/pattern.png" 0 900

# The tails: a triangle pointing out of each corner.
k=0
for points in '2,2 30,12 12,30' '30,2 2,12 20,30' '2,30 12,2 30,20' '30,30 20,2 2,20'; do
    convert -size 32x32 xc:none -fill '#efe2c0' -stroke '#6b4a1e' -strokewidth 2 -draw "polygon $points" \
        PNG32:"$tmp/tail$k.png"
    place "$tmp/tail$k.png" $((600 + 40 * k)) 160
    k=$((k + 1))
done
convert -size 32x32 xc:none -fill '#8a1e1e' -stroke '#f1e4c0' -strokewidth 2 -draw 'circle 16,16 16,2' \
    -draw 'line 10,10 22,22' -draw 'line 22,10 10,22' PNG32:"$tmp/close.png"
place "$tmp/close.png" 760 160

# The portraits: a head and shoulders on a round plate.
portrait() {
    convert -size 96x96 xc:none -fill "$2" -stroke '#c9a24a' -strokewidth 3 -draw 'circle 48,48 48,3' \
        -stroke none -fill "$3" -draw 'circle 48,38 48,20' -draw 'ellipse 48,86 28,22 180,360' PNG32:"$1"
}
portrait "$tmp/hero_avatar.png" '#2e4a7a' '#f0d0b0'
place "$tmp/hero_avatar.png" 600 200
portrait "$tmp/talker_avatar.png" '#6a3a2a' '#d8b090'
place "$tmp/talker_avatar.png" 700 200

# shellcheck disable=SC2086
convert -size 1024x1024 xc:none $args +set date:create +set date:modify \
    -define png:exclude-chunks=date,time PNG32:"$out/windows.jpg"
