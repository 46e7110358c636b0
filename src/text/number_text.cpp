// Number texts used for every number the tool prints or writes into a source file.
#include "text/number_text.h"

#include <cstring>

namespace mevrolxx {

namespace {

// "00" "01" ... "99": two digits per step halves the divisions.
struct DigitPairs {
    char text[200];
};

constexpr DigitPairs makeDigitPairs() {
    DigitPairs pairs{};
    for (int v = 0; v < 100; ++v) {
        pairs.text[2 * v] = static_cast<char>('0' + v / 10);
        pairs.text[2 * v + 1] = static_cast<char>('0' + v % 10);
    }
    return pairs;
}

constexpr DigitPairs digitPairs = makeDigitPairs();

}  // namespace

char* putDecimal(char* out, std::int64_t n) {
    // Work on the magnitude as unsigned so that the most negative value needs no special case.
    std::uint64_t magnitude =
        n < 0 ? ~static_cast<std::uint64_t>(n) + 1u : static_cast<std::uint64_t>(n);
    if (n < 0) *out++ = '-';
    // The digits go in from the back of a scratch area, then move to `out` in one copy.
    char digits[maxDecimalLength];
    char* start = digits + maxDecimalLength;
    while (magnitude >= 100u) {
        start -= 2;
        std::memcpy(start, digitPairs.text + 2 * (magnitude % 100u), 2);
        magnitude /= 100u;
    }
    if (magnitude >= 10u) {
        start -= 2;
        std::memcpy(start, digitPairs.text + 2 * magnitude, 2);
    } else {
        *--start = static_cast<char>('0' + magnitude);
    }
    const std::size_t count = static_cast<std::size_t>(digits + maxDecimalLength - start);
    std::memcpy(out, start, count);
    return out + count;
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
