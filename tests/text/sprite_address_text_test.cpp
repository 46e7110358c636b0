// The sprite address of the command line, in each of its spellings, and what is refused.
#include "text/sprite_address_text.h"

#include <string>

#include <gtest/gtest.h>

namespace mevrolxx::testing {
namespace {

// Runs a table of texts through spriteAddressFromText and checks first whether a value comes back,
// then which one. The accepted rows are all multiples of 64 from 0 to 0xFFC0, written in decimal
// or in hex after "$", "0x" or "0X".
TEST(SpriteAddressText, SpellingsAndRefusals) {
    struct Row {
        std::string text;
        long address;  // -1: refused
    };
    // 4294967296 is 2^32, which would wrap to the acceptable 0 in 32 bits. The row built with
    // length 7 keeps its trailing NUL; without the length the string would end at "0x2000", an
    // accepted text.
    const Row rows[] = {
        {"$2000", 0x2000},
        {"0x2000", 0x2000},
        {"0X2000", 0x2000},
        {"8192", 0x2000},
        {"$c000", 0xC000},
        {"0xc000", 0xC000},
        {"0XcF40", 0xCF40},
        {"0", 0},
        {"$0", 0},
        {"0x0", 0},
        {"0x00", 0},
        {"$FFC0", 0xFFC0},
        {"0xFFC0", 0xFFC0},
        {"65472", 0xFFC0},
        {"832", 832},
        {"0x340", 832},
        {"08192", 0x2000},
        {"0x0000000002000", 0x2000},
        {"0xFFC1", -1},
        {"0x10000", -1},
        {"$10000", -1},
        {"65536", -1},
        {"0x2001", -1},
        {"8193", -1},
        {"", -1},
        {"$", -1},
        {"0x", -1},
        {"0X", -1},
        {"x2000", -1},
        {"0x0x2000", -1},
        {"$0x2000", -1},
        {"0x$2000", -1},
        {"00x2000", -1},
        {"0b1000000", -1},
        {"$$2000", -1},
        {"-64", -1},
        {"+64", -1},
        {" 0x2000", -1},
        {"0x2000 ", -1},
        {"0x1g00", -1},
        {"2000h", -1},
        {"0x2000.", -1},
        {std::string("0x2000\0", 7), -1},
        {"99999999999999999999999999", -1},
        {"0xFFFFFFFFFFFFFFFFFFC0", -1},
        {"4294967296", -1},
        {"4294967232", -1},
    };
    for (const Row& row : rows) {
        // The quotes make empty texts and stray spaces visible in a failure message.
        SCOPED_TRACE("\"" + row.text + "\"");
        const std::optional<std::uint32_t> address = spriteAddressFromText(row.text);
        // A mismatch here ends the test, so later rows do not run.
        ASSERT_EQ(address.has_value(), row.address >= 0);
        if (address) {
            EXPECT_EQ(*address, static_cast<std::uint32_t>(row.address));
        }
    }
}

}  // namespace
}  // namespace mevrolxx::testing
