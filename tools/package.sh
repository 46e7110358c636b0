#!/usr/bin/env bash
# Makes the packages into dist/ from the four builds that tools/test-all.sh tests:
#   mevrolxx-VERSION-linux-x86_64.tar.gz and mevrolxx_VERSION_amd64.deb   (build/ci-release)
#   mevrolxx-VERSION-linux-i386.tar.gz                                     (build/linux32)
#   mevrolxx-VERSION-windows-x86_64.zip                                    (build/mingw64)
#   mevrolxx-VERSION-windows-i686.zip                                      (build/mingw32)
#   SHA256SUMS
# Every one of them is optimised and statically linked. Each build is configured by its preset
# and its tool built if that is missing or out of date. VERSION is the CMake project version.
#
#   tools/package.sh
#
# MEVROLXX_MAINTAINER sets the .deb's Maintainer field and the author of its changelog entry.
set -euo pipefail
cd "$(dirname "$0")/.."

maintainer=${MEVROLXX_MAINTAINER:-"mevrolxx developers <devel@mevrolxx.org>"}
jobs=${MEVROLXX_JOBS:-$(nproc)}

# Configured again so that a tree made under older presets takes the current ones.
for preset in ci-release linux32 mingw64 mingw32; do
    cmake --preset "$preset" >/dev/null
    cmake --build "build/$preset" -j"$jobs" --target mevrolxx >/dev/null
done

version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' build/ci-release/CMakeCache.txt)
[[ -n $version ]] || { echo "package.sh: no project version in build/ci-release" >&2; exit 1; }

# Same bytes from the same commit: file times, owners and order are fixed.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
stamp=@$SOURCE_DATE_EPOCH

rm -rf dist build/package
mkdir -p dist build/package

# install_tree PRESET FOLDER: the build's install rules, binary stripped, under FOLDER.
install_tree() {
    cmake --install "build/$1" --prefix "$2" --strip >/dev/null
    find "$2" -exec touch -h -d "$stamp" {} +
}

# tar_gz FOLDER ARCHIVE: FOLDER's last component becomes the archive's top folder.
tar_gz() {
    tar -C "$(dirname "$1")" --sort=name --owner=0 --group=0 --numeric-owner --mtime="$stamp" \
        -cf - "$(basename "$1")" | gzip -9n >"$2"
}

# Linux: the install tree as it is, to be unpacked into /usr/local or anywhere.
for build in ci-release:x86_64 linux32:i386; do
    preset=${build%%:*}
    name=mevrolxx-$version-linux-${build##*:}
    install_tree "$preset" "build/package/$name"
    tar_gz "build/package/$name" "dist/$name.tar.gz"
done

# Debian: the x86-64 install tree under /usr, the manual page compressed as Debian keeps them, the
# licence as Debian's machine-readable copyright file, a changelog and lintian's overrides.
deb=build/package/deb
install_tree ci-release "$deb/usr"
gzip -9n "$deb/usr/share/man/man1/mevrolxx.1"
doc=$deb/usr/share/doc/mevrolxx
rm "$doc/LICENSE"

# dep5_text FILE FIRST: FILE from its line FIRST on, as the text of a copyright file's License.
dep5_text() {
    tail -n +"$2" "$1" | sed -e 's/^$/./' -e 's/^/ /'
}
cat >"$doc/copyright" <<EOF
Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: mevrolxx
Upstream-Contact: $maintainer

Files: *
Copyright: 2026 the mevrolxx developers
License: Expat

Files: usr/bin/mevrolxx
Copyright: 2026 the mevrolxx developers
           $(sed -n 's/^Copyright (C) //p' docs/notices/zlib.txt)
License: Expat and Zlib
Comment: The program is linked statically, so that it needs nothing at run
 time: it holds the code of zlib, from Debian's zlib1g-dev, which reads the
 image data of PNG sheets.

License: Expat
$(dep5_text LICENSE 5)

License: Zlib
$(dep5_text docs/notices/zlib.txt 5)
EOF

commit=$(git rev-parse --short HEAD 2>/dev/null || echo unknown)
printf '%s\n' "mevrolxx ($version) unstable; urgency=medium" "" \
    "  * Packaged from the mevrolxx sources at version $version (commit $commit)." "" \
    " -- $maintainer  $(LC_ALL=C date -u -R -d "$stamp")" | gzip -9n >"$doc/changelog.gz"

mkdir -p "$deb/usr/share/lintian/overrides"
cat >"$deb/usr/share/lintian/overrides/mevrolxx" <<EOF
# One file that needs nothing at run time is the point of this package: the program is
# linked statically, C library and C++ runtime included.
mevrolxx: statically-linked-binary [usr/bin/mevrolxx]
# zlib is linked in for the same reason; its licence is in the copyright file.
mevrolxx: embedded-library zlib [usr/bin/mevrolxx]
EOF

mkdir -p "$deb/DEBIAN"
(cd "$deb" && find usr -type f | LC_ALL=C sort | xargs md5sum) >"$deb/DEBIAN/md5sums"
cat >"$deb/DEBIAN/control" <<EOF
Package: mevrolxx
Version: $version
Architecture: amd64
Maintainer: $maintainer
Installed-Size: $(du -sk --exclude=DEBIAN "$deb" | cut -f1)
Section: devel
Priority: optional
Description: Commodore 64 sprite converter for framed sprite sheets
 mevrolxx reads a sprite sheet, an 8-bit indexed BMP or PNG picture in
 which every 24x21 sprite is drawn inside a frame of palette index 255, and
 writes the sprites as VIC-II sprite data: assembler source for
 KickAssembler, ACME, 64tass, ca65, dasm or xa (decimal or hexadecimal, on
 request with labels, a colour table and constants), a raw file of 64-byte
 blocks, a SpritePad file with the sheet's colours (in the SpritePad 1.x
 layout or the SPD version 1 layout of SpritePad 2.0), and a preview
 picture of what it found.
 .
 Hires and multicolour sprites are told apart by the palette indices they
 use. Made for build scripts: exit status 1 on every error, warnings on
 standard error for broken frames and lost pixels, and an existing output
 is left as it was when the run fails before writing. The program is
 statically linked and depends on nothing; an example sheet is in
 /usr/share/doc/mevrolxx.
EOF
find "$deb" -exec touch -h -d "$stamp" {} +
dpkg-deb --root-owner-group -Zxz --build "$deb" "dist/mevrolxx_${version}_amd64.deb" >/dev/null

# Windows: the .exe, the README and the licence as text with CR LF line ends, the README's pictures
# and notes, and the example sheet.
for build in mingw64:x86_64 mingw32:i686; do
    preset=${build%%:*}
    name=mevrolxx-$version-windows-${build##*:}
    stage=build/package/$name
    tree=build/package/$preset-tree
    install_tree "$preset" "$tree"
    mkdir -p "$stage/docs"
    cp "$tree/bin/mevrolxx.exe" "$stage/"
    sed 's/\r*$/\r/' "$tree/share/doc/mevrolxx/README.md" >"$stage/README.txt"
    sed 's/\r*$/\r/' "$tree/share/doc/mevrolxx/LICENSE" >"$stage/LICENSE"
    cp "$tree/share/doc/mevrolxx/demo.bmp" "$tree/share/doc/mevrolxx/demo.txt" "$stage/"
    cp "$tree/share/doc/mevrolxx/colours.png" "$tree/share/doc/mevrolxx/colours-rgb.png" \
        "$tree/share/doc/mevrolxx/colours.txt" "$stage/"
    cp "$tree/share/doc/mevrolxx/docs/"*.png "$tree/share/doc/mevrolxx/docs/"*.md "$stage/docs/"
    find "$stage" -exec touch -h -d "$stamp" {} +
    (cd build/package && find "$name" | LC_ALL=C sort | zip -X -9 -q "../../dist/$name.zip" -@)
done

(cd dist && sha256sum -- *.tar.gz *.deb *.zip >SHA256SUMS)
ls -l dist
