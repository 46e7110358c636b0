# Converts the example sheet with a given program and compares every output, the console
# included, byte for byte with tests/golden/demo.*. Sourced by the scripts that check a build
# or a package.

# The outputs asked for: each option and the file it writes, which must equal the golden file
# of the same name. The console goes to demo.console.
demo_outputs=(
    "-d demo.asm"
    "-b demo.bin"
    "-f demo.spd"
    "-c demo.c"
    "-prg demo.prg"
    "-basic demo.bas"
)

demo_golden=$(cd "$(dirname "${BASH_SOURCE[0]}")/../tests/golden" && pwd)

# check_demo SHEET BITS PROGRAM [WORDS...]
# Copies SHEET (the example sheet as BMP, or as a PNG saved from it) into a fresh folder as
# demo.bmp or demo.png and runs PROGRAM [WORDS...] -s on it with the options above in it. BITS is 64 or 32: the 32-bit builds print their own version in the
# banner. PROGRAM must be a name on PATH or an absolute path. On a mismatch the folder is kept.
check_demo() {
    local sheet=$1 bits=$2
    shift 2
    local work entry option file
    work=$(mktemp -d)
    local name=demo.${sheet##*.}
    cp "$sheet" "$work/$name"
    local words=(-s "$name")
    for entry in "${demo_outputs[@]}"; do
        read -r option file <<<"$entry"
        words+=("$option" "$file")
    done
    (cd "$work" && "$@" "${words[@]}" >demo.console </dev/null)

    if [[ $bits == 32 ]]; then
        sed '1s/^mevrolxx V0\.3\.614 /mevrolxx V0.3.615 /' "$demo_golden/demo.console" \
            >"$work/expected.console"
    else
        cp "$demo_golden/demo.console" "$work/expected.console"
    fi
    local failed=0
    if ! cmp "$work/expected.console" "$work/demo.console"; then failed=1; fi
    for entry in "${demo_outputs[@]}"; do
        read -r option file <<<"$entry"
        if ! cmp "$demo_golden/$file" "$work/$file"; then failed=1; fi
    done
    if ((failed)); then
        echo "example sheet: outputs of $* differ from tests/golden (kept in $work)" >&2
        return 1
    fi
    rm -rf "$work"
}
