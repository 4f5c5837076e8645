#!/bin/sh
# Draws the pictures of the block games' rooms with ImageMagick into <folder>/blocks/*:
# the three rooms' backgrounds, the two puzzle pictures, the light puzzle's home lights,
# the lock's dials, the skip and back panels, the opened door and the study's door panels
# that lead to the rooms. Like draw-textures.sh: each picture padded to a power-of-two
# texture (its model maps the drawn part), its alpha written beside it as a grey mask.
#
#   sh draw-blocks.sh <textures folder>
set -eu
out="$1/blocks"
mkdir -p "$out"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
. "$(dirname "$0")/scene-pictures.sh"

# The rooms: a wall, a floor and the title, high enough that the line of how to play (a text
# entity, 88 to 116) fits between it and the game; the puzzles' frames lie around (320, 150)
# to (704, 534); the lock's marks show where each dial's arrow must point.
room() {
    name=$1 top=$2 bottom=$3 title=$4
    shift 4
    png "$name" -size 1024x768 gradient:"$top"-"$bottom" -fill '#2a1d12' -draw 'rectangle 0,620 1023,767' \
        -fill '#e8d9a8' -pointsize 32 -gravity north -annotate +0+40 "$title" -gravity NorthWest "$@"
}
room blocks_room_sliding '#3c4a5e' '#1a2230' 'The sliding stones' \
    -fill '#5b4632' -draw 'rectangle 304,134 720,550'
room blocks_room_light '#4a3c5e' '#1e1630' 'The lamp puzzle' \
    -fill '#3a2a18' -draw 'rectangle 304,134 720,550'
room blocks_room_lock '#5e4a3c' '#30221a' 'The dial lock' \
    -fill '#4a3828' -draw 'roundrectangle 300,250 724,470 20,20' -fill '#d4af37' \
    -draw 'polygon 372,308 396,308 384,290' -draw 'polygon 500,308 524,308 512,290' -draw 'polygon 628,308 652,308 640,290'

# The puzzles' pictures: shapes and words that make each piece's place clear.
png blocks_sliding_template -size 384x384 gradient:'#f2c46d'-'#7a3b1e' -fill '#1e4d6b' -draw 'circle 192,192 192,40' \
    -fill '#f4ecd8' -draw 'polygon 192,70 300,280 84,280' -fill '#7a1e1e' -draw 'circle 192,215 192,170' \
    -fill '#1e1e1e' -pointsize 30 -gravity south -annotate +0+16 'THISTLEMIRE' 
png blocks_light_template -size 384x384 gradient:'#20304a'-'#0a0f1a' -fill '#f6e27a' -draw 'circle 192,150 192,70' \
    -fill '#20304a' -draw 'circle 222,130 222,75' -fill '#ffffff' -draw 'point 60,60' -draw 'circle 80,300 84,300' \
    -draw 'circle 300,60 303,60' -draw 'circle 330,250 334,250' -fill '#3e6b3a' -draw 'rectangle 0,300 383,383' \
    -fill '#f4ecd8' -pointsize 28 -gravity south -annotate +0+20 'Night lamps'
# A home light: a golden frame around a piece, open in the middle.
png blocks_light_frame -size 128x128 xc:none -fill none -stroke '#ffe066' -strokewidth 6 -draw 'rectangle 4,4 123,123'

# The dials: a knob with an arrow; at position 0 the arrow points up to its mark.
dial() {
    png "$1" -size 96x96 xc:none -fill "$2" -draw 'circle 48,48 48,4' -fill '#2a1d12' -draw 'circle 48,48 48,14' \
        -fill '#f4ecd8' -draw 'polygon 38,30 58,30 48,8' -draw 'rectangle 45,30 51,48'
}
dial blocks_dial_a '#b08d57'
dial blocks_dial_b '#8d9fb0'
dial blocks_dial_c '#9fb08d'

# panel <name> <size> <colour> <face corner> <point size> <label> [<label's offset>]
panel() {
    png "$1" -size "$2" xc:'#2a1d12' -fill "$3" -draw "roundrectangle 3,3 $4 8,8" -fill '#f4ecd8' -pointsize "$5" \
        -gravity center -annotate "${7:-+0+0}" "$6"
}
panel blocks_skip 120x48 '#7a1e1e' '116,44' 18 'Skip'
panel blocks_back 120x60 '#3e4f3a' '116,56' 16 'Back to
the study'
# The study's door panels: their two-line labels stand high, clear of the seal that a finished
# game lays in a panel's lower right corner (db/game.d/86-study-marks.sql).
panel blocks_panel_sliding 100x80 '#1e4d6b' '96,76' 14 'Sliding
stones' +0-8
panel blocks_panel_light 100x80 '#4a3c5e' '96,76' 14 'Lamp
puzzle' +0-8
panel blocks_panel_lock 100x80 '#7a5a2a' '96,76' 14 'Dial
lock' +0-8
# The way on, opened by a win: a doorway full of light.
png blocks_open_door -size 160x240 xc:'#2a1d12' -fill '#fff4c0' -draw 'rectangle 12,12 147,239' -fill '#ffe066' \
    -draw 'rectangle 30,30 129,239'
