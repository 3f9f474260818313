#!/usr/bin/env bash
# Draws the page's two images with ImageMagick: a paper texture (JPEG) for the background and a
# fern frond on a transparent ground (PNG) for the overlay. Both are kept small, since every
# request crosses the web view's pipe. Run it again after changing it and commit the results.
set -euo pipefail
cd "$(dirname "$0")"

convert -seed 7 -size 320x200 plasma:wheat-ivory -blur 0x2 \
        -attenuate 0.2 +noise Gaussian -modulate 104,35 -strip -quality 70 paper1.jpg

# A frond: a curved stem with paired leaflets that shrink towards the tip.
leaflets=""
for i in $(seq 0 17); do
  y=$((220 - i * 11))
  x=$((70 + (i * i) / 30))
  length=$((34 - i * 3 / 2))
  width=$((length / 3 + 2))
  leaflets+=" ellipse $((x - length / 2)),$((y + 3)) $((length / 2)),$width 0,360"
  leaflets+=" ellipse $((x + length / 2)),$((y + 3)) $((length / 2)),$width 0,360"
done
convert -size 140x236 xc:none \
        -fill 'rgba(70,100,55,0.55)' -stroke 'rgba(50,75,40,0.7)' -strokewidth 1 \
        -draw "$leaflets" \
        -fill none -stroke 'rgba(60,80,45,0.8)' -strokewidth 2 \
        -draw "path 'M 70,234 Q 72,120 81,20'" \
        -depth 8 -strip "fern_naturalistsmisc1Geor_0089.png"
