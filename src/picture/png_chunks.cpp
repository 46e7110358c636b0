// The pieces of the PNG format that its reader and its writer share.
#include "picture/png_chunks.h"

#include <zlib.h>

#include <algorithm>

namespace mevrolxx {

namespace {

// zlib counts its input in uInt: larger pieces go in several steps.
constexpr std::size_t largestInput = 1u << 30;

}  // namespace

std::uint32_t readBigEndian(const std::uint8_t* bytes) {
    return static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
           static_cast<std::uint32_t>(bytes[2]) << 8 | static_cast<std::uint32_t>(bytes[3]);
}

void putBigEndian(std::uint8_t* out, std::uint32_t value) {
    out[0] = static_cast<std::uint8_t>(value >> 24);
    out[1] = static_cast<std::uint8_t>(value >> 16);
    out[2] = static_cast<std::uint8_t>(value >> 8);
    out[3] = static_cast<std::uint8_t>(value);
}

std::uint32_t pngCrc(std::uint32_t crc, const std::uint8_t* bytes, std::size_t count) {
    while (count > 0) {
        const std::size_t piece = std::min(count, largestInput);
        crc = static_cast<std::uint32_t>(crc32(crc, bytes, static_cast<uInt>(piece)));
        bytes += piece;
        count -= piece;
    }
    return crc;
}

}  // namespace mevrolxx
