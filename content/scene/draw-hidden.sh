#!/bin/sh
# Draws the pictures of the hidden-object games' rooms with ImageMagick into
# <folder>/hidden/*.png (the study's panels, the rooms' backgrounds, the items, the recipe's
# ingredients, the rewards), padded to powers of two like draw-textures.sh;
# each picture's alpha is its click mask.
#
#   sh draw-hidden.sh <textures folder>
set -eu
out="$1/hidden"
mkdir -p "$out"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
. "$(dirname "$0")/scene-pictures.sh"

png hg_panel_hidden -size 100x80 xc:none -fill '#5a3a1e' -stroke '#d4af37' -strokewidth 3 -draw 'roundrectangle 2,2 97,77 10,10' -stroke none -fill '#3a2412' -draw 'rectangle 30,24 70,74' -fill '#e8d9a8' -pointsize 13 -gravity north -annotate +0+4 'Curios'
png hg_glow_100x80 -size 100x80 xc:none -fill none -stroke '#f0d060c0' -strokewidth 6 -draw 'roundrectangle 3,3 96,76 12,12'
png hg_panel_soup -size 100x80 xc:none -fill '#5a3a1e' -stroke '#d4af37' -strokewidth 3 -draw 'roundrectangle 2,2 97,77 10,10' -stroke none -fill '#3a2412' -draw 'rectangle 30,24 70,74' -fill '#e8d9a8' -pointsize 13 -gravity north -annotate +0+4 'Kitchen'
png hg_panel_invisible -size 100x80 xc:none -fill '#5a3a1e' -stroke '#d4af37' -strokewidth 3 -draw 'roundrectangle 2,2 97,77 10,10' -stroke none -fill '#3a2412' -draw 'rectangle 30,24 70,74' -fill '#e8d9a8' -pointsize 13 -gravity north -annotate +0+4 'Garden'
png hg_bg_hidden -size 1024x768 gradient:'#4a3b5c'-'#1e1828' -fill '#2c2238' -draw 'rectangle 0,620 1023,767' -fill '#6b5a7a' -draw 'rectangle 60,260 840,284' -fill '#e8d9a8' -pointsize 22 -gravity northwest -annotate +24+74 'Find the four curios'
png hg_back -size 100x80 xc:none -fill '#3a2412' -stroke '#d4af37' -strokewidth 3 -draw 'roundrectangle 2,2 97,77 10,10' -stroke none -fill '#e8d9a8' -pointsize 16 -gravity center -annotate +0+0 'Back'
png hg_skip -size 100x60 xc:none -fill '#7a2020' -stroke '#202020' -strokewidth 2 -draw 'roundrectangle 2,2 97,57 10,10' -stroke none -fill '#ffffff' -pointsize 14 -gravity center -annotate +0+0 'Skip'
png hg_hidden_cup -size 64x64 xc:none -fill '#c0c8d0' -draw 'rectangle 12,14 46,60' -fill none -stroke '#c0c8d0' -strokewidth 5 -draw 'circle 50,36 58,36'
png hg_hidden_feather -size 80x40 xc:none -fill '#f0f0e0' -draw 'ellipse 40,20 36,10 0,360' -stroke '#806040' -strokewidth 2 -draw 'line 4,36 76,6'
png hg_hidden_coin -size 48x48 xc:none -fill '#d4af37' -stroke '#8a6a10' -strokewidth 3 -draw 'circle 24,24 24,4'
png hg_hidden_candle -size 40x80 xc:none -fill '#f0e8c8' -draw 'rectangle 10,24 30,78' -fill '#ffb020' -draw 'ellipse 20,12 6,11 0,360'
png hg_prize -size 220x80 xc:none -fill '#2f6b2f' -stroke '#202020' -strokewidth 2 -draw 'roundrectangle 2,2 217,77 10,10' -stroke none -fill '#ffffff' -pointsize 14 -gravity center -annotate +0+0 'Well done!'
png hg_bg_soup -size 1024x768 gradient:'#6a5a40'-'#2a2418' -fill '#4a3a26' -draw 'rectangle 60,210 760,230' -fill '#303030' -stroke '#101010' -strokewidth 4 -draw 'roundrectangle 100,420 300,640 20,20' -fill '#8090a0' -draw 'roundrectangle 360,400 500,640 16,16' -fill '#d0d8e0' -draw 'roundrectangle 570,400 840,660 12,12' -fill '#6a5030' -draw 'rectangle 560,362 850,374' -stroke none -fill '#e8d9a8' -pointsize 22 -annotate +180+670 'pot' -annotate +395+670 'blender' -annotate +670+690 'fridge' -fill '#e8d9a8' -pointsize 22 -gravity northwest -annotate +24+74 'Cook the soup: click the ingredients in order'
png hg_soup_aloe -size 90x60 xc:none -fill '#3f8f3f' -stroke '#202020' -strokewidth 2 -draw 'roundrectangle 2,2 87,57 10,10' -stroke none -fill '#ffffff' -pointsize 14 -gravity center -annotate +0+0 'aloe'
png hg_soup_calendula -size 90x60 xc:none -fill '#e0a020' -stroke '#202020' -strokewidth 2 -draw 'roundrectangle 2,2 87,57 10,10' -stroke none -fill '#ffffff' -pointsize 14 -gravity center -annotate +0+0 'calendula'
png hg_soup_camomile -size 90x60 xc:none -fill '#f0f0d0' -stroke '#202020' -strokewidth 2 -draw 'roundrectangle 2,2 87,57 10,10' -stroke none -fill '#202020' -pointsize 14 -gravity center -annotate +0+0 'camomile'
png hg_soup_cucumber -size 90x60 xc:none -fill '#2f7f2f' -stroke '#202020' -strokewidth 2 -draw 'roundrectangle 2,2 87,57 10,10' -stroke none -fill '#ffffff' -pointsize 14 -gravity center -annotate +0+0 'cucumber'
png hg_soup_oil -size 90x60 xc:none -fill '#d0c040' -stroke '#202020' -strokewidth 2 -draw 'roundrectangle 2,2 87,57 10,10' -stroke none -fill '#202020' -pointsize 14 -gravity center -annotate +0+0 'oil'
png hg_soup_lid -size 90x60 xc:none -fill '#707070' -stroke '#202020' -strokewidth 2 -draw 'roundrectangle 2,2 87,57 10,10' -stroke none -fill '#ffffff' -pointsize 14 -gravity center -annotate +0+0 'lid'
png hg_soup_pot_calendula -size 90x60 xc:none -fill '#e0a020' -stroke '#202020' -strokewidth 2 -draw 'roundrectangle 2,2 87,57 10,10' -stroke none -fill '#ffffff' -pointsize 14 -gravity center -annotate +0+0 'calendula'
png hg_soup_pot_camomile -size 90x60 xc:none -fill '#f0f0d0' -stroke '#202020' -strokewidth 2 -draw 'roundrectangle 2,2 87,57 10,10' -stroke none -fill '#202020' -pointsize 14 -gravity center -annotate +0+0 'camomile'
png hg_soup_pot_green -size 90x60 xc:none -fill '#40a040' -stroke '#202020' -strokewidth 2 -draw 'roundrectangle 2,2 87,57 10,10' -stroke none -fill '#ffffff' -pointsize 14 -gravity center -annotate +0+0 'green+'
png hg_soup_blender_green -size 90x60 xc:none -fill '#60b060' -stroke '#202020' -strokewidth 2 -draw 'roundrectangle 2,2 87,57 10,10' -stroke none -fill '#ffffff' -pointsize 14 -gravity center -annotate +0+0 'green'
png hg_soup_blender_green_more -size 90x60 xc:none -fill '#208020' -stroke '#202020' -strokewidth 2 -draw 'roundrectangle 2,2 87,57 10,10' -stroke none -fill '#ffffff' -pointsize 14 -gravity center -annotate +0+0 'green+'
png hg_soup_ice_empty -size 90x60 xc:none -fill '#b0c8e0' -stroke '#202020' -strokewidth 2 -draw 'roundrectangle 2,2 87,57 10,10' -stroke none -fill '#202020' -pointsize 14 -gravity center -annotate +0+0 'empty tray'
png hg_soup_ice_liquid -size 90x60 xc:none -fill '#60a0e0' -stroke '#202020' -strokewidth 2 -draw 'roundrectangle 2,2 87,57 10,10' -stroke none -fill '#ffffff' -pointsize 14 -gravity center -annotate +0+0 'full tray'
png hg_soup_ice_w -size 90x60 xc:none -fill '#e0f0ff' -stroke '#202020' -strokewidth 2 -draw 'roundrectangle 2,2 87,57 10,10' -stroke none -fill '#202020' -pointsize 14 -gravity center -annotate +0+0 'tray of\nice'
png hg_soup_done -size 220x80 xc:none -fill '#2f6b2f' -stroke '#202020' -strokewidth 2 -draw 'roundrectangle 2,2 217,77 10,10' -stroke none -fill '#ffffff' -pointsize 14 -gravity center -annotate +0+0 'The soup is ready!'
# The lid on the pot, from the recipe's step of the lid on: the lid's grey over the pot's
# mouth, with its knob.
png hg_soup_pot_lid -size 220x44 xc:none -fill '#707070' -stroke '#101010' -strokewidth 3 \
    -draw 'roundrectangle 92,3 128,17 5,5' -draw 'roundrectangle 3,16 216,40 12,12'
png hg_bg_invisible -size 1024x768 gradient:'#2f5a34'-'#0f2412' -fill '#3a6a3a' -draw 'ellipse 300,600 260,90 0,360' -draw 'ellipse 700,520 180,80 0,360' -fill '#e8d9a8' -pointsize 22 -gravity northwest -annotate +24+74 'Three things lie hidden here: follow the sparks'
png hg_invisible_ring -size 48x48 xc:none -fill none -stroke '#e0c040' -strokewidth 6 -draw 'circle 24,24 24,8'
png hg_invisible_key -size 64x32 xc:none -fill '#c0c0c0' -draw 'circle 12,16 12,4' -draw 'rectangle 20,13 60,19' -draw 'rectangle 50,19 54,27'
png hg_invisible_gem -size 48x48 xc:none -fill '#40a0f0' -stroke '#103060' -strokewidth 2 -draw 'polygon 24,2 46,18 24,46 2,18'
png hg_invisible_done -size 220x80 xc:none -fill '#2f6b2f' -stroke '#202020' -strokewidth 2 -draw 'roundrectangle 2,2 217,77 10,10' -stroke none -fill '#ffffff' -pointsize 14 -gravity center -annotate +0+0 'All found!'

# The lists of the curio room and the garden: an entry per thing to find, and the entry
# ticked off that the room's script lays over it when the thing is found.
# list_entry <thing> [<width> <height> <point size>]
list_entry() {
    w=${2:-110}
    h=${3:-40}
    png "hg_list_$1" -size "${w}x$h" xc:none -fill '#241c30' -stroke '#d4af37' -strokewidth 2 \
        -draw "roundrectangle 1,1 $((w - 2)),$((h - 2)) 8,8" -stroke none -fill '#e8d9a8' -pointsize "${4:-16}" \
        -gravity center -annotate +0+0 "$1"
    png "hg_list_$1_found" -size "${w}x$h" xc:none -fill '#2f5a2f' -stroke '#d4af37' -strokewidth 2 \
        -draw "roundrectangle 1,1 $((w - 2)),$((h - 2)) 8,8" -fill none -stroke '#f0f0a0' -strokewidth 3 \
        -draw "polyline 10,$((h / 2)) 16,$((h / 2 + 8)) 28,$((h / 2 - 9))" -stroke none -fill '#c8e8c0' \
        -pointsize "${4:-16}" -gravity center -annotate +10+0 "$1"
}
for thing in cup feather coin candle; do
    list_entry "$thing"
done
# The garden's game puts the parts bar away while it runs: the garden has a bar of its own in
# that place (320 by 60 at (8, 4)), night blue with a gold rim like the parts bar, which holds
# its list of things to find.
for thing in ring key gem; do
    list_entry "$thing" 96 36 15
done
png hg_garden_bar -size 320x60 xc:none -fill '#101830d8' -stroke '#c9a24a' -strokewidth 2 \
    -draw 'roundrectangle 2,2 317,57 11,11'
