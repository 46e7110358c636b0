// The PNG pieces the reader and the writer share: words, CRCs and the Paeth predictor.
#include "picture/png_chunks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace mevrolxx::testing {
namespace {

const std::uint8_t* bytesOf(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

TEST(PngChunks, BigEndianWords) {
    std::uint8_t bytes[4] = {};
    putBigEndian(bytes, 0x89ABCDEFu);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4),
              (std::vector<std::uint8_t>{0x89, 0xAB, 0xCD, 0xEF}));
    EXPECT_EQ(readBigEndian(bytes), 0x89ABCDEFu);
    const std::uint8_t header[4] = {0, 0, 0, 13};
    EXPECT_EQ(readBigEndian(header), 13u);
}

// Every PNG ends with the same IEND chunk, whose CRC any PNG file shows; a CRC goes on over
// pieces as over the whole.
TEST(PngChunks, CrcOfTypeAndData) {
    EXPECT_EQ(pngCrc(0, bytesOf("IEND"), 4), 0xAE426082u);
    const std::string chunk = "IHDR\0\0\0\x01\0\0\0\x01\x08\x03\0\0\0";
    const std::uint32_t whole = pngCrc(0, bytesOf(chunk), chunk.size());
    EXPECT_EQ(pngCrc(pngCrc(0, bytesOf(chunk), 4), bytesOf(chunk) + 4, chunk.size() - 4), whole);
    EXPECT_EQ(pngCrc(whole, nullptr, 0), whole);
}

TEST(PngChunks, PaethPredictor) {
    struct Case {
        const char* name;
        int left, up, upLeft, expected;
    };
    const Case cases[] = {
        {"all equal", 7, 7, 7, 7},
        {"a vertical edge: up", 10, 200, 10, 200},
        {"a horizontal edge: left", 200, 10, 10, 200},
        {"up-left nearest", 100, 0, 50, 50},
        {"left and up-left tie: left", 40, 130, 100, 40},
        {"up and up-left tie: up", 70, 10, 50, 10},
        {"an estimate below 0", 10, 0, 255, 0},
        {"the extremes", 255, 0, 255, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pngPaeth(c.left, c.up, c.upLeft), c.expected);
    }
}

}  // namespace
}  // namespace mevrolxx::testing
