// The C64's memory areas where the VIC-II would not show sprites.
#include "c64/memory_map.h"

namespace mevrolxx {

namespace {

constexpr std::array<MemoryArea, 4> areas = {{
    {0x0000, 0x033F, "the zero page and system area"},
    {0x0400, 0x07FF, "the screen at $0400"},
    {0x1000, 0x1FFF, "the character ROM image at $1000"},
    {0x9000, 0x9FFF, "the character ROM image at $9000"},
}};

}  // namespace

const std::array<MemoryArea, 4>& hiddenSpriteAreas() {
    return areas;
}

std::vector<MemoryArea> areasMetBy(std::uint32_t first, std::uint32_t last) {
    std::vector<MemoryArea> met;
    for (const MemoryArea& area : hiddenSpriteAreas()) {
        if (first <= area.last && area.first <= last) met.push_back(area);
    }
    return met;
}

}  // namespace mevrolxx
