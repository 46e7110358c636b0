#!/usr/bin/env bash
# Saves the example sheet as indexed PNG the way paint programs do, for the reader's tests:
#   tests/fixtures/demo-gimp.png    examples/demo.bmp, the twin, opened and saved by GIMP in batch mode
#                                   (file-png-save-defaults)
#   tests/fixtures/demo-pillow.png  the twin opened and saved by Pillow (python3-pil) with the
#                                   defaults of Image.save
# Each PNG must give the outputs of its twin. Then the colour example as paint programs save a
# sheet in colours (below). Needs gimp, python3-pil and imagemagick; the results are committed,
# so the tests and CI need none of them.
#
#   tools/make-paint-fixtures.sh
#
# The twin must have colours: both programs open a BMP whose palette is a grey ramp as a
# greyscale picture, and GIMP's conversion back to indexed merges near greys, so the indices
# would change. The example sheet's palette has C64 colours in entries 0 to 3 and magenta in 255.
set -euo pipefail
cd "$(dirname "$0")/.."

out=tests/fixtures
twin=examples/demo.bmp
mkdir -p "$out"

gimp -i -n -d -f -b "
(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"$twin\" \"$twin\"))))
  (file-png-save-defaults RUN-NONINTERACTIVE image (car (gimp-image-get-active-layer image))
                          \"$out/demo-gimp.png\" \"$out/demo-gimp.png\")
  (gimp-image-delete image))" -b "(gimp-quit 0)"

/usr/bin/python3 - "$twin" "$out/demo-pillow.png" <<'PY'
import sys
from PIL import Image

Image.open(sys.argv[1]).save(sys.argv[2])
PY

# The indices must be those of the twin, or the fixtures test nothing.
/usr/bin/python3 - "$twin" "$out/demo-gimp.png" "$out/demo-pillow.png" <<'PY'
import sys
from PIL import Image

twin = Image.open(sys.argv[1])
for name in sys.argv[2:]:
    picture = Image.open(name)
    if picture.mode != "P" or picture.tobytes() != twin.tobytes():
        sys.exit(f"{name}: not an indexed copy of the twin (mode {picture.mode})")
    print(f"{name}: indexed, the twin's indices")
PY

# The colour example (examples/colours.png, an indexed sheet in C64 colours with magenta frames)
# as paint programs save a sheet in colours, for the tests of "-colours":
#   colours-pillow-rgb.png      Pillow: converted to RGB
#   colours-pillow-rgba.png     Pillow: RGBA, the background (blue, #352879) made transparent
#   colours-gimp-rgb.png        GIMP: Image > Mode > RGB, exported with the defaults
#   colours-gimp-indexed.png    GIMP: the indexed sheet exported with the defaults
#   colours-magick-indexed.png  ImageMagick: convert as it is, a palette of the used colours only
#                               (4 bits per pixel for this sheet)
#   colours-magick-rgb.png      ImageMagick: convert to PNG24
# Each must give the example's outputs (the transparent one with "-bg 6"). ImageMagick is
# /usr/bin/convert, Debian's imagemagick package.
colours=examples/colours.png

gimp -i -n -d -f -b "
(let* ((image (car (gimp-file-load RUN-NONINTERACTIVE \"$colours\" \"$colours\"))))
  (file-png-save-defaults RUN-NONINTERACTIVE image (car (gimp-image-get-active-layer image))
                          \"$out/colours-gimp-indexed.png\" \"$out/colours-gimp-indexed.png\")
  (gimp-image-convert-rgb image)
  (file-png-save-defaults RUN-NONINTERACTIVE image (car (gimp-image-get-active-layer image))
                          \"$out/colours-gimp-rgb.png\" \"$out/colours-gimp-rgb.png\")
  (gimp-image-delete image))" -b "(gimp-quit 0)"

/usr/bin/python3 - "$colours" "$out" <<'PY'
import sys
from PIL import Image

sheet = Image.open(sys.argv[1])
sheet.convert("RGB").save(sys.argv[2] + "/colours-pillow-rgb.png")
rgba = sheet.convert("RGBA")
rgba.putdata([(0, 0, 0, 0) if p[:3] == (0x35, 0x28, 0x79) else p for p in rgba.getdata()])
rgba.save(sys.argv[2] + "/colours-pillow-rgba.png")
PY

/usr/bin/convert "$colours" -strip "$out/colours-magick-indexed.png"
/usr/bin/convert "$colours" -strip "PNG24:$out/colours-magick-rgb.png"

# Each must hold the example's colours pixel for pixel, in the kind of PNG its name says.
/usr/bin/python3 - "$colours" "$out" <<'PY'
import sys
from PIL import Image

sheet = list(Image.open(sys.argv[1]).convert("RGBA").getdata())
blue = (0x35, 0x28, 0x79, 255)
kinds = {"pillow-rgb": (2, 8), "pillow-rgba": (6, 8), "gimp-rgb": (2, 8),
         "gimp-indexed": (3, 8), "magick-indexed": (3, 4), "magick-rgb": (2, 8)}
for name, (colour_type, depth) in kinds.items():
    path = f"{sys.argv[2]}/colours-{name}.png"
    with open(path, "rb") as f:
        header = f.read(33)
    found = (header[25], header[24])
    if found != (colour_type, depth):
        sys.exit(f"{path}: colour type and depth {found}, not {(colour_type, depth)}")
    pixels = list(Image.open(path).convert("RGBA").getdata())
    expected = [(0, 0, 0, 0) if p == blue else p for p in sheet] if name == "pillow-rgba" else sheet
    if pixels != expected:
        sys.exit(f"{path}: not the example's colours")
    print(f"{path}: colour type {colour_type}, {depth} bits, the example's colours")
PY
