// Reads the sprite address of the command line.
#include "text/sprite_address_text.h"

namespace mevrolxx {

namespace {

// The value of digit `c` in base 10 or 16, or -1 where it is none.
int digitValue(char c, bool hex) {
    if (c >= '0' && c <= '9') return c - '0';
    if (hex && c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (hex && c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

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
        const int digit = digitValue(c, hex);
        if (digit < 0) return std::nullopt;
        // Past $FFFF the value only has to stay too large: it cannot overflow.
        if (value <= 0xFFFF) value = value * (hex ? 16 : 10) + static_cast<std::uint32_t>(digit);
    }
    if (value > 0xFFC0 || value % 64 != 0) return std::nullopt;
    return value;
}

}  // namespace mevrolxx
