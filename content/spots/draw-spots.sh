#!/bin/sh
# Draws the pictures of the demo's switch and zoom spots with ImageMagick into
# <folder>/spots/*.jpg (8-bit RGBA PNG bytes) with their alpha beside them as
# <folder>/spots/*.png, padded to power-of-two sizes like the scene's pictures. A spot's
# picture is shown, pulsing, only while the mouse is over it: a glowing outline, clear
# inside, so the scene under it stays visible.
#
#   sh draw-spots.sh <textures folder>
set -eu
out="$1/spots"
mkdir -p "$out"
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
. "$(dirname "$0")/../scene/scene-pictures.sh"

# The desk's zoom spot: a golden frame around the desk, 300 by 200.
png hall_desk_zoom -size 300x200 xc:none -fill none -stroke '#f0d060c0' -strokewidth 8 \
    -draw 'roundrectangle 4,4 295,195 18,18' -stroke '#fff4c080' -strokewidth 2 -draw 'roundrectangle 12,12 287,187 12,12'
# The study's way back to the hall: a pale arch, 120 by 240.
png study_to_hall -size 120x240 xc:none -fill '#e8f0ff40' -stroke '#d0e0ffc0' -strokewidth 6 \
    -draw 'path "M 6,236 L 6,60 A 54,54 0 0 1 114,60 L 114,236 Z"'
# The hall's open door, the way to the study: a warm glow around the doorway, 120 by 240.
png hall_to_study -size 120x240 xc:none -fill '#fff0c030' -stroke '#f0d890c0' -strokewidth 6 \
    -draw 'rectangle 4,4 115,235'
