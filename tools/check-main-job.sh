#!/usr/bin/env bash
# The README's main job on a machine that has only cmake, g++, make and zlib: the release preset is
# configured afresh as if GoogleTest were not installed, built, and run on the example sheet,
# and on the same sheet saved as PNG; the outputs must equal the golden ones.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/demo-check.sh

cmake --preset release --fresh -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
cmake --build --preset release -j"${MEVROLXX_JOBS:-$(nproc)}"
check_demo examples/demo.bmp 64 "$PWD/build/release/mevrolxx"
check_demo tests/fixtures/demo-gimp.png 64 "$PWD/build/release/mevrolxx"

# The tool alone: none of the developers' programs.
if [[ -e build/release/mevrolxx_sheetgen || -e build/release/tests ]]; then
    echo "check-main-job.sh: the release preset built more than the tool" >&2
    exit 1
fi
echo "main job: release preset without GoogleTest built and converted the example sheet"
