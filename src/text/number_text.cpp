// Number texts used for every number the tool prints or writes into a source file.
#include "text/number_text.h"

#include <bit>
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

// The number of decimal digits of m (1 for zero). With b = bit_width(m), b × 1233 / 4096 is
// log10(2^b) rounded down, which is the digit count or one less.
int decimalLength(std::uint64_t m) {
    // Entry k is the lowest value written with k + 1 digits.
    static constexpr std::uint64_t lowestOfLength[] = {0u,
                                                       10u,
                                                       100u,
                                                       1000u,
                                                       10000u,
                                                       100000u,
                                                       1000000u,
                                                       10000000u,
                                                       100000000u,
                                                       1000000000u,
                                                       10000000000u,
                                                       100000000000u,
                                                       1000000000000u,
                                                       10000000000000u,
                                                       100000000000000u,
                                                       1000000000000000u,
                                                       10000000000000000u,
                                                       100000000000000000u,
                                                       1000000000000000000u,
                                                       10000000000000000000u};
    const int guess = static_cast<int>(std::bit_width(m)) * 1233 >> 12;
    return guess + (m >= lowestOfLength[guess] ? 1 : 0);
}

}  // namespace

char* putDecimal(char* out, std::int64_t n) {
    // Work on the magnitude as unsigned so that the most negative value needs no special case.
    std::uint64_t magnitude =
        n < 0 ? ~static_cast<std::uint64_t>(n) + 1u : static_cast<std::uint64_t>(n);
    if (n < 0) *out++ = '-';
    // The length is known first, so the digits go straight into place from the back.
    char* const end = out + decimalLength(magnitude);
    char* digits = end;
    // Pairs of digits from the back; the last 32 bits of the value take cheaper arithmetic.
    while (magnitude > 0xFFFFFFFFu) {
        digits -= 2;
        std::memcpy(digits, digitPairs.text + 2 * (magnitude % 100u), 2);
        magnitude /= 100u;
    }
    auto small = static_cast<std::uint32_t>(magnitude);
    while (small >= 100u) {
        digits -= 2;
        std::memcpy(digits, digitPairs.text + 2 * (small % 100u), 2);
        small /= 100u;
    }
    if (small >= 10u) {
        std::memcpy(digits - 2, digitPairs.text + 2 * small, 2);
    } else {
        digits[-1] = static_cast<char>('0' + small);
    }
    return end;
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
