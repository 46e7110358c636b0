#!/usr/bin/env bash
# Draws the README's pictures into docs/ from the shipped example sheet: the sheet enlarged so that
# its frames and pixels show, and its converted sprites as a C64 shows them (each in its packing,
# in the colours the SpritePad file gets). Needs ImageMagick's convert.
#
#   tools/draw-pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/pictures
scale=4
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMEVROLXX_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target mevrolxx mevrolxx_spdview >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/mevrolxx" -s examples/demo.bmp -d "$work/demo.asm" -f "$work/demo.spd" >/dev/null
"$build/mevrolxx_spdview" "$work/demo.spd" "$work/sprites.ppm" "$scale"

# Point sampling keeps every pixel a sharp square; no date chunks, so a redraw changes nothing.
png=(-strip -define png:exclude-chunks=date,time)
mkdir -p docs
convert examples/demo.bmp -sample "$((scale * 100))%" "${png[@]}" docs/demo-sheet.png
convert "$work/sprites.ppm" "${png[@]}" docs/demo-sprites.png
echo "drew docs/demo-sheet.png and docs/demo-sprites.png"
