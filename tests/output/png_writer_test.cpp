// The PNG writer: whole files read back by the tool's PNG reader.
#include "output/png_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "platform/platform_memory.h"

#include "support/png_pixels.h"

namespace mevrolxx::testing {
namespace {

// Rows from a picture in memory, one painter per thread; each notes the rows it was asked for.
struct PicturePainter {
    const std::vector<std::uint8_t>* pixels = nullptr;
    std::uint32_t width = 0;
    std::vector<std::uint32_t> asked;
};

void paintFromPicture(void* painter, std::uint32_t y, std::uint8_t* out) {
    auto& picture = *static_cast<PicturePainter*>(painter);
    picture.asked.push_back(y);
    std::memcpy(out, picture.pixels->data() + std::size_t{y} * picture.width, picture.width);
}

// The file writePng makes of `pixels` with `threads` painters, each asked for rows in increasing
// order, and between them for every row.
std::string writePicture(std::uint32_t width, std::uint32_t height, const std::vector<Rgb>& palette,
                         const std::vector<std::uint8_t>& pixels, std::size_t threads) {
    std::string file;
    std::vector<PicturePainter> painters(threads, PicturePainter{&pixels, width, {}});
    PngRows rows;
    rows.paint = paintFromPicture;
    for (PicturePainter& painter : painters) rows.painters.push_back(&painter);
    EXPECT_TRUE(writePng({[](void* context, const std::uint8_t* bytes, std::size_t count) {
                              static_cast<std::string*>(context)->append(
                                  reinterpret_cast<const char*>(bytes), count);
                          },
                          &file},
                         width, height, palette.data(), palette.size(), rows));
    std::vector<bool> seen(height, false);
    for (const PicturePainter& painter : painters) {
        EXPECT_TRUE(std::is_sorted(painter.asked.begin(), painter.asked.end()));
        for (const std::uint32_t y : painter.asked) seen[y] = true;
    }
    EXPECT_EQ(std::count(seen.begin(), seen.end(), false), 0);
    return file;
}

// Each picture on one thread and on several: the same bytes, read back whole by the tool's
// reader and by the test decoder, whose zlib checks the joined stream's Adler-32.
TEST(PngWriter, FilesReadBackWhole) {
    struct Case {
        const char* name;
        std::uint32_t width;
        std::uint32_t height;
        std::size_t entries;
        std::uint32_t seed;  // 0: a smooth picture, rows repeating in fives; else noise
    };
    const Case cases[] = {
        {"one pixel", 1, 1, 1, 0},
        {"smooth, a full palette, one piece", 300, 200, 256, 0},
        {"noise over several IDAT chunks and two pieces", 700, 700, 256, 12345},
        {"a narrow tall picture", 3, 900, 7, 99},
        {"smooth in eleven pieces", 2000, 1400, 200, 0},
        {"rows wider than a piece: a piece a row", 300000, 3, 256, 77},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Rgb> palette;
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
        const std::string file = writePicture(c.width, c.height, palette, pixels, 1);
        for (const std::size_t threads : {std::size_t{2}, std::size_t{5}}) {
            EXPECT_EQ(writePicture(c.width, c.height, palette, pixels, threads), file) << threads;
        }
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

// Where the system gives no thread, the calling thread makes every piece, to the same bytes.
TEST(PngWriter, WithoutThreads) {
    std::vector<std::uint8_t> pixels(2000 * 300);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        pixels[i] = static_cast<std::uint8_t>(i % 2000 / 7 + i / 2000 / 3);
    }
    const std::vector<Rgb> palette(256, Rgb{1, 2, 3});
    const std::string threaded = writePicture(2000, 300, palette, pixels, 4);
    memory::World world;
    world.noThreads = true;
    memory::enterWorld(world);
    const std::string alone = writePicture(2000, 300, palette, pixels, 4);
    memory::leaveWorld();
    EXPECT_EQ(alone, threaded);
    EXPECT_EQ(decodePng(alone).pixels, pixels);
}

// The threads are the cores the process may run on, fewer for rows so wide that their buffers
// would take more than 8 MiB together, or for pictures of fewer pieces.
TEST(PngWriter, Threads) {
    struct Row {
        std::size_t cores;
        std::uint32_t width;
        std::uint32_t height;
        std::size_t threads;
    };
    const Row rows[] = {
        {6, 8192, 8192, 6}, {6, 600000, 100, 3}, {6, 1u << 30, 2, 1}, {1, 8192, 8192, 1},
        {6, 8192, 70, 3},   {6, 8192, 31, 1},    {6, 1, 1, 1},        {64, 8192, 8192, 11},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(::testing::Message()
                     << row.cores << " cores, " << row.width << " x " << row.height);
        memory::World world;
        world.cores = row.cores;
        memory::enterWorld(world);
        EXPECT_EQ(pngThreads(row.width, row.height), row.threads);
        memory::leaveWorld();
    }
}

}  // namespace
}  // namespace mevrolxx::testing
