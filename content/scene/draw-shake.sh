#!/bin/sh
# Draws the pictures of the pointer games' rooms (shake, micro, script, drag) and of their
# doors in the study with ImageMagick into <folder>/shakerooms/*.png, padded and masked as
# draw-textures.sh explains.
#
#   sh draw-shake.sh <textures folder>
set -eu
out="$1/shakerooms"
mkdir -p "$out"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
. "$(dirname "$0")/scene-pictures.sh"

# A labelled door of the study, 100 by 80: a panel with its game's name.
door() {
    png "study_door_$1" -size 100x80 xc:none -fill "$2" -stroke '#e8d9a8' -strokewidth 3 \
        -draw 'roundrectangle 2,2 97,77 10,10' -stroke none -fill '#f4ecd0' -pointsize 18 -gravity center \
        -annotate +0+0 "$3"
}
door shake '#5b3a6e' 'Shake'
door micro '#2e5a6b' 'Micro'
door script '#6b4a2e' 'Script'
door drag '#3e6b2e' 'Drag'

# A room's background with its title at the top, below the play screen's parts bar.
room() {
    png "$1_background" -size 1024x768 gradient:"$2"-"$3" -fill '#00000040' -draw 'rectangle 0,640 1023,767' \
        -fill '#e8d9a8' -pointsize 30 -gravity north -annotate +0+70 "$4"
}
room shake '#4a3a5e' '#1c1626' 'The Frosted Window'
room micro '#2e4a5a' '#121e26' 'The Listening Room'
room script '#5a4630' '#241c12' 'The Lever Room'
room drag '#34503a' '#141f16' 'The Dark Lamp'

# The way back: an arched door labelled "Study".
png room_door -size 100x160 xc:none -fill '#6e4b2a' -stroke '#d4af37' -strokewidth 4 \
    -draw 'path "M 4,156 L 4,50 A 46,46 0 0 1 96,50 L 96,156 Z"' -stroke none -fill '#f4ecd0' -pointsize 16 \
    -gravity center -annotate +0+10 'Study'
# The skip plaque and the prize star.
png skip_plaque -size 120x50 xc:none -fill '#7b1e1e' -stroke '#e8d9a8' -strokewidth 3 \
    -draw 'roundrectangle 2,2 117,47 8,8' -stroke none -fill '#f4ecd0' -pointsize 22 -gravity center -annotate +0+0 'Skip'
png prize_star -size 96x96 xc:none -fill '#f0d060' -stroke '#8a6a10' -strokewidth 3 \
    -draw 'polygon 48,4 59,36 92,36 65,56 76,90 48,70 20,90 31,56 4,36 37,36'

# Shake: the window that clears as the bottle is shaken, the bottle and the note.
png shake_window -size 300x220 xc:'#6e8fb0' -fill '#c8e0f0' -draw 'circle 220,60 220,30' -fill '#3e5a2e' \
    -draw 'polygon 0,220 0,150 80,110 170,160 240,120 300,150 300,220' -fill none -stroke '#5a3a1e' \
    -strokewidth 10 -draw 'rectangle 5,5 294,214' -draw 'line 150,5 150,214' -draw 'line 5,110 294,110'
png shake_bottle -size 64x96 xc:none -fill '#7ab0d8' -stroke '#2e4a5a' -strokewidth 2 \
    -draw 'roundrectangle 12,30 51,93 8,8' -draw 'rectangle 24,6 39,32' -fill '#c0a070' -draw 'rectangle 22,2 41,10'
# The same window frosted over, shown until the shaking clears it (the window fades in on it).
png shake_frost -size 300x220 xc:'#6e8fb0' -fill '#c8e0f0' -draw 'circle 220,60 220,30' -fill '#3e5a2e' \
    -draw 'polygon 0,220 0,150 80,110 170,160 240,120 300,150 300,220' -blur 0x8 -fill '#e8f0f8c0' \
    -draw 'rectangle 0,0 299,219' -fill '#ffffff80' -draw 'circle 60,50 60,30' -draw 'circle 230,170 230,140' \
    -draw 'circle 150,100 150,88' -fill none -stroke '#5a3a1e' -strokewidth 10 -draw 'rectangle 5,5 294,214' \
    -draw 'line 150,5 150,214' -draw 'line 5,110 294,110'
png shake_note -size 300x40 xc:none -fill '#f4ecd0' -pointsize 20 -gravity center -annotate +0+0 'The window is clear!'

# Micro: the tone gauge's frame, a progress gauge's frame and the microphone.
png micro_tone -size 48x208 xc:'#00000060' -fill none -stroke '#c8e0f0' -strokewidth 3 -draw 'rectangle 1,1 46,206' \
    -stroke '#f06040' -strokewidth 2 -draw 'line 0,64 47,64'
png micro_gauge -size 48x108 xc:'#00000060' -fill none -stroke '#e8d9a8' -strokewidth 3 -draw 'rectangle 1,1 46,106'
# A progress gauge full, as the won game leaves the three (its fill covers the frame).
png micro_gauge_full -size 48x108 xc:'#f4f4f4' -fill none -stroke '#e8d9a8' -strokewidth 3 -draw 'rectangle 1,1 46,106'
png micro_mic -size 96x128 xc:none -fill '#a8b4c0' -stroke '#e0e8f0' -strokewidth 3 \
    -draw 'roundrectangle 28,4 67,72 20,20' -fill none -draw 'arc 16,36 79,92 0,180' -draw 'line 48,92 48,116' \
    -draw 'line 28,118 67,118'

# Script: the lever.
png script_lever -size 100x160 xc:none -fill '#3a3a3a' -draw 'rectangle 20,120 79,155' -stroke '#8a8a8a' \
    -strokewidth 8 -draw 'line 50,130 70,20' -stroke none -fill '#b02020' -draw 'circle 70,20 70,6'

# The lever pulled down, shown once the game is won.
png script_lever_down -size 100x160 xc:none -fill '#3a3a3a' -draw 'rectangle 20,120 79,155' -stroke '#8a8a8a' \
    -strokewidth 8 -draw 'line 50,130 86,62' -stroke none -fill '#20b040' -draw 'circle 86,62 86,48'

# Drag: the candle and the lamp.
png drag_candle -size 48x96 xc:none -fill '#f4ecd0' -draw 'rectangle 14,30 33,92' -fill '#f0a020' \
    -draw 'ellipse 24,18 7,14 0,360' -fill '#fff0a0' -draw 'ellipse 24,22 3,7 0,360'
png drag_lamp -size 140x140 xc:none -fill '#806020' -stroke '#3a2a10' -strokewidth 3 \
    -draw 'polygon 40,20 100,20 120,90 20,90' -fill '#5a4020' -draw 'rectangle 60,90 79,125' -draw 'rectangle 35,125 104,136'
# The lamp lit, shown over the dark one once the game is won.
png drag_lamp_lit -size 140x140 xc:none -fill '#ffd84090' -draw 'ellipse 70,60 68,58 0,360' -fill '#ffd860' \
    -stroke '#3a2a10' -strokewidth 3 -draw 'polygon 40,20 100,20 120,90 20,90' -fill '#5a4020' \
    -draw 'rectangle 60,90 79,125' -draw 'rectangle 35,125 104,136' -stroke none -fill '#fffae0' \
    -draw 'ellipse 70,58 18,22 0,360'
