# Shared by the atlas scripts that draw buttons (sourced after they set "tmp", "font" and
# "pointsize"): `button_looks <label>...` draws each button's four looks (normal, pressed,
# mouse over, disabled) as 240 x 56 pictures and appends their places to "args": button i
# fills the 256 x 256 cell at ((i mod 4) * 256, (i div 4) * 256), look k lies at
# (8, 4 + 64 k) in it.

# look <file> <fill> <border> <text colour> <text> <dy>: one 240 x 56 button picture.
look() {
    convert -size 240x56 xc:none -fill "$2" -stroke "$3" -strokewidth 3 \
        -draw 'roundrectangle 2,2 237,53 14,14' -stroke none -fill "$4" -font "$font" -pointsize "$pointsize" \
        -gravity center -annotate "+0+$6" "$5" PNG32:"$1"
}

button_looks() {
    i=0
    for label in "$@"; do
        x=$(( (i % 4) * 256 + 8 ))
        y=$(( (i / 4) * 256 + 4 ))
        look "$tmp/b${i}_0.png" '#3b2450e0' '#c9a24a' '#f1e4c0' "$label" 0
        look "$tmp/b${i}_1.png" '#22142ef0' '#e07a2a' '#d8c8a0' "$label" 2
        look "$tmp/b${i}_2.png" '#6a4585f0' '#ffd86a' '#ffffff' "$label" 0
        look "$tmp/b${i}_3.png" '#4a4a4ac0' '#7a7a7a' '#9a9a9a' "$label" 0
        for k in 0 1 2 3; do
            args="$args $tmp/b${i}_$k.png -geometry +$x+$((y + 64 * k)) -composite"
        done
        i=$((i + 1))
    done
}
