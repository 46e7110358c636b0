#!/usr/bin/env bash
# Benchmark: builds a Release binary, draws the benchmark sheets, and prints per workload the
# median wall time of 5 runs of the tool, the median of 5 runs of the I/O floor (reading the
# input once into /dev/null plus writing as many bytes as the tool wrote, in 64 KiB blocks),
# their ratio and the tool's peak resident memory, each beside its goal and whether the run met
# it. Then the checksums of W1's outputs, and for W1png its time over W1's in the same script run.
# Before the first timed figure every selected workload runs once untimed (tool and floor).
#
# Goals: the ratio to the floor at most 1.5 for W1/2, W1, W1x2, W3 and W1f, at most 2 for W2;
# W1p's tool time at most 3 times W1's of the same script run; W1png's time over W1's is shown
# without a goal. Peak memory at most the sheet's pixels + 16 MiB, for W1p W1's peak + 16 MiB.
#
#   bench/run.sh              everything
#   bench/run.sh W1 W3        only the named workloads
#
# Workloads, all with -d and -b, standard output to a file:
#   W1/2   dense 4096 x 2048, about 15,000 sprites in frames sharing their borders
#   W1     dense 4096 x 4096, about 30,000 sprites
#   W1x2   dense 4096 x 8192, about 60,000 sprites
#   W2     sparse 16384 x 16384 (256 MiB of pixels), 48 sprites
#   W3     W1 with -v
#   W1f    W1 with -f (the SpritePad file as well)
#   W1png  W1 saved as indexed PNG (each row with the filter paint programs would pick, zlib
#          level 6); needs W1 in the same run for its figure, and runs it first
#   W1p    W1 with -preview (the preview PNG as well); likewise needs W1, for its time over W1's
#          and its peak memory beside W1's (goal: at most 16 MiB more)
#   W1rgb  W1's frames as a sheet in C64 colours saved as RGB PNG (read as colours, each row with
#          the filter paint programs would pick); needs W1png for its time over W1png's and W1
#          for its peak memory beside W1's (goal: at most 16 MiB more)
# The first tenth of each sheet's sprites is hires, the rest multicolour.
set -euo pipefail
cd "$(dirname "$0")/.."

runs=5
build=build/bench
data=build/bench-data

cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DMEVROLXX_STATIC=ON -DMEVROLXX_TESTS=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target mevrolxx mevrolxx_benchgen mevrolxx_benchrun \
    >/dev/null
tool=$build/mevrolxx
gen=$build/bench/mevrolxx_benchgen
measure=$build/bench/mevrolxx_benchrun
mkdir -p "$data"

"$gen" dense 4096 2048 "$data/half.bmp" >/dev/null
"$gen" dense 4096 4096 "$data/w1.bmp" >/dev/null
"$gen" dense 4096 8192 "$data/double.bmp" >/dev/null
"$gen" sparse 16384 16384 48 "$data/w2.bmp" >/dev/null
"$gen" dense 4096 4096 "$data/w1.png" >/dev/null
"$gen" colours 4096 4096 "$data/w1rgb.png" >/dev/null

median() { sort -g | sed -n "$(((runs + 1) / 2))p"; }

# workload <name> <picture> <pixel bytes> <ratio goal> <extra option>...
# A ratio goal of "W1" means: the tool time over W1's, at most 3 times ("W1png": shown, no goal;
# "W1rgb": the time over W1png's, shown, no goal, and the memory goal W1's + 16 MiB).
workload() {
    local name=$1 picture=$2 pixels=$3 goal=$4
    shift 4
    local out=$data/$name
    local command=("$tool" -s "$picture" -d "$out.asm" -b "$out.bin" "$@")
    # One run to warm the page cache and learn the output size.
    rm -f "$out.spd" "$out-preview.png"
    "$measure" tool "$out.console" "${command[@]}" >/dev/null
    local bytes=0 file
    for file in "$out.asm" "$out.bin" "$out.console" "$out.spd" "$out-preview.png"; do
        [ -f "$file" ] && bytes=$((bytes + $(stat -c %s "$file")))
    done
    # The warm-up pass over the whole set: one untimed run of the tool and of the floor, so that
    # the first workload timed finds the caches, the page cache and the clock as the later ones do.
    if [ "$phase" = warm ]; then
        "$measure" floor "$picture" "$bytes" "$data/floor.out" >/dev/null
        return 0
    fi
    local tools=() floors=() rss=0
    # Every timed run starts after sync, with no writeback of the runs before it in flight:
    # otherwise one run's disk work lands in the next one's time.
    for ((i = 0; i < runs; i++)); do
        sync
        read -r seconds kib < <("$measure" tool "$out.console" "${command[@]}")
        tools+=("$seconds")
        ((kib > rss)) && rss=$kib
        sync
        floors+=("$("$measure" floor "$picture" "$bytes" "$data/floor.out")")
    done
    local t f
    t=$(printf '%s\n' "${tools[@]}" | median)
    f=$(printf '%s\n' "${floors[@]}" | median)
    tool_seconds[$name]=$t
    tool_rss[$name]=$rss
    awk -v n="$name" -v t="$t" -v f="$f" -v r="$rss" -v p="$pixels" -v b="$bytes" -v g="$goal" \
        -v w1t="${tool_seconds[w1]:-0}" -v w1r="${tool_rss[w1]:-0}" \
        -v pngt="${tool_seconds[w1png]:-0}" 'BEGIN {
        limit = p / 1024 + 16 * 1024
        over = "-"; goal = "<= " g; met = (t / f <= g) ? "yes" : "NO"
        if (g == "W1" || g == "W1png") {
            over = sprintf("%.2f", t / w1t)
            goal = (g == "W1") ? "<= 3 x W1" : "-"
            met = (g == "W1") ? ((t / w1t <= 3) ? "yes" : "NO") : "-"
        }
        if (g == "W1rgb") {
            over = sprintf("%.2f", t / pngt); goal = "over W1png"; met = "-"
        }
        if (g == "W1" || g == "W1rgb") limit = w1r + 16 * 1024
        printf "%-6s %8.1f %8.1f %6.2f %7s %-10s %-3s %8.1f %8.1f %-3s %8.1f\n",
            n, t * 1000, f * 1000, t / f, over, goal, met, r / 1024, limit / 1024,
            (r <= limit) ? "yes" : "NO", b / 1048576 }'
}

declare -A tool_seconds tool_rss
selected=("$@")
[ ${#selected[@]} -eq 0 ] && selected=(W1/2 W1 W1x2 W2 W3 W1png W1f W1p W1rgb)
# W1rgb's figure is over W1png of the same script run, its memory beside W1's.
if [[ " ${selected[*]} " == *" W1rgb "* ]] && [[ " ${selected[*]} " != *" W1png "* ]]; then
    selected=(W1png "${selected[@]}")
fi
# W1png's and W1p's figures are over the BMP run of the same script run, which goes first.
if [[ " ${selected[*]} " == *" W1png "* || " ${selected[*]} " == *" W1p "* ]]; then
    others=()
    for w in "${selected[@]}"; do [ "$w" != W1 ] && others+=("$w"); done
    selected=(W1 "${others[@]}")
fi

run_selected() {
    local w
    for w in "${selected[@]}"; do
        case $w in
            W1/2) workload half "$data/half.bmp" $((4096 * 2048)) 1.5 ;;
            W1) workload w1 "$data/w1.bmp" $((4096 * 4096)) 1.5 ;;
            W1x2) workload double "$data/double.bmp" $((4096 * 8192)) 1.5 ;;
            W2) workload w2 "$data/w2.bmp" $((16384 * 16384)) 2 ;;
            W3) workload w3 "$data/w1.bmp" $((4096 * 4096)) 1.5 -v ;;
            W1f) workload w1f "$data/w1.bmp" $((4096 * 4096)) 1.5 -f "$data/w1f.spd" ;;
            W1png) workload w1png "$data/w1.png" $((4096 * 4096)) W1png ;;
            W1p) workload w1p "$data/w1.bmp" $((4096 * 4096)) W1 -preview "$data/w1p-preview.png" ;;
            W1rgb) workload w1rgb "$data/w1rgb.png" $((4096 * 4096)) W1rgb ;;
            *) echo "unknown workload $w" >&2 && exit 2 ;;
        esac
    done
}

# Every workload once untimed first: without it the first one timed came out slower than the
# same workload later in the run (W1 41.0 ms first, 23.3 ms again in the same script).
phase=warm
run_selected
phase=time

echo "cores: $(nproc)    runs per figure: $runs (medians; RSS is the largest of the runs; every"
echo "workload was run once untimed before the first figure)"
printf '%-6s %8s %8s %6s %7s %-10s %-3s %8s %8s %-3s %8s\n' workld "tool ms" "floor ms" \
    ratio "over" goal met "RSS MiB" "goal MiB" met "out MiB"
run_selected
rm -f "$data/floor.out"

if [ -n "${tool_seconds[w1png]:-}" ]; then
    awk -v p="${tool_seconds[w1png]}" -v b="${tool_seconds[w1]}" 'BEGIN {
        printf "\nW1png over W1 (tool time, this run): %.2f\n", p / b }'
    for f in asm bin console; do
        if cmp -s "$data/w1.$f" "$data/w1png.$f"; then
            echo "W1png's $f output is W1's, byte for byte"
        else
            echo "W1png's $f output differs from W1's" && exit 1
        fi
    done
fi

if [ -n "${tool_seconds[w1p]:-}" ]; then
    awk -v p="${tool_seconds[w1p]}" -v b="${tool_seconds[w1]}" -v pr="${tool_rss[w1p]}" \
        -v br="${tool_rss[w1]}" 'BEGIN {
        printf "\nW1p over W1 (tool time, this run): %.2f\n", p / b
        printf "W1p peak memory: %.1f MiB, W1 %.1f MiB: %.1f MiB more (goal: at most 16)\n",
            pr / 1024, br / 1024, (pr - br) / 1024 }'
    for f in asm bin console; do
        if cmp -s "$data/w1.$f" "$data/w1p.$f"; then
            echo "W1p's $f output is W1's, byte for byte"
        else
            echo "W1p's $f output differs from W1's" && exit 1
        fi
    done
fi

if [ -n "${tool_seconds[w1rgb]:-}" ]; then
    awk -v p="${tool_seconds[w1rgb]}" -v b="${tool_seconds[w1png]}" -v pr="${tool_rss[w1rgb]}" \
        -v br="${tool_rss[w1]}" 'BEGIN {
        printf "\nW1rgb over W1png (tool time, this run): %.2f\n", p / b
        printf "W1rgb peak memory: %.1f MiB, W1 %.1f MiB: %.1f MiB more (goal: at most 16)\n",
            pr / 1024, br / 1024, (pr - br) / 1024 }'
    if ! head -2 "$data/w1rgb.console" | grep -q '^ >> colours: '; then
        echo "W1rgb was not read as colours" && exit 1
    fi
fi

echo
echo "checksums (W1 source, W1 raw, W3 console, W1f SpritePad file, W1p preview's pixels):"
for f in w1.asm w1.bin w3.console w1f.spd; do
    [ -f "$data/$f" ] && (cd "$data" && sha256sum "$f")
done
if [ -f "$data/w1p-preview.png" ]; then
    echo "$("$measure" ppm "$data/w1p-preview.png" | sha256sum | cut -d' ' -f1)  w1p-preview.png" \
        "pixels ($(stat -c %s "$data/w1p-preview.png") bytes)"
fi
exit 0
