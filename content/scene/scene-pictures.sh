# Shared by the scene's drawing scripts (sourced after they set "out", the folder they draw
# into, and "font"): `png` writes one picture the way the game reads it.
#
# The game pads textures to powers of two (the picture in the top-left corner) and cuts
# click masks by the model's texture rectangle from the picture's own size. So every
# picture is padded to a power-of-two size with transparent margins, and its model maps
# the drawn part (uv = drawn size / padded size, in models/<name>.txt): drawing and masks
# then agree. The output carries no time stamps, so it depends only on the scripts and the
# ImageMagick version.
stamp='+set date:create +set date:modify -define png:exclude-chunks=date,time'

pow2() {
    n=1
    while [ "$n" -lt "$1" ]; do n=$((n * 2)); done
    echo "$n"
}

# png <name> <drawing arguments...>: writes the picture as "$out/<name>.jpg" (8-bit RGBA PNG
# bytes: textures are decoded by content) and its alpha as the 8-bit grey mask
# "$out/<name>.png" beside it, from which the texture loader takes the texture's alpha and
# the click masks their shape.
png() {
    name=$1
    shift
    # shellcheck disable=SC2086
    convert -font "$font" "$@" $stamp PNG32:"$out/$name.png"
    size=$(identify -format '%w %h' "$out/$name.png")
    w=${size% *}
    h=${size#* }
    # shellcheck disable=SC2086
    convert "$out/$name.png" -background none -gravity NorthWest -extent "$(pow2 "$w")x$(pow2 "$h")" \
        $stamp PNG32:"$out/$name.png"
    mv "$out/$name.png" "$out/$name.jpg"
    # shellcheck disable=SC2086
    convert "$out/$name.jpg" -alpha extract -type Grayscale -depth 8 -define png:color-type=0 \
        -define png:bit-depth=8 $stamp PNG:"$out/$name.png"
}
