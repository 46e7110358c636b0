#!/usr/bin/env bash
# Builds the libFuzzer target (preset "fuzz", clang) and runs it for SECONDS seconds (default 120)
# from the seed corpus. Fails on any finding: a crash, a sanitizer report, a leak, a broken
# property, a timeout or running out of memory. Findings are kept in build/fuzz/findings/.
#
#   fuzz/run-fuzzer.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."

seconds="${1:-120}"
build=build/fuzz

cmake --preset fuzz
cmake --build "$build" -j"$(nproc)" --target mevrolxx_fuzz mevrolxx_fuzz_seeds

rm -rf "$build/seeds" "$build/corpus" "$build/findings"
mkdir -p "$build/corpus" "$build/findings"
"$build/fuzz/mevrolxx_fuzz_seeds" "$build/seeds"
find fuzz/regressions -type f ! -name README -exec cp {} "$build/seeds/" \;

# New inputs go to corpus/; the seeds stay as they are. Leak detection stays on (the default).
status=0
"$build/fuzz/mevrolxx_fuzz" \
    -max_total_time="$seconds" \
    -max_len=8192 \
    -timeout=10 \
    -rss_limit_mb=2048 \
    -dict=fuzz/bmp.dict \
    -artifact_prefix="$build/findings/" \
    -print_final_stats=1 \
    "$build/corpus" "$build/seeds" || status=$?

if [ "$status" -ne 0 ] || [ -n "$(ls -A "$build/findings")" ]; then
    echo "fuzzer finding (status $status); inputs in $build/findings:" >&2
    ls -l "$build/findings" >&2
    exit 1
fi
echo "fuzzer: no finding in $seconds seconds"
