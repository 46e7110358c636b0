// Reads the sprite address of the command line.
#include "text/sprite_address_text.h"

#include "text/number_text.h"

namespace mevrolxx {

std::optional<std::uint32_t> spriteAddressFromText(std::string_view text) {
    bool hex = false;
    if (text.starts_with('$')) {
        hex = true;
        text.remove_prefix(1);
    } else if (text.starts_with("0x") || text.starts_with("0X")) {
        hex = true;
        text.remove_prefix(2);
    }
    if (text.empty()) return std::nullopt;
    std::uint32_t value = 0;
    for (const char c : text) {
        const int digit = digitIn(c, hex ? 16 : 10);
        if (digit < 0) return std::nullopt;
        // Past $FFFF the value only has to stay too large: it cannot overflow.
        if (value <= 0xFFFF) value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    if (value > 0xFFC0 || value % 64 != 0) return std::nullopt;
    return value;
}

}  // namespace mevrolxx
