#!/usr/bin/env bash
# Paired benchmark: decides whether a change to the tool pays, where single runs of bench/run.sh
# vary by more than the effect. Draws the workload's sheet as bench/run.sh does, runs the two
# binaries on it alternately (before, after, before, after, ...; sync before each run), and prints
# the median wall time of each, the median of the per-pair ratios after / before, and in how many
# pairs after was slower. Then the instructions each binary executes in one run (callgrind; perf
# when it can count them here), for effects smaller than the timing noise. Both binaries must
# write the same bytes: the script checks their outputs of the first pair.
#
#   bench/pairs.sh BEFORE_BINARY AFTER_BINARY [WORKLOAD] [PAIRS]
#       WORKLOAD is one of bench/run.sh's (default W1), PAIRS defaults to 30
#   COUNT=0 bench/pairs.sh ...    the timings only, without the instruction counts
#
# Each binary is run as in bench/run.sh: -s <sheet> -d out.asm -b out.bin and the workload's extra
# options, standard output to a file. Build each variant as bench/run.sh does (Release,
# MEVROLXX_STATIC=ON), each in its own build directory. For W1p the two previews may differ in
# their bytes but not in what they show: the script compares their pixels and prints both sizes.
set -euo pipefail

if [ $# -lt 2 ] || [ $# -gt 4 ]; then
    echo "usage: bench/pairs.sh BEFORE_BINARY AFTER_BINARY [WORKLOAD] [PAIRS]" >&2
    exit 2
fi
before=$(realpath "$1")
after=$(realpath "$2")
name=${3:-W1}
pairs=${4:-30}
cd "$(dirname "$0")/.."

build=build/bench
data=build/bench-data
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMEVROLXX_STATIC=ON -DMEVROLXX_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target mevrolxx_benchgen mevrolxx_benchrun >/dev/null
gen=$build/bench/mevrolxx_benchgen
measure=$build/bench/mevrolxx_benchrun
mkdir -p "$data"

extra=()
case $name in
    W1/2) picture=$data/half.bmp && "$gen" dense 4096 2048 "$picture" >/dev/null ;;
    W1) picture=$data/w1.bmp && "$gen" dense 4096 4096 "$picture" >/dev/null ;;
    W1x2) picture=$data/double.bmp && "$gen" dense 4096 8192 "$picture" >/dev/null ;;
    W2) picture=$data/w2.bmp && "$gen" sparse 16384 16384 48 "$picture" >/dev/null ;;
    W3) picture=$data/w1.bmp && "$gen" dense 4096 4096 "$picture" >/dev/null && extra=(-v) ;;
    W1f) picture=$data/w1.bmp && "$gen" dense 4096 4096 "$picture" >/dev/null &&
        extra=(-f "$data/pairs.spd") ;;
    W1png) picture=$data/w1.png && "$gen" dense 4096 4096 "$picture" >/dev/null ;;
    W1rgb) picture=$data/w1rgb.png && "$gen" colours 4096 4096 "$picture" >/dev/null ;;
    W1p) picture=$data/w1.bmp && "$gen" dense 4096 4096 "$picture" >/dev/null &&
        extra=(-preview "$data/pairs-preview.png") ;;
    *) echo "unknown workload $name" >&2 && exit 2 ;;
esac

out=$data/pairs
arguments=(-s "$picture" -d "$out.asm" -b "$out.bin" "${extra[@]}")
outputs() {
    local f
    for f in "$out.asm" "$out.bin" "$out.console" "$out.spd"; do
        [ -f "$f" ] && sha256sum <"$f"
    done
    [ -f "$out-preview.png" ] && "$measure" ppm "$out-preview.png" | sha256sum
    return 0
}

# One run of each to warm the page cache and compare what they write.
rm -f "$out.spd" "$out-preview.png"
"$measure" tool "$out.console" "$before" "${arguments[@]}" >/dev/null
sums_before=$(outputs)
size_before=$([ -f "$out-preview.png" ] && stat -c %s "$out-preview.png" || echo 0)
rm -f "$out.spd" "$out-preview.png"
"$measure" tool "$out.console" "$after" "${arguments[@]}" >/dev/null
if [ "$sums_before" != "$(outputs)" ]; then
    echo "the two binaries write different outputs for $name" >&2
    exit 1
fi
size_after=$([ -f "$out-preview.png" ] && stat -c %s "$out-preview.png" || echo 0)

times_before=() times_after=() ratios=() slower=0
for ((i = 0; i < pairs; i++)); do
    sync
    read -r b _ < <("$measure" tool "$out.console" "$before" "${arguments[@]}")
    sync
    read -r a _ < <("$measure" tool "$out.console" "$after" "${arguments[@]}")
    times_before+=("$b")
    times_after+=("$a")
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.6f", a / b }')")
    awk -v a="$a" -v b="$b" 'BEGIN { exit !(a > b) }' && slower=$((slower + 1))
done

median() {
    sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
mb=$(printf '%s\n' "${times_before[@]}" | median)
ma=$(printf '%s\n' "${times_after[@]}" | median)
mr=$(printf '%s\n' "${ratios[@]}" | median)
echo "workload $name, $pairs pairs (before, after, ...), sync before each run"
awk -v b="$mb" -v a="$ma" -v r="$mr" -v s="$slower" -v n="$pairs" 'BEGIN {
    printf "median before  %9.2f ms\nmedian after   %9.2f ms\n", b * 1000, a * 1000
    printf "median ratio after / before  %.4f (%+.2f %%)\n", r, (r - 1) * 100
    printf "pairs where after was slower  %d of %d\n", s, n }'
if [ "$size_before" != 0 ]; then
    awk -v b="$size_before" -v a="$size_after" 'BEGIN {
        printf "preview bytes before %d, after %d (%.2f x), the same pixels\n", b, a, a / b }'
fi

[ "${COUNT:-1}" = 0 ] && exit 0
# Instructions of one run each: perf where the machine lets it count them, else callgrind.
count() {
    if perf stat -x, -e instructions:u true 2>&1 | grep -q '^[0-9]'; then
        perf stat -x, -e instructions:u "$@" 2>&1 >"$out.console" </dev/null | awk -F, '/instructions/ { print $1 }'
    else
        valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >"$out.console" </dev/null |
            awk '/Collected :/ { print $NF }'
    fi
}
ib=$(count "$before" "${arguments[@]}")
ia=$(count "$after" "${arguments[@]}")
awk -v b="$ib" -v a="$ia" 'BEGIN {
    printf "instructions before  %d\ninstructions after   %d\nratio after / before  %.4f (%+.2f %%)\n",
        b, a, a / b, (a / b - 1) * 100 }'
