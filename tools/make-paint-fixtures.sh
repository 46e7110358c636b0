#!/usr/bin/env bash
# Saves the example sheet as indexed PNG the way paint programs do, for the reader's tests:
#   tests/fixtures/demo-gimp.png    examples/demo.bmp, the twin, opened and saved by GIMP in batch mode
#                                   (file-png-save-defaults)
#   tests/fixtures/demo-pillow.png  the twin opened and saved by Pillow (python3-pil) with the
#                                   defaults of Image.save
# Each PNG must give the outputs of its twin. Needs gimp and python3-pil; the results are
# committed, so the tests and CI need neither.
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
