#!/bin/sh
# Draws the scene textures of the demo with ImageMagick into <folder>/scene/*.png.
# Pictures with irregular outlines (key, book, clock) have transparent surroundings: their
# click masks are cut from that alpha. The output carries no time stamps, so it depends
# only on this script and the ImageMagick version.
#
#   sh draw-textures.sh <textures folder>
set -eu
out="$1/scene"
mkdir -p "$out"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
. "$(dirname "$0")/scene-pictures.sh"

png menu_background -size 1024x768 gradient:'#1d2b4a'-'#5a3d6e' -fill '#e8d9a8' -pointsize 64 -gravity north \
    -annotate +0+120 'Thistlemire'
# The hall: its floor and the panel behind the clock, and nothing else. The desk's close-up
# zooms this picture with it (twice as large, about its top-left corner moved to (-600, -400)):
# the floor and the panel then lie past the screen's edges, while anything drawn near the
# desk would show enlarged beside the open close-up.
png hall_background -size 1024x768 gradient:'#6b5a44'-'#2e2418' -fill '#3b2f22' -draw 'rectangle 0,600 1023,767' \
    -fill '#8a7458' -draw 'rectangle 40,80 290,380'
# The desk, a picture of its own over the zoom spot's frame (362, 284) of 300 by 200: a
# wooden top seen from a little above, with the notes, inkwell, candle and book that its
# close-up shows, on an apron and two legs.
png hall_desk -size 300x200 xc:none \
    -fill '#4a2f1a' -draw 'rectangle 16,104 30,190' -draw 'rectangle 270,104 284,190' \
    -fill '#7a5434' -draw 'polygon 24,46 276,46 292,78 8,78' \
    -fill '#5a3a20' -draw 'rectangle 8,78 292,106' -fill '#d4af37' -draw 'rectangle 142,88 158,94' \
    -fill '#efe6cc' -draw 'polygon 42,52 90,50 94,70 44,73' \
    -fill '#1e2430' -draw 'roundrectangle 120,54 136,68 3,3' -stroke '#f4ecd0' -strokewidth 2 -draw 'line 130,56 144,38' \
    -stroke none -fill '#5a1e1e' -draw 'polygon 194,62 226,60 228,72 196,74' \
    -fill '#b08a3a' -draw 'ellipse 250,68 10,3 0,360' -fill '#f4ecd0' -draw 'rectangle 246,38 254,66' \
    -fill '#ffb020' -draw 'ellipse 250,30 3,6 0,360'
png study_background -size 1024x768 gradient:'#3e4f3a'-'#1c2419' -fill '#5b4632' -draw 'rectangle 150,520 900,600'
png hall_door -size 120x240 xc:'#5a3a1e' -fill '#7a522c' -draw 'rectangle 10,10 109,229' -fill '#d4af37' \
    -draw 'circle 95,125 101,125'
# The door opened by the key, drawn over the closed one (same frame): the study's green light
# through the doorway and the leaf swung in against the hinge side, its knob towards the room.
png hall_door_open -size 120x240 xc:'#5a3a1e' '(' -size 100x220 gradient:'#c8d4a8'-'#4e6444' ')' -geometry +10+10 \
    -composite -fill '#3b2f22' -draw 'polygon 10,229 109,229 100,216 38,216' \
    -fill '#7a522c' -stroke '#4a2e16' -strokewidth 1 -draw 'polygon 10,10 38,30 38,214 10,229' -stroke none \
    -fill '#d4af37' -draw 'circle 32,122 35,122'
png hall_drawer -size 160x60 xc:'#6e4b2a' -fill '#8c6238' -draw 'rectangle 6,6 153,53' -fill '#d4af37' \
    -draw 'rectangle 70,26 90,34'
# The desk seen close: its wooden top in a dark frame, with a sheet of notes in the top-left
# corner (its pale paper tells that the close-up is open), a sealed letter, an inkwell with its
# quill, a lit candle in its holder and a small closed book.
png hall_closeup -size 600x400 xc:'#3a2818' -fill '#7a5434' -draw 'rectangle 24,24 575,375' \
    -stroke '#6a462a' -strokewidth 2 -draw 'line 24,110 575,110' -draw 'line 24,210 575,210' -draw 'line 24,310 575,310' \
    -stroke '#2a1d12' -strokewidth 3 -fill none -draw 'rectangle 24,24 575,375' -stroke none \
    -fill '#efe6cc' -draw 'polygon 40,44 244,36 256,282 52,292' \
    -stroke '#9a8a6a' -strokewidth 2 -draw 'line 70,84 226,78' -draw 'line 71,112 228,106' -draw 'line 72,140 229,134' \
    -draw 'line 73,168 231,162' -draw 'line 74,196 232,190' -draw 'line 75,224 180,220' -stroke none \
    -fill '#f6f0dc' -draw 'polygon 230,250 380,236 392,330 242,344' -fill '#b02a2a' -draw 'circle 312,292 312,280' \
    -fill '#1e2430' -draw 'roundrectangle 300,90 360,150 10,10' -fill '#3a4458' -draw 'rectangle 316,76 344,92' \
    -fill '#0a0c10' -draw 'ellipse 330,78 12,4 0,360' \
    -stroke '#f4ecd0' -strokewidth 4 -draw 'line 334,80 396,28' -stroke '#d8d0b8' -strokewidth 2 \
    -draw 'line 360,60 384,46' -draw 'line 366,66 392,52' -draw 'line 372,54 390,36' -stroke none \
    -fill '#b08a3a' -draw 'ellipse 470,300 56,16 0,360' -fill '#f4ecd0' -draw 'rectangle 452,150 488,296' \
    -fill '#ffb020' -draw 'ellipse 470,128 10,20 0,360' -fill '#fff2a0' -draw 'ellipse 470,134 4,9 0,360' \
    -fill '#5a1e1e' -draw 'polygon 420,318 540,306 546,346 426,358' -fill '#d4af37' -draw 'polygon 430,324 530,314 532,320 432,330'
# A key: a ring on the left and a bit on the right, transparent around them.
png hall_key -size 64x32 xc:none -fill '#d4af37' -draw 'circle 12,16 12,4' -draw 'rectangle 20,13 60,19' \
    -draw 'rectangle 50,19 54,27' -draw 'rectangle 58,19 61,25' -fill none -stroke none
# The key in the inventory bar, three quarters of its size in the hall: a column of the bar
# holds pictures up to 58 pixels wide clear of its gold rim.
png hall_key_picto -size 64x32 xc:none -fill '#d4af37' -draw 'circle 12,16 12,4' -draw 'rectangle 20,13 60,19' \
    -draw 'rectangle 50,19 54,27' -draw 'rectangle 58,19 61,25' -resize 48x24
# A book lying at a slant: a parallelogram, transparent around it.
png study_book -size 96x64 xc:none -fill '#7b1e1e' -draw 'polygon 20,4 92,4 76,60 4,60' -fill '#e8e0c8' \
    -draw 'polygon 24,8 86,8 84,14 22,14'
# A round clock face.
png hall_clock -size 96x96 xc:none -fill '#b08d57' -draw 'circle 48,48 48,2' -fill '#f4ecd8' -draw 'circle 48,48 48,10' \
    -stroke '#222222' -strokewidth 3 -draw 'line 48,48 48,20' -draw 'line 48,48 70,48'
# The speaker mask: black around a clear, soft-edged oval where the talker stands (256 by
# 256 over him).
png character_mask -size 256x256 xc:white -fill black -draw 'ellipse 128,150 100,118 0,360' -blur 0x10 \
    -alpha copy -channel RGB -evaluate set 0 +channel
# The moon amulet, whole, and its three parts: 16-pixel strips of it from the left, broken
# along jagged cracks that each part outlines in the rim's colour, so that a part lying alone
# reads as a shard of the amulet; the parts' pictograms in the parts bar are their dark
# outlines.
png amulet -size 48x48 xc:none -fill '#c9d6e8' -stroke '#6a7fa0' -strokewidth 3 -draw 'circle 24,24 24,3' \
    -stroke none -fill '#f2e6a0' -draw 'circle 30,20 30,8' -fill '#c9d6e8' -draw 'circle 24,18 24,8'
# crack <x> <side>: the points of the crack at x, top to bottom, its teeth up to 4 pixels to
# the side (-1 left, 1 right).
crack() {
    points=''
    for step in 0,0 7,3 13,1 20,4 27,2 33,4 40,1 48,0; do
        points="$points $(($1 + $2 * ${step#*,})),${step%,*}"
    done
    echo "$points"
}
reverse() { echo "$@" | tr ' ' '\n' | sed '1!G;h;$!d' | tr '\n' ' '; }
# amulet_part <n> <shape polygon> <cracks to outline...>
amulet_part() {
    n=$1
    shape=$2
    shift 2
    outline=''
    for line in "$@"; do outline="$outline -draw 'polyline $line'"; done
    eval png "amulet_$n" -size 48x48 xc:none -fill "'#c9d6e8'" -stroke "'#6a7fa0'" -strokewidth 3 \
        -draw "'circle 24,24 24,3'" -stroke none -fill "'#f2e6a0'" -draw "'circle 30,20 30,8'" -fill "'#c9d6e8'" \
        -draw "'circle 24,18 24,8'" -fill none -stroke "'#6a7fa0'" -strokewidth 3 "$outline" \
        "'('" -size 48x48 xc:none -fill white -draw "'circle 24,24 24,1'" "')'" -compose DstIn -composite \
        "'('" -size 48x48 xc:none -fill white -draw "'polygon $shape'" "')'" -compose DstIn -composite \
        -crop "16x48+$(((n - 1) * 16))+0" +repage
}
amulet_part 1 "0,0 $(crack 16 -1) 0,48" "$(crack 16 -1)"
amulet_part 2 "$(crack 16 1) $(reverse $(crack 32 -1))" "$(crack 16 1)" "$(crack 32 -1)"
amulet_part 3 "$(crack 32 1) 48,48 48,0" "$(crack 32 1)"
for i in 1 2 3; do
    left=$(((i - 1) * 16))
    png "amulet_${i}_picto" -size 48x48 xc:none -fill '#3a3226' -stroke '#6a5a40' -strokewidth 3 \
        -draw 'circle 24,24 24,3' -crop "16x48+$left+0" +repage
done
