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
png hall_background -size 1024x768 gradient:'#6b5a44'-'#2e2418' -fill '#3b2f22' -draw 'rectangle 0,600 1023,767' \
    -fill '#8a7458' -draw 'rectangle 40,80 300,380'
png study_background -size 1024x768 gradient:'#3e4f3a'-'#1c2419' -fill '#5b4632' -draw 'rectangle 150,520 900,600'
png hall_door -size 120x240 xc:'#5a3a1e' -fill '#7a522c' -draw 'rectangle 10,10 109,229' -fill '#d4af37' \
    -draw 'circle 95,125 101,125'
png hall_drawer -size 160x60 xc:'#6e4b2a' -fill '#8c6238' -draw 'rectangle 6,6 153,53' -fill '#d4af37' \
    -draw 'rectangle 70,26 90,34'
png hall_closeup -size 600x400 xc:'#4a3522' -fill '#d8c8a0' -draw 'rectangle 40,40 559,359' -fill '#2a1d12' \
    -pointsize 28 -annotate +70+90 'The desk'
# A key: a ring on the left and a bit on the right, transparent around them.
png hall_key -size 64x32 xc:none -fill '#d4af37' -draw 'circle 12,16 12,4' -draw 'rectangle 20,13 60,19' \
    -draw 'rectangle 50,19 54,27' -draw 'rectangle 58,19 61,25' -fill none -stroke none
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
# The moon amulet, whole, and its three parts: 16-pixel strips of it from the left; the
# parts' pictograms in the parts bar are their dark outlines.
png amulet -size 48x48 xc:none -fill '#c9d6e8' -stroke '#6a7fa0' -strokewidth 3 -draw 'circle 24,24 24,3' \
    -stroke none -fill '#f2e6a0' -draw 'circle 30,20 30,8' -fill '#c9d6e8' -draw 'circle 24,18 24,8'
for i in 1 2 3; do
    left=$(((i - 1) * 16))
    png "amulet_$i" -size 48x48 xc:none -fill '#c9d6e8' -stroke '#6a7fa0' -strokewidth 3 -draw 'circle 24,24 24,3' \
        -stroke none -fill '#f2e6a0' -draw 'circle 30,20 30,8' -fill '#c9d6e8' -draw 'circle 24,18 24,8' \
        -crop "16x48+$left+0" +repage
    png "amulet_${i}_picto" -size 48x48 xc:none -fill '#3a3226' -stroke '#6a5a40' -strokewidth 3 \
        -draw 'circle 24,24 24,3' -crop "16x48+$left+0" +repage
done
