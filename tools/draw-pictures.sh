#!/usr/bin/env bash
# Draws the README's pictures into docs/ from the shipped example sheet: the sheet enlarged so that
# its frames and pixels show, its converted sprites as a C64 shows them (each in its packing,
# in the colours the SpritePad file gets) and its preview ("-preview"); then the previews of
# docs/check-sheet.txt as it is and with a stray colour; then the colour example enlarged and its
# sprites; then the layouts (docs/objects-sheet.txt, docs/overlay-sheet.txt) and their previews.
# Needs ImageMagick's convert.
#
#   tools/draw-pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."

build=build/pictures
scale=4
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMEVROLXX_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target mevrolxx mevrolxx_spdview mevrolxx_sheetgen >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$build/mevrolxx" -s examples/demo.bmp -d "$work/demo.asm" -f "$work/demo.spd" \
    -preview "$work/demo-preview.png" >/dev/null
"$build/mevrolxx_spdview" "$work/demo.spd" "$work/sprites.ppm" "$scale"

# Point sampling keeps every pixel a sharp square; no date chunks, so a redraw changes nothing.
png=(-strip -define png:exclude-chunks=date,time)
mkdir -p docs
convert examples/demo.bmp -sample "$((scale * 100))%" "${png[@]}" docs/demo-sheet.png
convert "$work/sprites.ppm" "${png[@]}" docs/demo-sprites.png
# The preview is twice the sheet's size already.
preview_scale=$((scale * 50))%
convert "$work/demo-preview.png" -sample "$preview_scale" "${png[@]}" docs/demo-preview.png

# The check sheet, and the same with colour index 4 in sprite 1, whose run stops there.
"$build/mevrolxx_sheetgen" docs/check-sheet.txt "$work/check.bmp"
{ cat docs/check-sheet.txt && echo "pixel 36 12 4"; } >"$work/check-illegal.txt"
"$build/mevrolxx_sheetgen" "$work/check-illegal.txt" "$work/check-illegal.bmp"
for sheet in check check-illegal; do
    # The sheet with the stray colour ends its run with status 1, as it should.
    "$build/mevrolxx" -s "$work/$sheet.bmp" -d "$work/$sheet.asm" \
        -preview "$work/$sheet-preview.png" >/dev/null || [ "$sheet" = check-illegal ]
    convert "$work/$sheet-preview.png" -sample "$preview_scale" "${png[@]}" \
        "docs/$sheet-preview.png"
done
# The sheet in C64 colours and its sprites as the SpritePad file has them, each its own colour.
"$build/mevrolxx" -s examples/colours.png -colours -d "$work/colours.asm" \
    -f "$work/colours.spd" >/dev/null
"$build/mevrolxx_spdview" "$work/colours.spd" "$work/colours-sprites.ppm" "$scale"
convert examples/colours.png -sample "$((scale * 100))%" "${png[@]}" docs/colours-sheet.png
convert "$work/colours-sprites.ppm" "${png[@]}" docs/colours-sprites.png
# The layouts: object frames beside an ordinary frame, and an overlay pair in C64 colours; each
# sheet enlarged and its preview.
"$build/mevrolxx_sheetgen" docs/objects-sheet.txt "$work/objects.bmp"
"$build/mevrolxx" -s "$work/objects.bmp" -d "$work/objects.asm" \
    -preview "$work/objects-preview.png" >/dev/null
"$build/mevrolxx_sheetgen" docs/overlay-sheet.txt "$work/overlay.bmp"
"$build/mevrolxx" -s "$work/overlay.bmp" -colours -overlays -mc1 14 -mc2 1 \
    -d "$work/overlay.asm" -preview "$work/overlay-preview.png" >/dev/null
for sheet in objects overlay; do
    convert "$work/$sheet.bmp" -sample "$((scale * 100))%" "${png[@]}" "docs/$sheet-sheet.png"
    convert "$work/$sheet-preview.png" -sample "$preview_scale" "${png[@]}" \
        "docs/$sheet-preview.png"
done
echo "drew docs/demo-sheet.png, docs/demo-sprites.png, docs/demo-preview.png," \
    "docs/check-preview.png, docs/check-illegal-preview.png, docs/colours-sheet.png," \
    "docs/colours-sprites.png, docs/objects-sheet.png, docs/objects-preview.png," \
    "docs/overlay-sheet.png and docs/overlay-preview.png"
