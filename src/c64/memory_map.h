// The parts of the C64's memory where the VIC-II would not show sprites that a program put there
// with the KERNAL's default setup: for the warnings on the addresses of the PRG file and the BASIC
// listing.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace mevrolxx {

// A part of memory, first and last byte inclusive, and what it holds as a warning names it.
struct MemoryArea {
    std::uint32_t first = 0;
    std::uint32_t last = 0;
    std::string_view name;
};

// The areas in address order: the zero page, stack and system area ($0000-$033F), the screen
// the KERNAL sets up ($0400-$07FF), and the character ROM images the VIC-II sees in banks 0 and 2
// ($1000-$1FFF, $9000-$9FFF). A table of constants: nothing is allocated on its first use.
const std::array<MemoryArea, 4>& hiddenSpriteAreas();

// The areas that the bytes first..last (inclusive, first <= last) meet, in address order, each
// once; empty when they meet none.
std::vector<MemoryArea> areasMetBy(std::uint32_t first, std::uint32_t last);

}  // namespace mevrolxx
