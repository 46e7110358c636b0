// The PNG writer: the filter each row gets, and whole files read back by the tool's PNG reader.
#include "output/png_writer.h"

#include <gtest/gtest.h>

#include "support/png_pixels.h"

namespace mevrolxx::testing {
namespace {

TEST(PngWriter, ChosenFilter) {
    using Row = std::vector<std::uint8_t>;
    struct Case {
        const char* name;
        Row row;
        Row prior;  // empty: the first row
        std::uint8_t expected;
    };
    const Case cases[] = {
        {"zeros: None, the lowest of equal sums", {0, 0, 0, 0}, {}, 0},
        {"small values: None", {1, 0, 1, 0}, {9, 9, 9, 9}, 0},
        {"a ramp: Sub", {10, 20, 30, 40, 50}, {}, 1},
        {"the row above again: Up", {90, 13, 200, 7}, {90, 13, 200, 7}, 2},
        {"the mean of left and up", {0, 50, 75, 87}, {100, 100, 100, 100}, 3},
        {"a steep gradient down and right: Paeth", {60, 70, 80, 90}, {10, 20, 30, 40}, 4},
        {"bytes above 127 count as small negative ones", {255, 1, 255, 1}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::uint8_t* prior = c.prior.empty() ? nullptr : c.prior.data();
        EXPECT_EQ(chosenPngFilter(c.row.data(), prior, c.row.size()), c.expected);
        // The chosen filter leaves a sum no larger than any other.
        std::vector<std::uint8_t> out(c.row.size());
        auto sumOf = [&](std::uint8_t filter) {
            filterPngRow(filter, c.row.data(), prior, c.row.size(), out.data());
            unsigned sum = 0;
            for (const std::uint8_t b : out) sum += b < 128 ? b : 256u - b;
            return sum;
        };
        for (std::uint8_t filter = 0; filter < 5; ++filter) {
            EXPECT_LE(sumOf(c.expected), sumOf(filter)) << int{filter};
        }
    }
}

std::string writePng(std::uint32_t width, std::uint32_t height,
                     const std::vector<PngColour>& palette,
                     const std::vector<std::uint8_t>& pixels) {
    std::string file;
    PngWriter writer({[](void* context, const std::uint8_t* bytes, std::size_t count) {
                          static_cast<std::string*>(context)->append(
                              reinterpret_cast<const char*>(bytes), count);
                      },
                      &file});
    EXPECT_TRUE(writer.start(width, height, palette.data(), palette.size()));
    for (std::uint32_t y = 0; y < height; ++y) writer.writeRow(pixels.data() + y * width);
    writer.finish();
    return file;
}

TEST(PngWriter, FilesReadBackWhole) {
    struct Case {
        const char* name;
        std::uint32_t width;
        std::uint32_t height;
        std::size_t entries;
        std::uint32_t seed;  // 0: a smooth picture; else noise, which compresses badly
    };
    const Case cases[] = {
        {"one pixel", 1, 1, 1, 0},
        {"smooth, a full palette", 300, 200, 256, 0},
        {"noise over several IDAT chunks", 700, 700, 256, 12345},
        {"a narrow tall picture", 3, 900, 7, 99},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<PngColour> palette;
        for (std::size_t k = 0; k < c.entries; ++k) {
            palette.push_back({static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(255 - k),
                               static_cast<std::uint8_t>(k * 7)});
        }
        std::vector<std::uint8_t> pixels(std::size_t{c.width} * c.height);
        std::uint32_t state = c.seed;
        for (std::size_t i = 0; i < pixels.size(); ++i) {
            state = state * 1103515245u + 12345u;
            const std::size_t x = i % c.width;
            const std::size_t y = i / c.width;
            pixels[i] =
                static_cast<std::uint8_t>((c.seed != 0 ? state >> 16 : x / 3 + y / 5) % c.entries);
        }
        const std::string file = writePng(c.width, c.height, palette, pixels);
        const DecodedPng png = decodePng(file);
        ASSERT_EQ(png.failure, "");
        EXPECT_EQ(png.toolRead, ReadFailure::none);
        EXPECT_EQ(png.toolRows, c.height);
        EXPECT_EQ(png.width, c.width);
        EXPECT_EQ(png.height, c.height);
        EXPECT_EQ(png.pixels, pixels);
        ASSERT_EQ(png.palette.size(), c.entries);
        for (std::size_t k = 0; k < c.entries; ++k) {
            EXPECT_EQ(png.palette[k],
                      static_cast<std::uint32_t>(palette[k].red << 16 | palette[k].green << 8 |
                                                 palette[k].blue));
        }
        EXPECT_EQ(png.chunks.front(), "IHDR");
        EXPECT_EQ(png.chunks[1], "PLTE");
        EXPECT_EQ(png.chunks.back(), "IEND");
        for (std::size_t k = 2; k + 1 < png.chunks.size(); ++k) EXPECT_EQ(png.chunks[k], "IDAT");
        if (c.seed == 12345) {
            EXPECT_GT(png.chunks.size(), 4u);
        }
    }
}

}  // namespace
}  // namespace mevrolxx::testing
