// The areas where the VIC-II would not show sprites: each area, both edges of each, and ranges
// that meet several.
#include "c64/memory_map.h"

#include <string>

#include <gtest/gtest.h>

namespace mevrolxx::testing {
namespace {

// Compares the areas that areasMetBy reports for a range of addresses with tables of expected
// names, then probes the single bytes around each area that hiddenSpriteAreas lists. The names
// here stand for the areas in the expected rows. They are compared as whole vectors, so a name
// that is missing, doubled or out of address order fails its row.
constexpr std::string_view systemArea = "the zero page and system area";
constexpr std::string_view screen = "the screen at $0400";
constexpr std::string_view rom1000 = "the character ROM image at $1000";
constexpr std::string_view rom9000 = "the character ROM image at $9000";

// A range of `sprites` sprites from `address`, as the warnings see it: up to the last byte of the
// last sprite.
std::vector<std::string_view> namesMet(std::uint32_t address, std::uint32_t sprites) {
    std::vector<std::string_view> names;
    // The upper bound is inclusive: 832 with 3 sprites gives 832 + 192 - 1 = 1023, or $03FF, one
    // byte short of the screen. At least one sprite is needed, as address 0 with none would wrap
    // to the largest 32-bit value.
    for (const MemoryArea& area : areasMetBy(address, address + 64 * sprites - 1)) {
        names.push_back(area.name);
    }
    return names;
}

TEST(MemoryMap, AreasMetBySpriteRanges) {
    struct Row {
        const char* name;
        std::uint32_t address;
        std::uint32_t sprites;
        std::vector<std::string_view> met;
    };
    const Row rows[] = {
        {"zero page", 0, 1, {systemArea}},
        {"last block of the system area", 0x0300, 1, {systemArea}},
        {"cassette buffer, just past the system area", 0x0340, 1, {}},
        {"832 with 3 sprites ends at $03FF", 832, 3, {}},
        {"832 with 4 sprites takes the screen's first block", 832, 4, {screen}},
        {"832 with 5 sprites", 832, 5, {screen}},
        {"first block of the screen", 0x0400, 1, {screen}},
        {"last block of the screen", 0x07C0, 1, {screen}},
        {"just past the screen", 0x0800, 1, {}},
        {"block below $1000", 0x0FC0, 1, {}},
        {"running into $1000", 0x0FC0, 2, {rom1000}},
        {"first block of $1000", 0x1000, 1, {rom1000}},
        {"last block of $1000", 0x1FC0, 1, {rom1000}},
        {"the default $2000", 0x2000, 40, {}},
        {"block below $9000", 0x8FC0, 1, {}},
        {"running into $9000", 0x8FC0, 2, {rom9000}},
        {"last block of $9000", 0x9FC0, 1, {rom9000}},
        {"just past $9FFF", 0xA000, 1, {}},
        {"top of memory", 0xFFC0, 1, {}},
        {"from 0 over the screen and $1000", 0, 128, {systemArea, screen, rom1000}},
        {"all of memory", 0, 1024, {systemArea, screen, rom1000, rom9000}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(namesMet(row.address, row.sprites), row.met);
    }
}

// Single bytes on each side of each area's edges.
TEST(MemoryMap, AreaEdges) {
    for (const MemoryArea& area : hiddenSpriteAreas()) {
        SCOPED_TRACE(std::string(area.name));
        // Exactly one area at an edge also means that no two areas overlap there.
        EXPECT_EQ(areasMetBy(area.first, area.first).size(), 1u);
        EXPECT_EQ(areasMetBy(area.last, area.last).size(), 1u);
        // An area that begins at 0 has no byte below it to ask for, so the lower neighbour is left
        // out there.
        if (area.first > 0) {
            EXPECT_TRUE(areasMetBy(area.first - 1, area.first - 1).empty());
        }
        EXPECT_TRUE(areasMetBy(area.last + 1, area.last + 1).empty());
    }
}

}  // namespace
}  // namespace mevrolxx::testing
