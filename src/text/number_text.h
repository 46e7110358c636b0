// Number texts used for every number the tool prints or writes into a source file.
//
// Design: pure functions and constant tables, below every stage; the writers' hot loops take
// whole table entries (three or four characters) instead of formatting each byte.
#pragma once

#include <cstddef>
#include <cstdint>

namespace mevrolxx {

// The texts of all 256 byte values as data lines show them, three characters each: "000" ...
// "255", and "$00" ... "$FF" for hex.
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

// The value of `c` as a digit of `base` (10 or 16, hex digits in either case), or -1 where it is
// none: for numbers read from the command line and from palette files.
constexpr int digitIn(char c, int base) {
    int value = -1;
    if (c >= '0' && c <= '9') value = c - '0';
    if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
    if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
    return value < base ? value : -1;
}

// Each text of byteTexts followed by one more character, four characters per value: line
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

// Room enough for the decimal text of any 64-bit value, a sign included.
constexpr std::size_t maxDecimalLength = 20;

// Writes the base-10 digits of n at `out`, without leading zeros ("0" for zero) and with "-" in
// front of a negative value; returns the end of what it wrote.
char* putDecimal(char* out, std::int64_t n);

}  // namespace mevrolxx
