#!/usr/bin/env bash
# The README's main job on a machine that has only cmake, g++, make and zlib, configured afresh as
# if GoogleTest were not installed, in four ways:
#   - the release preset (build/release): linked statically;
#   - the plain form without presets (build/release-plain): the same, for an older CMake;
#   - the plain form with MEVROLXX_STATIC=OFF (build/release-dynamic): linked dynamically;
#   - the plain form where the static link check fails (build/release-fallback): zlib is given as
#     its shared library, which no -static link takes, so the tool is linked dynamically and
#     configure says so.
# Each builds the tool alone and converts the example sheet, and the same sheet saved as PNG; the
# outputs must equal the golden ones.
set -euo pipefail
cd "$(dirname "$0")/.."
source tools/demo-check.sh

jobs=${MEVROLXX_JOBS:-$(nproc)}

fail() {
    echo "check-main-job.sh: $*" >&2
    exit 1
}

# check_build FOLDER static|dynamic: the tool converts both sheets, is linked as said, and is all
# that was built.
check_build() {
    local tool=$PWD/$1/mevrolxx
    check_demo examples/demo.bmp 64 "$tool"
    check_demo tests/fixtures/demo-gimp.png 64 "$tool"
    local needed
    needed=$(readelf -d "$tool" | grep -c NEEDED || true)
    if [[ $2 == static ]] && ((needed > 0)); then fail "$tool is not linked statically"; fi
    if [[ $2 == dynamic ]] && ((needed == 0)); then fail "$tool is not linked dynamically"; fi
    if [[ -e $1/mevrolxx_sheetgen || -e $1/tests ]]; then
        fail "$1 holds more than the tool"
    fi
}

# plain FOLDER [CMAKE ARGUMENTS...]: the plain form, configured afresh and built.
plain() {
    local folder=$1
    shift
    cmake -S . -B "$folder" --fresh -DCMAKE_BUILD_TYPE=Release -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
        "$@" | tee "$folder.configure.log"
    cmake --build "$folder" -j"$jobs"
}

cmake --preset release --fresh -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON
cmake --build --preset release -j"$jobs"
check_build build/release static

mkdir -p build
plain build/release-plain
check_build build/release-plain static

plain build/release-dynamic -DMEVROLXX_STATIC=OFF
check_build build/release-dynamic dynamic

shared_zlib=$(g++ -print-file-name=libz.so)
[[ -f $shared_zlib ]] || fail "no libz.so found to make the static link check fail"
plain build/release-fallback -DMEVROLXX_ZLIB_STATIC="$shared_zlib"
grep -q -x -- '-- mevrolxx is linked dynamically: .*' build/release-fallback.configure.log ||
    fail "configure did not say that the static link check failed"
check_build build/release-fallback dynamic

echo "main job: the release preset and the plain form without GoogleTest built the tool alone," \
    "static, dynamic when told and when a static link fails, and converted the example sheet"
