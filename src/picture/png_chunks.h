// The pieces of the PNG format that its reader and its writer share: the file signature, the
// big-endian words of chunk lengths and header fields, the chunk CRC and the Paeth predictor.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace mevrolxx {

// The eight bytes every PNG file starts with.
inline constexpr std::uint8_t pngFileSignature[8] = {137, 80, 78, 71, 13, 10, 26, 10};

// The 32-bit big-endian word at `bytes` (four bytes).
std::uint32_t readBigEndian(const std::uint8_t* bytes);

// Writes `value` as a 32-bit big-endian word into the four bytes at `out`.
void putBigEndian(std::uint8_t* out, std::uint32_t value);

// The CRC of a chunk's type and data, continued from `crc` (0 to start), for any `count`.
std::uint32_t pngCrc(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count);

// The Paeth predictor of a byte from its left, upper and upper-left neighbours (each 0 to 255):
// the one nearest to left + up - upLeft, preferring left, then up, on a tie. Inline: the reader
// and the writer's filter choice call it for every pixel.
inline int pngPaeth(int left, int up, int upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return left;
    return toUp <= toUpLeft ? up : upLeft;
}

}  // namespace mevrolxx
