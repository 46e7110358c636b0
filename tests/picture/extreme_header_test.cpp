// Whole runs over pictures whose width, height or image size hold extreme values, in whole,
// cut and header-only files: each ends with its one message or a normal end, and the reader
// never holds more pixels than the file holds.
#include <limits>

#include <gtest/gtest.h>

#include "bmp_builder.h"
#include "picture/bmp_reader.h"
#include "support/runs.h"

namespace mevrolxx::testing {
namespace {

constexpr std::int32_t minInt = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t maxInt = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t oneGiB = 1 << 30;

// The values tried in each field, in this order.
constexpr std::int32_t extremes[] = {minInt, -1, 0, 1, 4, 2147483644, maxInt, oneGiB};

// 28 × 24 pixels, a frame with its corner at column 2, row 1 and an empty inside: the frame's
// bottom-right corner is the picture's last pixel. 1078 + 672 = 1750 bytes as a file.
sheets::Picture baseline() {
    sheets::Picture picture = sheets::blankPicture(28, 24);
    sheets::drawFrame(picture, 2, 1);
    return picture;
}

enum class Field { width, height, sizeImage };

// How a file is cut. The file's rows run bottom to top: picture row 1, the frame's top edge, is
// the 23rd row in the file and ends at byte 1078 + 23 × 28 = 1722.
struct Shape {
    const char* name;
    std::optional<std::size_t> cut;
};
const Shape wholeFile = {"whole file", std::nullopt};
const Shape cutInTopRow = {"cut inside the top row, outside the frame", 1740};
const Shape cutAtCorner = {"cut before the frame's top-right corner", 1721};
const Shape cutInHeader = {"cut before biBitCount", 28};

// One outcome per value of `extremes`: n a normal end, s no sprite found, w the width message,
// b the bit-count message.
struct Row {
    Field field;
    Shape shape;
    const char* outcomes;
};
const Row rows[] = {
    {Field::sizeImage, wholeFile, "nnnnnnnn"},   {Field::sizeImage, cutInTopRow, "nnnnnnnn"},
    {Field::sizeImage, cutAtCorner, "ssssssss"}, {Field::sizeImage, cutInHeader, "bbbbbbbb"},
    {Field::width, wholeFile, "swswssws"},       {Field::width, cutInTopRow, "swswssws"},
    {Field::width, cutAtCorner, "swswssws"},     {Field::width, cutInHeader, "bwbwbbwb"},
    {Field::height, wholeFile, "sssssnnn"},      {Field::height, cutInTopRow, "sssssnnn"},
    {Field::height, cutAtCorner, "ssssssss"},    {Field::height, cutInHeader, "bbbbbbbb"},
};

// The progress line of the one sprite. A bottom-up file fills the picture's last rows, so in a
// taller picture the frame sits 24 rows above its bottom.
std::string progressLine(std::int32_t height) {
    switch (height) {
        case 2147483644:
            return " >> processing sprite: 0 at position 3, 2147483622 | offset: 60129541419";
        case maxInt:
            return " >> processing sprite: 0 at position 3, 2147483625 | offset: 60129541503";
        case oneGiB:
            return " >> processing sprite: 0 at position 3, 1073741802 | offset: 30064770459";
        default:
            return " >> processing sprite: 0 at position 3, 2 | offset: 59";
    }
}

std::string expectedConsole(char outcome, std::int32_t height) {
    switch (outcome) {
        case 'n':
            return bannerLine() + crlfLines({progressLine(height)});
        case 's':
            return bannerLine() + crlfLines({"Error: No spritedata found in source file."});
        case 'w':
            return bannerLine() +
                   crlfLines({"Error: Wromg bitmap format. Bitmap width must be a multiple of 4."});
        default:
            return bannerLine() +
                   crlfLines({"Error: Wromg bitmap format. Use only 256color files."});
    }
}

std::size_t storedPixels(const std::string& file, bool unknownSize) {
    memory::World world;
    world.files["sheet.bmp"] = file;
    world.unknownSizes = unknownSize;
    BmpHeader header;
    PixelBuffer pixels;
    PicturePalette palette;
    EXPECT_EQ(memory::readInWorld(
                  world, "sheet.bmp",
                  [&](platform::FileId id) { return loadBitmap(id, header, pixels, palette); }),
              ReadFailure::none);
    std::size_t stored = 0;
    for (const PixelRun& run : pixels.runs) stored += run.length;
    return stored;
}

TEST(ExtremeHeaders, EachRunEndsWithItsMessage) {
    const sheets::Picture picture = baseline();
    for (const Row& row : rows) {
        for (std::size_t i = 0; i < std::size(extremes); ++i) {
            const std::int32_t value = extremes[i];
            sheets::BmpOptions options;
            options.truncateAt = row.shape.cut;
            if (row.field == Field::width) options.biWidth = value;
            if (row.field == Field::height) options.biHeight = value;
            if (row.field == Field::sizeImage) options.biSizeImage = value;
            const std::string file = sheets::encodeBmp(picture, options);
            const char outcome = row.outcomes[i];
            const std::int32_t height = row.field == Field::height ? value : 24;
            // Known size (a file) and unknown size (a pipe) take different paths in the reader.
            for (const bool unknownSize : {false, true}) {
                SCOPED_TRACE(std::string(row.field == Field::width    ? "biWidth "
                                         : row.field == Field::height ? "biHeight "
                                                                      : "biSizeImage ") +
                             std::to_string(value) + ", " + row.shape.name +
                             (unknownSize ? ", unknown size" : ""));
                memory::World world;
                world.arguments = {"-s", "sheet.bmp", "-d", "out.asm", "-b", "out.bin"};
                world.files = {{"sheet.bmp", file}};
                world.unknownSizes = unknownSize;
                testing::runWorld(world);
                EXPECT_EQ(world.exitStatus, outcome == 'n' ? 0 : 1);
                EXPECT_EQ(world.console, expectedConsole(outcome, height));
                if (outcome == 'n') {
                    EXPECT_EQ(world.files.at("out.bin"), std::string(64, '\0'));
                    EXPECT_EQ(std::count(world.files.at("out.asm").begin(),
                                         world.files.at("out.asm").end(), '\n'),
                              26);
                } else {
                    EXPECT_EQ(world.files.size(), 1u);
                }
                // At most the bytes after the palette, where the rows start.
                EXPECT_LE(storedPixels(file, unknownSize),
                          file.size() > 1078 ? file.size() - 1078 : 0);
            }
        }
    }
}

TEST(ExtremeHeaders, TinyFilesClaimingHugePictures) {
    // The header alone, then at most a few pixel bytes of the frame colour: memory and time
    // follow these bytes, not the claimed width × height.
    struct Case {
        std::int32_t width;
        std::int32_t height;
        std::size_t pixelBytes;
        const char* message;
    };
    const Case cases[] = {
        {2147483644, maxInt, 46, "Error: No spritedata found in source file."},
        {2147483644, -maxInt, 46, "Error: No spritedata found in source file."},
        {4, maxInt, 46, "Error: No spritedata found in source file."},
        {maxInt, maxInt, 46, "Error: Wromg bitmap format. Bitmap width must be a multiple of 4."},
        {minInt, minInt, 46, "Error: No spritedata found in source file."},
        {2147483644, maxInt, 0, "Error: No spritedata found in source file."},
    };
    for (const Case& c : cases) {
        for (const std::int32_t sizeImage : {0, maxInt, oneGiB, minInt}) {
            SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) +
                         ", biSizeImage " + std::to_string(sizeImage));
            std::string file =
                sheets::bmpHeaderBytes(19778, 54, c.width, c.height, 8, 0, sizeImage);
            file.append(c.pixelBytes, static_cast<char>(255));
            const memory::World world =
                runTool({"-s", "sheet.bmp", "-d", "out.asm"}, {{"sheet.bmp", file}});
            EXPECT_EQ(world.console, bannerLine() + crlfLines({c.message}));
            EXPECT_LE(storedPixels(file, false), c.pixelBytes);
            EXPECT_LE(storedPixels(file, true), c.pixelBytes);
        }
    }
}

}  // namespace
}  // namespace mevrolxx::testing
