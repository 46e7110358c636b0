// Number texts used for every number the tool prints or writes into a source file.
#include "text/number_text.h"

namespace mevrolxx {

char* putDecimal(char* out, std::int64_t n) {
    // Work on the magnitude as unsigned so that the most negative value needs no special case.
    std::uint64_t magnitude =
        n < 0 ? ~static_cast<std::uint64_t>(n) + 1u : static_cast<std::uint64_t>(n);
    char digits[maxDecimalLength];
    int count = 0;
    do {
        digits[count++] = static_cast<char>('0' + magnitude % 10u);
        magnitude /= 10u;
    } while (magnitude != 0u);
    if (n < 0) *out++ = '-';
    while (count > 0) *out++ = digits[--count];
    return out;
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
