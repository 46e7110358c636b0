// Overlay pairs: which colour goes over, and the two sprites the split gives.
#include "sprites/overlay_split.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace mevrolxx::testing {
namespace {

// A sprite from its top rows of art, the rest `fill`: a hex digit is that C64 colour, "t"
// transparency, "x" no C64 colour, "." the fill.
SpriteColourNumbers sprite(const std::vector<std::string>& art, std::uint8_t fill = 0) {
    SpriteColourNumbers numbers;
    // Filled before the art is read, because "." and the pixels right of or below the art are
    // never written afterwards.
    numbers.fill(fill);
    for (std::size_t r = 0; r < art.size(); ++r) {
        for (std::size_t c = 0; c < art[r].size(); ++c) {
            const char ch = art[r][c];
            // Row-major, so art must stay within the sprite: a row longer than spriteWidth would
            // run on into the next one.
            std::uint8_t& number = numbers[r * spriteWidth + c];
            if (ch == 't') {
                number = transparentColour;
            } else if (ch == 'x') {
                number = foreignColour;
            } else if (ch != '.') {
                // Base 16, so "a" gives 10. std::stoi throws on a character that is no hex digit,
                // so a mistyped one fails the test.
                number = static_cast<std::uint8_t>(std::stoi(std::string(1, ch), nullptr, 16));
            }
        }
    }
    return numbers;
}

// Pens from their top rows of art, the rest 0.
SpritePens pens(const std::vector<std::string>& art) {
    SpritePens result{};
    for (std::size_t r = 0; r < art.size(); ++r) {
        for (std::size_t c = 0; c < art[r].size(); ++c) {
            // Takes digits only: "3" gives 3, but "." would wrap round to 254.
            result[r * spriteWidth + c] = static_cast<std::uint8_t>(art[r][c] - '0');
        }
    }
    return result;
}

// The colours are C64 numbers, while the art holds pens: 0 for the background, 1 and 3 for the
// shared colours, 2 for the sprite's own. With shared colours {10, 3, 4}, a 3 is pen 1, a 4 is pen
// 3 and a 10 is pen 0. The overlay's art is 1 where the hires colour shows.
struct Expected {
    std::uint8_t hires;
    std::uint8_t own;
    std::vector<std::string> multicolour;
    std::vector<std::string> overlay;
};

TEST(OverlaySplit, Pairs) {
    struct Row {
        const char* name;
        SpriteColourNumbers numbers;
        SharedColours shared;
        // Empty where no split exists.
        std::optional<Expected> expected;
    };
    // In the first row, "1122557." has 7 beside the background 0. With 7 moved to the overlay,
    // that pair becomes 00, and the rest reads 11, 33, 22.
    const Row rows[] = {
        {"hires details over a multicolour body",
         sprite({"1122557.", "7.22..11", "55..11..", "..7722.."}),
         {},
         Expected{7,
                  5,
                  {"11332200", "00330011", "22001100", "00003300"},
                  {"00000010", "10000000", "00000000", "00110000"}}},
        {"no own colour left: the background's number",
         sprite({"1122.6..", "..22..11"}),
         {},
         Expected{6, 0, {"11330000", "00330011"}, {"00000100", "00000000"}}},
        {"fewest pixels first, before the lower number",
         sprite({"55551166", "..11...."}),
         {},
         Expected{6, 5, {"22221100", "00110000"}, {"00000011", "00000000"}}},
        {"same count: the lower number first",
         sprite({"551166..", "..11...."}),
         {},
         Expected{5, 6, {"00112200", "00110000"}, {"11000000", "00000000"}}},
        {"the last colour in the order; its pixels take their pair's other colour",
         sprite({"15113522", "....5..."}),
         {},
         Expected{5, 3, {"11112233", "00000000"}, {"01000100", "00001000"}}},
        {"shared colours and background as given",
         sprite({"3344.0", "33..44"}, 10),
         {10, 3, 4},
         Expected{0, 10, {"113300", "110033"}, {"000001", "000000"}}},
        {"transparency is the background",
         sprite({"tt11t3", "22tt.."}),
         {},
         Expected{3, 0, {"001100", "330000"}, {"000001", "0000"}}},
        {"two unpaired pairs that no one colour mends", sprite({"1256", "3344"}), {}, {}},
        {"more than one own colour whichever is taken out", sprite({"3344556", "6"}), {}, {}},
        {"a pixel of no C64 colour", sprite({"1122x.7."}), {}, {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<OverlayPair> pair = splitOverlay(row.numbers, row.shared);
        // Fatal, since the lines below dereference both optionals; a mismatch also ends the test
        // before the later rows.
        ASSERT_EQ(pair.has_value(), row.expected.has_value());
        if (!pair) continue;
        // Widened to int because gtest prints a std::uint8_t as a character.
        EXPECT_EQ(int{pair->hiresColour}, int{row.expected->hires});
        EXPECT_EQ(int{pair->multicolourOwn}, int{row.expected->own});
        // Compares whole sprites, so a stray pen outside the drawn art fails too.
        EXPECT_EQ(pair->multicolourPens, pens(row.expected->multicolour));
        EXPECT_EQ(pair->hiresPens, pens(row.expected->overlay));
    }
}

}  // namespace
}  // namespace mevrolxx::testing
