// The table of C64 palettes: each palette tells its colours apart and from the frame colour, and
// is found by its name in any case.
#include "c64/palette_table.h"

#include <set>
#include <string>

#include <gtest/gtest.h>

#include "sprites/palette_choice.h"

namespace mevrolxx::testing {
namespace {

std::string upperCase(std::string_view text) {
    std::string result(text);
    for (char& c : result) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    return result;
}

TEST(PaletteTable, EachPaletteHoldsSixteenDistinctColoursNoneNearTheFrameColour) {
    constexpr Rgb magenta = {0xFF, 0x00, 0xFF};
    for (const PublishedPalette& entry : publishedPalettes) {
        SCOPED_TRACE(entry.palette.name);
        EXPECT_FALSE(entry.what.empty());
        EXPECT_FALSE(entry.source.empty());
        const auto& colours = entry.palette.colours;
        for (std::size_t i = 0; i < colours.size(); ++i) {
            // A sheet's frames are every pixel within the limit of #FF00FF.
            EXPECT_FALSE(withinC64Limit(squaredDistance(colours[i], magenta))) << "colour " << i;
            for (std::size_t j = 0; j < i; ++j) {
                EXPECT_GT(squaredDistance(colours[i], colours[j]), 0)
                    << "colours " << j << ", " << i;
            }
        }
    }
}

TEST(PaletteTable, PeptosPaletteComesFirstAsThePenConventionUsesIt) {
    const C64Palette& first = publishedPalettes[0].palette;
    EXPECT_EQ(first.name, "pepto");
    for (std::size_t i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(squaredDistance(first.colours[i], peptoPalette().colours[i]), 0);
    }
}

TEST(PaletteTable, EachPaletteIsFoundByItsNameInAnyCase) {
    std::set<std::string> names;
    for (const PublishedPalette& entry : publishedPalettes) {
        const std::string_view name = entry.palette.name;
        SCOPED_TRACE(name);
        EXPECT_TRUE(names.insert(upperCase(name)).second) << "named twice";
        EXPECT_EQ(findPublishedPalette(name), &entry);
        EXPECT_EQ(findPublishedPalette(upperCase(name)), &entry);
    }
    // "index" is a word of its own for -palette.
    for (const std::string_view other : {"", "index", "pepto ", "pept", "peptoo", "Pepto 2"}) {
        SCOPED_TRACE(other);
        EXPECT_EQ(findPublishedPalette(other), nullptr);
    }
}

}  // namespace
}  // namespace mevrolxx::testing
