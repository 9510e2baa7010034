#!/bin/sh
# Renders the hicolor PNGs from the drawings; run it after changing an SVG and commit the PNGs.
# The small drawing serves the sizes where the full one would blur.
set -eu
cd "$(dirname "$0")"
for size in 16 22 24 32 48 64 128 256; do
    src=kvr.svg
    [ "$size" -le 24 ] && src=kvr-small.svg
    mkdir -p "hicolor/${size}x${size}"
    rsvg-convert -w "$size" -h "$size" "$src" -o "hicolor/${size}x${size}/kvr.png"
done
