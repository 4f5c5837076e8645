#!/bin/sh
# Draws the demo's talking character and encodes it as a Theora video with an alpha stream.
#
#   sh tools/make-talker-video.sh <ogvalpha> <output.ogv> [talk|idle]
#
# 50 frames of 256 x 256 at 25 frames a second: a robed figure whose lantern flickers;
# everything outside the figure is transparent. Talking (the default), its mouth opens and
# closes; idle, the mouth stays shut and the eyes blink once. Frames are drawn
# by ImageMagick, encoded by ffmpeg (bit-exact, so the output depends only on the tools'
# versions) and given their alpha masks by our own ogvalpha.
set -eu
ogvalpha=$1
output=$2
mode=${3:-talk}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

frames=50
i=1
while [ "$i" -le "$frames" ]; do
    n=$(printf '%04d' "$i")
    # Mouth height 2..12 pixels, lantern glow radius 14..20, both from the frame number.
    mouth=$(( 2 + (i * 7) % 11 ))
    glow=$(( 14 + (i * 5) % 7 ))
    eyes=6
    if [ "$mode" = idle ]; then
        mouth=2
        # Shut for frames 30 to 33.
        if [ "$i" -ge 30 ] && [ "$i" -le 33 ]; then eyes=1; fi
    fi
    shape="ellipse 128,190 62,70 0,360 circle 128,84 128,40 circle 196,150 196,$((150 + glow))"
    /usr/bin/convert -size 256x256 xc:'#203040' \
        -fill '#5b3f8c' -draw "ellipse 128,190 62,70 0,360" \
        -fill '#e8c8a0' -draw "circle 128,84 128,40" \
        -fill '#2a1a10' -draw "ellipse 112,76 5,$eyes 0,360 ellipse 144,76 5,$eyes 0,360" \
        -fill '#802020' -draw "ellipse 128,106 14,$mouth 0,360" \
        -fill '#ffd860' -draw "circle 196,150 196,$((150 + glow))" \
        -depth 8 -strip "PNG24:$work/frame_$n.png"
    /usr/bin/convert -size 256x256 xc:black -fill white -draw "$shape" \
        -blur 0x1 -type Grayscale -depth 8 -strip \
        -define png:color-type=0 -define png:bit-depth=8 "$work/alpha_$n.png"
    i=$((i + 1))
done

ffmpeg -nostdin -loglevel error -y -framerate 25 -i "$work/frame_%04d.png" \
    -c:v libtheora -q:v 8 -g 25 -pix_fmt yuv420p \
    -fflags +bitexact -flags:v +bitexact -map_metadata -1 "$work/plain.ogv"
"$ogvalpha" "$work/plain.ogv" "$work/alpha_%04d.png" "$output"
