// Number texts used for every number the tool prints or writes into a source file.
#include "text/number_text.h"

#include <charconv>

namespace mevrolxx {

char* putDecimal(char* out, std::int64_t n) {
    return std::to_chars(out, out + maxDecimalLength, n).ptr;
}

std::string decimalText(std::int64_t n) {
    char text[maxDecimalLength + 1];
    return std::string(text, putDecimal(text, n));
}

std::string hexText(std::uint8_t v) {
    static constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    if (v >= 16u) text.push_back(digits[v >> 4u]);
    text.push_back(digits[v & 15u]);
    return text;
}

std::string padLeft(std::string_view text, std::int64_t width, char fill) {
    const std::size_t wanted = width < 0 ? 0u : static_cast<std::size_t>(width);
    if (text.size() >= wanted) return std::string(text.substr(0, wanted));
    std::string padded(wanted - text.size(), fill);
    padded.append(text);
    return padded;
}

std::string byteText(std::uint8_t v, bool hex) {
    return std::string(byteTextCharacters(v, hex), 3);
}

}  // namespace mevrolxx
