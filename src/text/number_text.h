// Number texts used for every number the tool prints or writes into a source file.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace mevrolxx {

// Base-10 digits of n without leading zeros ("0" for zero), "-" in front of a negative value.
std::string decimalText(std::int64_t n);

// One or two upper-case hexadecimal digits of a byte value, no leading zero: 0 -> "0", 255 -> "FF".
std::string hexText(std::uint8_t v);

// Exactly `width` characters: a shorter text gets `fill` in front, a longer one is cut to its first
// `width` characters. A negative width counts as 0.
std::string padLeft(std::string_view text, std::int64_t width, char fill);

// A byte as it appears on data lines: "000" ... "255", or "$00" ... "$FF" when `hex` is set.
std::string byteText(std::uint8_t v, bool hex);

// The texts of all 256 byte values as byteText gives them, three characters each.
struct ByteTexts {
    char decimal[256 * 3];
    char hex[256 * 3];
};

constexpr ByteTexts makeByteTexts() {
    constexpr char digits[] = "0123456789ABCDEF";
    ByteTexts texts{};
    for (int v = 0; v < 256; ++v) {
        texts.decimal[3 * v] = static_cast<char>('0' + v / 100);
        texts.decimal[3 * v + 1] = static_cast<char>('0' + v / 10 % 10);
        texts.decimal[3 * v + 2] = static_cast<char>('0' + v % 10);
        texts.hex[3 * v] = '$';
        texts.hex[3 * v + 1] = digits[v >> 4];
        texts.hex[3 * v + 2] = digits[v & 15];
    }
    return texts;
}

inline constexpr ByteTexts byteTexts = makeByteTexts();

// The three characters of byteText(v, hex), from the table: for the hot loops that build lines.
inline const char* byteTextCharacters(std::uint8_t v, bool hex) {
    return (hex ? byteTexts.hex : byteTexts.decimal) + 3 * v;
}

// Each text of byteText followed by one more character, four characters per value: line
// builders store a whole entry at once.
struct FollowedByteTexts {
    char decimal[256 * 4];
    char hex[256 * 4];
};

constexpr FollowedByteTexts makeFollowedByteTexts(char follower) {
    FollowedByteTexts texts{};
    for (int v = 0; v < 256; ++v) {
        for (int i = 0; i < 3; ++i) {
            texts.decimal[4 * v + i] = byteTexts.decimal[3 * v + i];
            texts.hex[4 * v + i] = byteTexts.hex[3 * v + i];
        }
        texts.decimal[4 * v + 3] = follower;
        texts.hex[4 * v + 3] = follower;
    }
    return texts;
}

// With a comma behind: a line builder lets the next piece overwrite the comma where none belongs.
inline constexpr FollowedByteTexts byteTextsWithComma = makeFollowedByteTexts(',');
// With a space behind, for the last number of a data line.
inline constexpr FollowedByteTexts byteTextsWithSpace = makeFollowedByteTexts(' ');

// The decimal text of every byte right-aligned in three columns with spaces ("  8", " 24", "255")
// and one more character, four characters per value: for assemblers that read a leading zero as
// the start of an octal number.
struct SpacedDecimalTexts {
    char text[256 * 4];
};

constexpr SpacedDecimalTexts makeSpacedDecimalTexts(char follower) {
    SpacedDecimalTexts texts{};
    for (int v = 0; v < 256; ++v) {
        texts.text[4 * v] = v >= 100 ? static_cast<char>('0' + v / 100) : ' ';
        texts.text[4 * v + 1] = v >= 10 ? static_cast<char>('0' + v / 10 % 10) : ' ';
        texts.text[4 * v + 2] = static_cast<char>('0' + v % 10);
        texts.text[4 * v + 3] = follower;
    }
    return texts;
}

inline constexpr SpacedDecimalTexts spacedDecimalsWithComma = makeSpacedDecimalTexts(',');
inline constexpr SpacedDecimalTexts spacedDecimalsWithSpace = makeSpacedDecimalTexts(' ');

// The four characters of byteText(v, hex) and ",", from the table.
inline const char* byteTextWithComma(std::uint8_t v, bool hex) {
    return (hex ? byteTextsWithComma.hex : byteTextsWithComma.decimal) + 4 * v;
}

// Room enough for decimalText of any 64-bit value.
constexpr std::size_t maxDecimalLength = 20;

// Writes decimalText(n) at `out` and returns the end of what it wrote.
char* putDecimal(char* out, std::int64_t n);

}  // namespace mevrolxx
