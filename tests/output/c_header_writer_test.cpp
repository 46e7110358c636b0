// The C header: its include guard, its whole text, and its constants as the C file writes them.
#include "output/c_header_writer.h"

#include <sstream>

#include <gtest/gtest.h>

#include "support/golden.h"

namespace mevrolxx::testing {
namespace {

// The expected guards pin these rules: everything up to the last slash or backslash is dropped,
// letters become capitals, and a dot, space or hyphen becomes an underscore. A result that doesn't
// start with a letter gets "H_" in front, so "2.h" goes through 2_H to H_2_H, and an empty name
// leaves just "H_".
TEST(CHeader, IncludeGuard) {
    struct Row {
        const char* fileName;
        const char* guard;
    };
    const Row rows[] = {
        {"sprites.h", "SPRITES_H"},
        {"out/sprites.h", "SPRITES_H"},
        {"C:\\work\\Game Sprites.h", "GAME_SPRITES_H"},
        {"my-sprites.v2.h", "MY_SPRITES_V2_H"},
        {"Sprites2.H", "SPRITES2_H"},
        {"2.h", "H_2_H"},
        {"_x.h", "H__X_H"},
        {"dir/", "H_"},
        {"", "H_"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.fileName);
        EXPECT_EQ(cIncludeGuard(row.fileName), row.guard);
    }
}

// Ends every line with a newline, the last one too, so a missing or extra blank line shows up in
// the comparison.
std::string joined(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\n";
    return text;
}

TEST(CHeader, WholeText) {
    CHeaderContents contents;
    // The guard comes from this name without its directory, the identifiers from `name`; the two
    // differ so that a mix-up would show.
    contents.fileName = "gfx/sprites.h";
    contents.name = "ships";
    contents.sprites = 12;
    // Three different values, so that swapped constants can't pass.
    contents.colours.shared.background = 6;
    contents.colours.shared.multicolour1 = 1;
    contents.colours.shared.multicolour2 = 15;
    EXPECT_EQ(joined(cHeaderLines(contents)),
              "/* Generated using mevrolxx.exe by -zorbin! / Orvask... */\n"
              "\n"
              "#ifndef SPRITES_H\n"
              "#define SPRITES_H\n"
              "\n"
              "extern const unsigned char ships[12 * 64];\n"
              "extern const unsigned char ships_colours[12];\n"
              "\n"
              "enum {\n"
              "    ships_count = 12,\n"
              "    ships_background = 6,\n"
              "    ships_multicolour1 = 1,\n"
              "    ships_multicolour2 = 15\n"
              "};\n"
              "\n"
              "#endif\n");
    // After a run that ended early the C file holds the array only.
    contents.complete = false;
    EXPECT_EQ(joined(cHeaderLines(contents)),
              "/* Generated using mevrolxx.exe by -zorbin! / Orvask... */\n"
              "\n"
              "#ifndef SPRITES_H\n"
              "#define SPRITES_H\n"
              "\n"
              "extern const unsigned char ships[12 * 64];\n"
              "\n"
              "#endif\n");
}

// The constants as today's C file of the demo sheet ends with them.
TEST(CHeader, ConstantsAsTheCFileWritesThem) {
    const std::string cFile = readGolden("demo.c");
    std::istringstream text(cFile);
    std::vector<std::string> enumLines;
    for (std::string line; std::getline(text, line);) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Once the opening line is in, the list is no longer empty and every later line is kept,
        // so the enum has to end the golden file.
        if (line == "enum {" || !enumLines.empty()) enumLines.push_back(line);
    }
    // Keeps two empty lists from passing as equal.
    ASSERT_FALSE(enumLines.empty());
    // These colours and the count of 4 repeat what the golden file holds and must change along
    // with it.
    SpritePadColours colours;
    colours.shared.background = 6;
    colours.shared.multicolour1 = 1;
    colours.shared.multicolour2 = 7;
    EXPECT_EQ(cConstantsEnum("sprites", 4, colours), enumLines);
}

}  // namespace
}  // namespace mevrolxx::testing
