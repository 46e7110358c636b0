#!/usr/bin/python3
"""Writes src/c64/palette_table.cpp, the table of C64 palettes, from src/c64/palette_table.tsv.

The list holds one palette a line: its name, what it is, where its values are published, then
C64 colours 0 to 15 as RRGGBB, separated by tabs; lines starting with "#" are notes. Its order
is the table's, the order of preference on a tie.

  tools/palette-table.py            writes the table
  tools/palette-table.py --check    fails (status 1) when the committed table is not what the
                                    list gives (a test runs this)
  tools/palette-table.py --markdown prints the README's table of the palettes
"""

import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
LIST = ROOT / "src/c64/palette_table.tsv"
TABLE = ROOT / "src/c64/palette_table.cpp"
COLUMNS = 100

HEAD = """\
// The table of C64 palettes. Written by tools/palette-table.py from src/c64/palette_table.tsv:
// change the list there and run the script again instead of editing this file.
#include "c64/palette_table.h"

#include <cstdint>

namespace mevrolxx {

namespace {

constexpr Rgb rgb(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8 & 0xFF),
            static_cast<std::uint8_t>(value & 0xFF)};
}

constexpr PublishedPalette published(std::string_view name, std::string_view what,
                                     std::string_view source, const std::uint32_t (&values)[16]) {
    PublishedPalette result{{name, {}}, what, source};
    for (std::size_t i = 0; i < 16; ++i) result.palette.colours[i] = rgb(values[i]);
    return result;
}

}  // namespace

// clang-format off
constexpr std::array<PublishedPalette, publishedPaletteCount> publishedPalettes = {
"""

TAIL = """\
};
// clang-format on

// A list shorter than the count would leave palettes without a name.
static_assert(!publishedPalettes.back().palette.name.empty());

}  // namespace mevrolxx
"""


def fail(message):
    sys.exit(f"palette-table.py: {message}")


def read_list(path):
    palettes = []
    for number, line in enumerate(path.read_text(encoding="ascii").splitlines(), 1):
        if line.startswith("#") or not line.strip():
            continue
        fields = line.split("\t")
        if fields[0] == "name":
            continue  # the column heads
        if len(fields) != 19:
            fail(f"{path}:{number}: {len(fields)} fields, not name, what, source and 16 colours")
        name, what, source, colours = fields[0], fields[1], fields[2], fields[3:]
        if not re.fullmatch(r"[a-z0-9][a-z0-9.-]*", name) or name == "index":
            fail(f"{path}:{number}: the name {name!r} is not a lower-case word (nor 'index')")
        if any(p["name"] == name for p in palettes):
            fail(f"{path}:{number}: the name {name!r} is listed twice")
        for colour in colours:
            if not re.fullmatch(r"[0-9A-F]{6}", colour):
                fail(f"{path}:{number}: {colour!r} is not RRGGBB in upper-case hex")
        palettes.append({"name": name, "what": what, "source": source, "colours": colours})
    return palettes


def literal(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def text_lines(text, indent, last):
    """The text as one literal or as adjacent ones split at spaces, each line within COLUMNS."""
    room = COLUMNS - indent - len(last) - 2
    pieces, line = [], ""
    for word in re.split(r"(?<= )", text):
        if line and len(literal(line + word)) > room:
            pieces.append(line)
            line = ""
        line += word
    pieces.append(line)
    return [" " * indent + literal(piece) + (last if i == len(pieces) - 1 else "")
            for i, piece in enumerate(pieces)]


def table_text(palettes):
    lines = []
    indent = len("    published(")
    for p in palettes:
        lines.append(f"    published({literal(p['name'])},")
        lines += text_lines(p["what"], indent, ",")
        lines += text_lines(p["source"], indent, ",")
        values = [f"0x{c}" for c in p["colours"]]
        lines.append(" " * indent + "{" + ", ".join(values[:8]) + ",")
        lines.append(" " * (indent + 1) + ", ".join(values[8:]) + "}),")
    count = f"constexpr std::size_t publishedPaletteCount = {len(palettes)};"
    header = (ROOT / "src/c64/palette_table.h").read_text(encoding="ascii")
    if count not in header:
        fail(f"src/c64/palette_table.h must say `{count}`")
    return HEAD + "\n".join(lines) + "\n" + TAIL


def markdown(palettes):
    rows = ["| name | what it is | where its values are published | colours 0 to 15 |",
            "|---|---|---|---|"]
    for p in palettes:
        rows.append(f"| `{p['name']}` | {p['what']} | {p['source']} | `{' '.join(p['colours'])}` |")
    return "\n".join(rows) + "\n"


def main(arguments):
    palettes = read_list(LIST)
    if arguments == ["--markdown"]:
        sys.stdout.write(markdown(palettes))
    elif arguments == ["--check"]:
        if TABLE.read_text(encoding="ascii") != table_text(palettes):
            fail(f"{TABLE} is not what {LIST} gives: run tools/palette-table.py")
    elif not arguments:
        TABLE.write_text(table_text(palettes), encoding="ascii")
    else:
        fail("usage: tools/palette-table.py [--check | --markdown]")


if __name__ == "__main__":
    main(sys.argv[1:])
