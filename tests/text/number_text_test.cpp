// Number texts: decimal, hexadecimal, padding and the data-line byte form.
#include "text/number_text.h"

#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace mevrolxx {
namespace {

// Plain forms of the texts the tool builds from its tables and putDecimal, as the tests' oracle.

// Base-10 digits of n without leading zeros ("0" for zero), "-" in front of a negative value.
std::string decimalText(std::int64_t n) {
    char text[maxDecimalLength + 1];
    return std::string(text, putDecimal(text, n));
}

// One or two upper-case hexadecimal digits of a byte value, no leading zero: 0 -> "0", 255 -> "FF".
std::string hexText(std::uint8_t v) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    if (v >= 16u) text.push_back(digits[v >> 4u]);
    text.push_back(digits[v & 15u]);
    return text;
}

// Exactly `width` characters: a shorter text gets `fill` in front, a longer one is cut to its first
// `width` characters. A negative width counts as 0.
std::string padLeft(std::string_view text, std::int64_t width, char fill) {
    const std::size_t wanted = width < 0 ? 0u : static_cast<std::size_t>(width);
    if (text.size() >= wanted) return std::string(text.substr(0, wanted));
    std::string padded(wanted - text.size(), fill);
    padded.append(text);
    return padded;
}

// The three characters of byte v as data lines show it, from the table.
const char* byteTextCharacters(std::uint8_t v, bool hex) {
    return (hex ? byteTexts.hex : byteTexts.decimal) + 3 * v;
}

// A byte as it appears on data lines: "000" ... "255", or "$00" ... "$FF" when `hex` is set.
std::string byteText(std::uint8_t v, bool hex) {
    return std::string(byteTextCharacters(v, hex), 3);
}

// The four characters of byteText(v, hex) and ",", from the table.
const char* byteTextWithComma(std::uint8_t v, bool hex) {
    return (hex ? byteTextsWithComma.hex : byteTextsWithComma.decimal) + 4 * v;
}

TEST(NumberText, DecimalText) {
    struct Row {
        std::int64_t n;
        const char* text;
    };
    const Row rows[] = {
        {0, "0"},
        {7, "7"},
        {9, "9"},
        {10, "10"},
        {99, "99"},
        {100, "100"},
        {109, "109"},
        {255, "255"},
        {1009, "1009"},
        {98765, "98765"},
        {1000000, "1000000"},
        {-1, "-1"},
        {-10, "-10"},
        {-105, "-105"},
        {std::numeric_limits<std::int64_t>::max(), "9223372036854775807"},
        {std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
    };
    for (const Row& row : rows) EXPECT_EQ(decimalText(row.n), row.text) << row.n;
}

// Every place where the digit count changes, and every power of two, on both sides.
TEST(NumberText, DecimalTextWhereTheLengthChanges) {
    std::vector<std::int64_t> values;
    for (std::int64_t power = 1; power <= std::numeric_limits<std::int64_t>::max() / 10;
         power *= 10) {
        values.insert(values.end(), {power - 1, power, power + 1});
    }
    for (int bit = 0; bit < 63; ++bit) {
        const std::int64_t power = std::int64_t{1} << bit;
        values.insert(values.end(), {power - 1, power, power + 1});
    }
    for (const std::int64_t v : values) {
        EXPECT_EQ(decimalText(v), std::to_string(v));
        EXPECT_EQ(decimalText(-v), std::to_string(-v));
    }
}

TEST(NumberText, HexText) {
    struct Row {
        unsigned v;
        const char* text;
    };
    const Row rows[] = {{0, "0"},   {9, "9"},    {10, "A"},  {15, "F"},
                        {16, "10"}, {171, "AB"}, {255, "FF"}};
    for (const Row& row : rows) {
        EXPECT_EQ(hexText(static_cast<std::uint8_t>(row.v)), row.text) << row.v;
    }
}

TEST(NumberText, PadLeft) {
    struct Row {
        const char* text;
        std::int64_t width;
        char fill;
        const char* padded;
    };
    const Row rows[] = {
        {"5", 3, '0', "005"}, {"200", 3, '0', "200"}, {"1234", 3, '0', "123"}, {"A", 2, '0', "0A"},
        {"", 2, '*', "**"},   {"abc", 0, '0', ""},    {"abc", -5, '0', ""},    {"", 0, '0', ""},
    };
    for (const Row& row : rows) {
        EXPECT_EQ(padLeft(row.text, row.width, row.fill), row.padded)
            << row.text << " to " << row.width;
    }
}

TEST(NumberText, ByteTextInBothBases) {
    EXPECT_EQ(byteText(0, false), "000");
    EXPECT_EQ(byteText(5, false), "005");
    EXPECT_EQ(byteText(60, false), "060");
    EXPECT_EQ(byteText(255, false), "255");
    EXPECT_EQ(byteText(0, true), "$00");
    EXPECT_EQ(byteText(5, true), "$05");
    EXPECT_EQ(byteText(171, true), "$AB");
    EXPECT_EQ(byteText(255, true), "$FF");
    // The table behind the line builders agrees with the padded texts for every byte.
    for (int v = 0; v < 256; ++v) {
        const auto byte = static_cast<std::uint8_t>(v);
        EXPECT_EQ(std::string(byteTextCharacters(byte, false), 3),
                  padLeft(decimalText(byte), 3, '0'));
        EXPECT_EQ(std::string(byteTextCharacters(byte, true), 3),
                  "$" + padLeft(hexText(byte), 2, '0'));
        EXPECT_EQ(std::string(byteTextWithComma(byte, false), 4), byteText(byte, false) + ",");
        EXPECT_EQ(std::string(byteTextWithComma(byte, true), 4), byteText(byte, true) + ",");
    }
}

TEST(NumberText, SpacedDecimalTablesForEveryByte) {
    EXPECT_EQ(std::string(spacedDecimalsWithComma.text + 4 * 8, 4), "  8,");
    EXPECT_EQ(std::string(spacedDecimalsWithComma.text + 4 * 24, 4), " 24,");
    EXPECT_EQ(std::string(spacedDecimalsWithSpace.text + 4 * 255, 4), "255 ");
    EXPECT_EQ(std::string(spacedDecimalsWithSpace.text, 4), "  0 ");
    for (int v = 0; v < 256; ++v) {
        const std::string spaced = padLeft(decimalText(v), 3, ' ');
        EXPECT_EQ(std::string(spacedDecimalsWithComma.text + 4 * v, 4), spaced + ",") << v;
        EXPECT_EQ(std::string(spacedDecimalsWithSpace.text + 4 * v, 4), spaced + " ") << v;
    }
}

}  // namespace
}  // namespace mevrolxx
