// ASCII letters and their case: names compared without regard to it (extensions, palette
// names), and the letters and digits that names are made of.
#pragma once

#include <string_view>

namespace mevrolxx {

// Whether `c` is an ASCII letter, small or capital.
constexpr bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

constexpr bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// `c` as its capital when it is a small ASCII letter, else itself.
constexpr char upperCase(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

// Whether `a` and `b` are the same text when every ASCII capital is read as its small letter.
bool sameWithoutCase(std::string_view a, std::string_view b);

// Whether `text` ends with `end` so read.
bool endsWithoutCase(std::string_view text, std::string_view end);

}  // namespace mevrolxx
