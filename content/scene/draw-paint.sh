#!/bin/sh
# Draws the textures of the painting and magic dust rooms with ImageMagick into
# <folder>/paint/*.{jpg,png} (the picture as PNG bytes in the .jpg, its alpha as the grey
# .png beside it, padded to powers of two as draw-textures.sh explains). The painting is
# drawn once and cut into its twenty 100 by 100 pieces. No time stamps in the output.
#
#   sh draw-paint.sh <textures folder>
set -eu
out="$1/paint"
mkdir -p "$out"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
. "$(dirname "$0")/scene-pictures.sh"
# door <name> <label> <colour>: a labelled door panel, 100 by 80.
door() {
    png "$1" -size 100x80 xc:'#3a2616' -fill "$3" -draw 'roundrectangle 4,4 95,75 8,8' -fill '#f4ecd8' \
        -pointsize 15 -gravity center -annotate +0+0 "$2"
}

door study_paint_door 'Painting' '#7a4a2a'
door study_dust_door 'Dust' '#3a4a7a'
door room_back_door 'Study' '#4a5a3a'

# The painting: a landscape at dusk, 500 by 400, kept only while its pieces are cut. It has
# no border of its own: the background's frame holds it, so it fills the frame's opening.
whole="$out/.painting.png"
# shellcheck disable=SC2086
convert -size 500x400 gradient:'#f6b26b'-'#6a3d7a' -fill '#ffe08a' -draw 'circle 360,120 360,70' \
    -fill '#3f6e3a' -draw 'ellipse 120,400 260,150 180,360' -fill '#2f5a2c' -draw 'ellipse 420,410 220,130 180,360' \
    -fill '#8a4b2a' -draw 'rectangle 210,230 300,320' -fill '#5a2a1a' -draw 'polygon 200,232 255,180 310,232' \
    -fill '#ffd070' -draw 'rectangle 240,260 268,290' -fill '#1f3f6a' -draw 'rectangle 0,340 499,399' \
    -fill '#d8e8ff' -draw 'ellipse 90,80 60,18 0,360' -draw 'ellipse 150,60 40,14 0,360' $stamp PNG32:"$whole"
png paint_complete "$whole"
for i in 1 2 3 4 5; do
    for j in 1 2 3 4; do
        png "paint_piece_${i}_${j}" "$whole" -crop "100x100+$(((i - 1) * 100))+$(((j - 1) * 100))" +repage \
            -fill none -stroke '#00000040' -strokewidth 1 -draw 'rectangle 0,0 99,99'
    done
done
rm -f "$whole"

png paint_background -size 1024x768 gradient:'#4a3828'-'#1e150e' -fill '#2a1d12' -draw 'rectangle 242,130 782,570' \
    -fill '#e8d9a8' -pointsize 28 -gravity north -annotate +0+40 'Put the picture together'
png paint_ribbon -size 200x60 xc:none -fill '#b03030' -draw 'roundrectangle 0,0 199,59 14,14' -fill '#ffe9a8' \
    -pointsize 22 -gravity center -annotate +0+0 'Restored!'

# The dust room: its title, the frame and caption of the progress bar (the game draws the
# bar in (362, 108) 300 by 30) and the field where the motes drift. The line of how to play
# is a text entity of the room, which the win hides.
png dust_background -size 1024x768 gradient:'#1a1f3a'-'#06070f' -fill '#2a2f50' -draw 'rectangle 120,180 840,540' \
    -fill none -stroke '#c8a850' -strokewidth 2 -draw 'roundrectangle 357,103 666,142 6,6' -stroke none \
    -fill '#e8d9a8' -pointsize 28 -gravity north -annotate +0+22 'The Dust Room' \
    -fill '#c8d0ff' -pointsize 16 -gravity northwest -annotate +240+112 'Caught:'
# A soft glowing mote, transparent around it.
png dust_mote -size 24x24 xc:none -fill '#fff8c060' -draw 'circle 12,12 12,1' -fill '#fffbe0' -draw 'circle 12,12 12,7'
# The jar that catches them.
png dust_item -size 48x48 xc:none -fill '#a0c8e880' -stroke '#e0f0ff' -strokewidth 2 \
    -draw 'roundrectangle 6,10 41,45 8,8' -fill '#8a5a2a' -stroke none -draw 'rectangle 12,3 35,10'
# The dust caught: the game's bar (frame 300 by 30 at half white, fill 4 inside it, white)
# as it stands at the win, which the game takes away when it finishes; shown in its place.
png dust_bar_full -size 300x30 xc:'#ffffff80' -fill white -draw 'rectangle 4,4 295,25'
png dust_reward -size 200x60 xc:none -fill '#2a5ab0' -draw 'roundrectangle 0,0 199,59 14,14' -fill '#fff4c0' \
    -pointsize 22 -gravity center -annotate +0+0 'All caught!'

# The skip button: normal, hover, pressed (charging) and the disabled cover the charge wipes;
# its caption is a text of the texts table.
png skip_normal -size 120x40 xc:none -fill '#3a7a3a' -draw 'roundrectangle 0,0 119,39 10,10'
png skip_over -size 120x40 xc:none -fill '#5aa05a' -draw 'roundrectangle 0,0 119,39 10,10'
png skip_clicked -size 120x40 xc:none -fill '#2a5a2a' -draw 'roundrectangle 0,0 119,39 10,10'
png skip_disabled -size 120x40 xc:none -fill '#505050' -draw 'roundrectangle 0,0 119,39 10,10'
