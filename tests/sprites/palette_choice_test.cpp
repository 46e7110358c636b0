// The palette a sheet's colours are read in: most colours held first, then the least total
// distance, then the table's order; and the warning's colour when another palette that holds
// every colour numbers one otherwise.
#include "sprites/palette_choice.h"

#include <optional>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace mevrolxx::testing {
namespace {

Rgb rgb(std::uint32_t value) {
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8 & 0xFF),
            static_cast<std::uint8_t>(value & 0xFF)};
}

std::vector<Rgb> rgbs(std::initializer_list<std::uint32_t> values) {
    std::vector<Rgb> result;
    for (const std::uint32_t value : values) result.push_back(rgb(value));
    return result;
}

const PublishedPalette& named(std::string_view name) {
    const PublishedPalette* found = findPublishedPalette(name);
    EXPECT_NE(found, nullptr) << name;
    return found != nullptr ? *found : publishedPalettes[0];
}

std::string_view nameAt(std::size_t place) {
    return publishedPalettes[place].palette.name;
}

std::vector<Rgb> coloursOf(std::string_view name) {
    const auto& colours = named(name).palette.colours;
    return {colours.begin(), colours.end()};
}

struct Totals {
    std::size_t held = 0;
    std::uint64_t distance = 0;
};

Totals totalsOf(std::string_view name, const std::vector<Rgb>& colours) {
    Totals totals;
    for (const Rgb colour : colours) {
        const int squared = nearestEntry(named(name).palette, colour).squaredDistance;
        if (withinC64Limit(squared)) ++totals.held;
        totals.distance += distanceInSixteenths(squared);
    }
    return totals;
}

// Pepto's colours shifted by +9 in every channel (white stays): each within 15.6 of its entry.
TEST(PaletteChoice, ThePaletteHoldingEveryColourBeatsOneNearerInTotal) {
    std::vector<Rgb> shifted;
    for (Rgb colour : coloursOf("pepto")) {
        for (std::uint8_t* channel : {&colour.red, &colour.green, &colour.blue}) {
            *channel = static_cast<std::uint8_t>(std::min(255, *channel + 9));
        }
        shifted.push_back(colour);
    }
    EXPECT_EQ(totalsOf("pepto", shifted).held, 16u);
    // By least distance alone, Aseprite's set would be taken, which refuses six of them.
    EXPECT_LT(totalsOf("aseprite", shifted).distance, totalsOf("pepto", shifted).distance);
    EXPECT_EQ(totalsOf("aseprite", shifted).held, 10u);
    EXPECT_EQ(nameAt(chooseSheetPalette(shifted)), "pepto");
}

TEST(PaletteChoice, MostHeldThenLeastDistanceThenTheTablesOrder) {
    const struct {
        const char* name;
        std::vector<Rgb> colours;
        std::string_view chosen;
    } cases[] = {
        // Pepto's PAL set holds every NTSC colour too, each 1 or 2 off: the exact one wins.
        {"least distance among palettes holding all", coloursOf("pepto-ntsc"), "pepto-ntsc"},
        // CCS64's black is #101010, and only CCS64 holds all of its colours.
        {"CCS64's colours", coloursOf("ccs64"), "ccs64"},
        {"Lospec's colours", coloursOf("lospec"), "lospec"},
        {"VICE 3.7's colours", coloursOf("vice-3.7"), "vice-3.7"},
        // Pixcen's and Ptoing's cyan and light green are the same values.
        {"a tie of held and distance: the earlier", rgbs({0x7ABFC7, 0xACEA88}), "pixcen"},
        {"black and white, in almost every palette", rgbs({0x000000, 0xFFFFFF}), "pepto"},
        {"no colours", {}, "pepto"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(nameAt(chooseSheetPalette(c.colours)), c.chosen);
    }
}

struct Ambiguity {
    std::uint32_t colour = 0;
    int chosenNumber = 0;
    std::string_view other;
    int otherNumber = 0;
};

TEST(PaletteChoice, AnotherPaletteHoldingEveryColourThatNumbersOneOtherwise) {
    const struct {
        const char* name;
        std::vector<Rgb> colours;
        std::string_view chosen;
        std::optional<Ambiguity> expected;
    } cases[] = {
        // Vice holds both greys too; the first agrees (dark grey), the second does not.
        {"the first colour numbered otherwise", rgbs({0x3C3C3C, 0x9F9F9F}), "electric",
         Ambiguity{0x9F9F9F, 12, "vice", 15}},
        // Seven palettes hold both as grey and light grey; Petmate's "vice" has them as dark
        // grey and grey. The first of the seven is named.
        {"the first palette numbering it otherwise", rgbs({0x808080, 0xB6B6B6}), "petmate-vice",
         Ambiguity{0x808080, 11, "colodore", 12}},
        // Pepto's three sets hold both as dark grey and light grey too; C64HQ has the light one
        // as grey.
        {"palettes that agree are passed over", rgbs({0x3D3D3D, 0x939393}), "cjam",
         Ambiguity{0x939393, 15, "c64hq", 12}},
        {"the colours' order decides", rgbs({0xB6B6B6, 0x808080}), "petmate-vice",
         Ambiguity{0xB6B6B6, 12, "colodore", 15}},
        // Six palettes hold Pepto's dark grey and grey, all as 11 and 12.
        {"every palette holding them agrees", rgbs({0x444444, 0x6C6C6C}), "pepto", std::nullopt},
        {"only one palette holds them", rgbs({0x0A0A0A, 0x3D3D3D}), "c64hq", std::nullopt},
        {"no colours", {}, "pepto", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t chosen = chooseSheetPalette(c.colours);
        ASSERT_EQ(nameAt(chosen), c.chosen);
        const std::optional<PaletteAmbiguity> found = findPaletteAmbiguity(c.colours, chosen);
        ASSERT_EQ(found.has_value(), c.expected.has_value());
        if (!found) continue;
        const Rgb colour = rgb(c.expected->colour);
        EXPECT_EQ(squaredDistance(found->colour, colour), 0);
        EXPECT_EQ(found->chosenNumber, c.expected->chosenNumber);
        EXPECT_EQ(nameAt(found->other), c.expected->other);
        EXPECT_EQ(found->otherNumber, c.expected->otherNumber);
    }
}

}  // namespace
}  // namespace mevrolxx::testing
