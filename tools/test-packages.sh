#!/usr/bin/env bash
# Tests what tools/package.sh left in dist/: each archive is unpacked into a fresh folder, its
# contents are checked, and the tool found there converts the packaged example sheet, and the same
# sheet saved as PNG by GIMP, to the golden outputs (the Windows programs under wine). Each carries
# the licence with the notices of the libraries linked in, and the README's pictures where its
# links look. lintian checks the .deb and must report no error and no warning. Then the .deb is
# installed with dpkg -i, run from PATH and its manual page found with man -w, and removed with
# dpkg -r; it is removed again however the script ends.
#
#   tools/test-packages.sh
set -euo pipefail
cd "$(dirname "$0")/.."
repo=$PWD
source tools/demo-check.sh
# The example sheet as GIMP saves it: every shipped program reads PNG through its own zlib.
png=$repo/tests/fixtures/demo-gimp.png

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/ci-release/CMakeCache.txt)
root=$(mktemp -d)
installed=0
cleanup() {
    if ((installed)); then dpkg --purge mevrolxx >/dev/null 2>&1 || true; fi
    rm -rf "$root"
}
trap cleanup EXIT

fail() {
    echo "test-packages.sh: $*" >&2
    exit 1
}

# expect_files FOLDER FILE...: FOLDER holds exactly these files.
expect_files() {
    local folder=$1
    shift
    local want got
    want=$(printf '%s\n' "$@" | LC_ALL=C sort)
    got=$(cd "$folder" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
    [[ $got == "$want" ]] || fail "$folder holds:"$'\n'"$got"$'\n'"instead of:"$'\n'"$want"
}

# expect_static ELF: no program interpreter and no shared library needed.
expect_static() {
    if readelf -l "$1" | grep -q 'Requesting program interpreter' ||
        readelf -d "$1" | grep -q NEEDED; then
        fail "$1 is linked dynamically"
    fi
}

# expect_no_dll_beside TRIPLET EXE: it imports only DLLs that every Windows has.
expect_no_dll_beside() {
    local dlls
    dlls=$("$1-objdump" -p "$2" | sed -n 's/^\s*DLL Name: //p' | tr 'A-Z' 'a-z' |
        grep -v -x -E 'kernel32\.dll|msvcrt\.dll|user32\.dll|advapi32\.dll|api-ms-win-.*\.dll' ||
        true)
    [[ -z $dlls ]] || fail "$2 needs DLLs beside it: $dlls"
}

# expect_readme_links FOLDER: every file README.md links to lies beside it in FOLDER, the same as
# in the sources (the README itself may be README.md or README.txt there).
expect_readme_links() {
    local target
    for target in $(grep -o '](docs/[^)]*)' README.md | sed 's/^](//; s/)$//'); do
        cmp "$target" "$1/$target" || fail "$1: the README's link $target finds nothing"
    done
}

# expect_licence FILE NOTICE...: FILE is LICENSE followed by each notice in docs/notices, and by
# no other (line ends aside).
expect_licence() {
    local file=$1 notice
    shift
    cmp -n "$(wc -c <LICENSE)" LICENSE <(tr -d '\r' <"$file") || fail "$file does not start with LICENSE"
    for notice in zlib winpthreads; do
        if [[ " $* " == *" $notice "* ]]; then
            [[ $(tr -d '\r' <"$file") == *"$(cat "docs/notices/$notice.txt")"* ]] ||
                fail "$file lacks the $notice notice"
        elif grep -q -F "$(head -1 "docs/notices/$notice.txt")" "$file"; then
            fail "$file holds the $notice notice, which does not belong there"
        fi
    done
}

# expect_clean_manual PAGE: groff finds nothing to warn about, and man renders it.
expect_clean_manual() {
    local warnings rendered
    warnings=$(groff -man -ww -z "$1" 2>&1)
    [[ -z $warnings ]] || fail "groff warns about $1:"$'\n'"$warnings"
    rendered=$(MANWIDTH=80 man -l "$1" 2>"$root/man.err")
    [[ ! -s $root/man.err ]] || fail "man -l $1: $(cat "$root/man.err")"
    grep -q '^EXIT STATUS' <<<"$rendered" || fail "man -l $1 shows no EXIT STATUS section"
}

(cd dist && sha256sum --quiet -c SHA256SUMS) || fail "dist/SHA256SUMS does not match"
# What the README links to in docs/ (its pictures and notes) ships beside it.
mapfile -t pictures < <(grep -o '](docs/[^)]*)' README.md | sed 's/^](//; s/)$//' | LC_ALL=C sort -u)
docs=(share/doc/mevrolxx/README.md share/doc/mevrolxx/demo.bmp share/doc/mevrolxx/demo.txt
      share/doc/mevrolxx/colours.png share/doc/mevrolxx/colours-rgb.png
      share/doc/mevrolxx/colours.txt "${pictures[@]/#/share/doc/mevrolxx/}")

# Linux tarballs: the install tree.
for build in x86_64:64 i386:32; do
    arch=${build%%:*}
    name=mevrolxx-$version-linux-$arch
    mkdir "$root/$name"
    tar -xzf "dist/$name.tar.gz" -C "$root/$name"
    top=$root/$name/$name
    expect_files "$top" bin/mevrolxx share/man/man1/mevrolxx.1 "${docs[@]}" \
        share/doc/mevrolxx/LICENSE
    expect_static "$top/bin/mevrolxx"
    expect_licence "$top/share/doc/mevrolxx/LICENSE" zlib
    expect_readme_links "$top/share/doc/mevrolxx"
    check_demo "$top/share/doc/mevrolxx/demo.bmp" "${build##*:}" "$top/bin/mevrolxx"
    check_demo "$png" "${build##*:}" "$top/bin/mevrolxx"
done
expect_clean_manual "$root/mevrolxx-$version-linux-x86_64/mevrolxx-$version-linux-x86_64/share/man/man1/mevrolxx.1"

# The .deb, unpacked.
deb=dist/mevrolxx_${version}_amd64.deb
mkdir "$root/deb"
dpkg-deb -x "$deb" "$root/deb"
expect_files "$root/deb/usr" bin/mevrolxx share/man/man1/mevrolxx.1.gz "${docs[@]}" \
    share/doc/mevrolxx/copyright share/doc/mevrolxx/changelog.gz share/lintian/overrides/mevrolxx
expect_static "$root/deb/usr/bin/mevrolxx"
expect_readme_links "$root/deb/usr/share/doc/mevrolxx"
# The copyright file's licence texts are LICENSE's and zlib's, and its first entry is this version.
copyright=$root/deb/usr/share/doc/mevrolxx/copyright
for licence in Expat:LICENSE Zlib:docs/notices/zlib.txt; do
    cmp <(sed -n "/^License: ${licence%%:*}\$/,/^\$/{s/^ //p}" "$copyright" | sed 's/^\.$//') \
        <(tail -n +5 "${licence#*:}") || fail "$copyright: the ${licence%%:*} text is not ${licence#*:}"
done
zcat "$root/deb/usr/share/doc/mevrolxx/changelog.gz" >"$root/changelog"
[[ $(dpkg-parsechangelog -l "$root/changelog" -S Version) == "$version" ]] ||
    fail "$deb: the changelog's entry is not for $version"
# Debian's own checker: any error or warning fails (the overrides say why the static program and
# the zlib in it are meant).
command -v lintian >/dev/null || fail "lintian is not installed (it is in .ci/packages)"
lintian --fail-on error,warning "$deb" >"$root/lintian.log" 2>&1 ||
    fail "lintian finds errors or warnings in $deb:"$'\n'"$(cat "$root/lintian.log")"
check_demo "$root/deb/usr/share/doc/mevrolxx/demo.bmp" 64 "$root/deb/usr/bin/mevrolxx"
zcat "$root/deb/usr/share/man/man1/mevrolxx.1.gz" >"$root/deb.1"
cmp "$root/deb.1" "$root/mevrolxx-$version-linux-x86_64/mevrolxx-$version-linux-x86_64/share/man/man1/mevrolxx.1"
[[ $(dpkg-deb -f "$deb" Package Version Architecture Section) == \
    $'Package: mevrolxx\nVersion: '"$version"$'\nArchitecture: amd64\nSection: devel' ]] ||
    fail "$deb: unexpected control fields"
[[ -z $(dpkg-deb -f "$deb" Depends Pre-Depends) ]] || fail "$deb has dependencies"
# A short description and a long one.
[[ $(dpkg-deb -f "$deb" Description | wc -l) -ge 3 ]] || fail "$deb: no long description"

# Windows zips under wine, each in the prefix of its build's tests.
for build in x86_64:mingw64:64:x86_64-w64-mingw32 i686:mingw32:32:i686-w64-mingw32; do
    IFS=: read -r arch preset bits triplet <<<"$build"
    name=mevrolxx-$version-windows-$arch
    mkdir "$root/$name"
    unzip -q "dist/$name.zip" -d "$root/$name"
    top=$root/$name/$name
    expect_files "$top" mevrolxx.exe README.txt LICENSE demo.bmp demo.txt colours.png \
        colours-rgb.png colours.txt "${pictures[@]}"
    expect_no_dll_beside "$triplet" "$top/mevrolxx.exe"
    # Every line of the README and of the licence ends in CR LF, and the README says what
    # README.md says.
    for text in README.txt LICENSE; do
        if grep -q -v $'\r$' "$top/$text"; then fail "$name: $text has a line without CR LF"; fi
    done
    cmp <(tr -d '\r' <"$top/README.txt") README.md
    expect_licence "$top/LICENSE" zlib winpthreads
    expect_readme_links "$top"
    for sheet in "$top/demo.bmp" "$png"; do
        check_demo "$sheet" "$bits" "$repo/tools/wine-run.sh" "$repo/build/$preset/wineprefix" \
            "$top/mevrolxx.exe"
    done
done

# The .deb installed on this system, used from PATH, and removed again.
if [[ $EUID -ne 0 ]]; then
    echo "test-packages.sh: not root, so the .deb was not installed"
elif dpkg-query -W -f '${Status}' mevrolxx 2>/dev/null | grep -q ' installed$'; then
    fail "a mevrolxx package is installed already; remove it (dpkg -r mevrolxx) to test the .deb"
else
    installed=1
    dpkg -i "$deb" >/dev/null
    [[ $(command -v mevrolxx) == /usr/bin/mevrolxx ]] || fail "mevrolxx is not on PATH"
    check_demo /usr/share/doc/mevrolxx/demo.bmp 64 mevrolxx
    check_demo "$png" 64 mevrolxx
    [[ $(man -w mevrolxx) == /usr/share/man/man1/mevrolxx.1.gz ]] || fail "man -w mevrolxx"
    dpkg -r mevrolxx >/dev/null
    installed=0
    [[ ! -e /usr/bin/mevrolxx ]] || fail "dpkg -r left /usr/bin/mevrolxx behind"
    if man -w mevrolxx >/dev/null 2>&1; then fail "dpkg -r left the manual page behind"; fi
fi
echo "packages: every archive unpacked, its licence and pictures in place, the .deb clean for lintian, and its tool converted the example sheet, as BMP and as PNG, to the golden outputs"
