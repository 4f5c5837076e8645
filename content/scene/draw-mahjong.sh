#!/bin/sh
# Draws the pictures of the demo's pair, crystal and clock rooms ("room_mahjong",
# "room_sequence", "room_clock") and their panels in "demo_study" with ImageMagick into
# <folder>/mahjong/*.jpg (8-bit RGBA PNG bytes) with their alpha beside them as
# <folder>/mahjong/*.png, padded to power-of-two sizes like the scene's pictures (the
# models in models/mj_*.txt, sq_*.txt and ck_*.txt map the drawn part).
#
#   sh draw-mahjong.sh <textures folder>
set -eu
out="$1/mahjong"
mkdir -p "$out"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
. "$(dirname "$0")/scene-pictures.sh"

# panel <name> <width> <height> <colour> <label>: a framed wooden panel with a label.
panel() {
    png "$1" -size "$2x$3" xc:none -fill '#3a2614' -draw "roundrectangle 0,0 $(($2 - 1)),$(($3 - 1)) 10,10" \
        -fill "$4" -draw "roundrectangle 5,5 $(($2 - 6)),$(($3 - 6)) 8,8" -fill '#f4ecd8' -pointsize 15 \
        -gravity center -annotate +0+0 "$5"
}

# The doors of demo_study to the three rooms, and each room's way back and skip panel.
panel mj_door_mahjong 100 80 '#2f6b4a' 'Mahjong'
panel mj_door_sequence 100 80 '#3b4f8a' 'Crystals'
panel mj_door_clock 100 80 '#7a5a2a' 'Clock'
panel mj_back 140 60 '#5b4632' 'Back to study'
panel mj_skip 120 50 '#8a3030' 'Skip'

# The pair room: a felt table, the tiles' backs, thirteen pictures (one per pair and the
# lone tile 12) and the prize shown when the game is won.
png mj_background -size 1024x768 gradient:'#1f4a36'-'#0e2219' -fill '#f0e6c8' -pointsize 40 -gravity north \
    -annotate +0+40 'Mahjong' -fill '#2a5a44' -draw 'roundrectangle 316,150 708,622 16,16' -pointsize 16 \
    -fill '#c8d8c0' -annotate +0+100 'Turn over two tiles with the same picture'
png mj_tile -size 64x80 xc:none -fill '#d8cfa8' -draw 'roundrectangle 0,0 63,79 8,8' -fill '#b04a2a' \
    -draw 'roundrectangle 6,6 57,73 6,6' -fill '#e8c870' -draw 'circle 32,40 32,28'
colours='#e04040 #e09030 #d8d040 #50b050 #40a0d0 #4060d0 #9050c0 #d050a0 #806040 #40c0a0 #a0a0a0 #303030'
glyphs='A B C D E F G H J K L M'
i=1
for colour in $colours; do
    glyph=$(echo "$glyphs" | cut -d' ' -f"$i")
    png "mj_pict_$i" -size 64x80 xc:none -fill '#f8f4e8' -draw 'roundrectangle 0,0 63,79 8,8' -fill "$colour" \
        -draw 'circle 32,34 32,12' -fill '#ffffff' -pointsize 24 -gravity north -annotate +0+20 "$glyph" \
        -fill "$colour" -pointsize 12 -annotate +0+60 "$i"
    i=$((i + 1))
done
png mj_pict_lone -size 64x80 xc:none -fill '#fff4c0' -draw 'roundrectangle 0,0 63,79 8,8' -fill '#d4af37' \
    -draw 'polygon 32,8 40,30 62,30 44,44 50,68 32,54 14,68 20,44 2,30 24,30'
png mj_prize -size 160x120 xc:none -fill '#3a2614' -draw 'roundrectangle 0,0 159,119 12,12' -fill '#d4af37' \
    -draw 'polygon 80,14 120,50 80,100 40,50' -fill '#fff4c0' -pointsize 16 -gravity south -annotate +0+4 'Solved!'

# The crystal room: seven crystals, each dim and lit, the progress lights, the warning
# lights and the prize.
png sq_background -size 1024x768 gradient:'#1c2444'-'#0a0e1c' -fill '#e0e8ff' -pointsize 40 -gravity north \
    -annotate +0+40 'Crystals' -pointsize 16 -fill '#b0b8d8' -annotate +0+100 'Watch the crystals light up, then click them in the same order' \
    -fill '#2a3050' -draw 'roundrectangle 140,200 860,560 20,20'
crystals='#e04848 #e89830 #e8e040 #48c060 #40b8e8 #5868e8 #b060e0'
i=1
for colour in $crystals; do
    png "sq_crystal_$i" -size 80x120 xc:none -fill "$colour" -draw 'polygon 40,2 78,40 60,118 20,118 2,40' \
        -fill '#00000090' -draw 'polygon 40,2 78,40 60,118 20,118 2,40' -fill '#ffffff30' -draw 'polygon 40,2 40,118 20,118 2,40'
    png "sq_lit_$i" -size 80x120 xc:none -fill "$colour" -draw 'polygon 40,2 78,40 60,118 20,118 2,40' \
        -fill '#ffffffa0' -draw 'polygon 40,10 62,40 40,70 18,40' -stroke '#ffffff' -strokewidth 3 -fill none \
        -draw 'polygon 40,2 78,40 60,118 20,118 2,40'
    i=$((i + 1))
done
png sq_socket -size 40x40 xc:none -fill '#404868' -draw 'circle 20,20 20,2'
png sq_light -size 40x40 xc:none -fill '#60f080' -draw 'circle 20,20 20,2' -fill '#e0ffe8' -draw 'circle 20,20 20,12'
png sq_wrong -size 40x40 xc:none -fill '#f04040' -draw 'circle 20,20 20,2' -fill '#ffd0d0' -draw 'circle 20,20 20,12'
png sq_prize -size 160x120 xc:none -fill '#3a2614' -draw 'roundrectangle 0,0 159,119 12,12' -fill '#a0d8ff' \
    -draw 'polygon 80,10 116,50 80,98 44,50' -fill '#e0f4ff' -pointsize 16 -gravity south -annotate +0+4 'Solved!'

# The clock room: the face, the highlight of an hour mark, the twelve numbers, the hands
# (drawn pointing at 12 from their pivots: the hour hand at 53,227, the minute hand at
# 25,240) and the prize.
png ck_background -size 1024x768 gradient:'#4a3a28'-'#1e160e' -fill '#f4e8cc' -pointsize 40 -gravity north \
    -annotate +0+30 'The Clock' -pointsize 16 -fill '#d8c8a8' \
    -annotate +0+84 'Click to stop the long hand on a number, then the short hand on another: they swap'
png ck_face -size 440x440 xc:none -fill '#b08d57' -draw 'circle 220,220 220,2' -fill '#f4ecd8' \
    -draw 'circle 220,220 220,14' -fill '#8a6a3a' -draw 'circle 220,220 220,212'
png ck_glow -size 90x60 xc:none -fill '#ffe08090' -draw 'roundrectangle 0,0 89,59 20,20'
i=1
while [ "$i" -le 12 ]; do
    png "ck_number_$i" -size 40x40 xc:none -fill '#fffaf0' -draw 'circle 20,20 20,1' -fill '#2a1d12' -pointsize 20 \
        -gravity center -annotate +0+0 "$i"
    i=$((i + 1))
done
png ck_hour -size 106x240 xc:none -fill '#2a1d12' -draw 'polygon 45,227 53,100 61,227' -draw 'circle 53,227 53,215'
png ck_minute -size 50x250 xc:none -fill '#1a120a' -draw 'polygon 20,240 25,30 30,240' -draw 'circle 25,240 25,232'
png ck_prize -size 160x120 xc:none -fill '#3a2614' -draw 'roundrectangle 0,0 159,119 12,12' -fill '#d4af37' \
    -draw 'circle 80,52 80,14' -fill '#fff4c0' -draw 'circle 80,52 80,24' -fill '#fff4c0' -pointsize 16 -gravity south \
    -annotate +0+4 'Solved!'
