// Pictures drawn larger: the block check, the smaller picture, and which mixed block is named.
#include "picture/picture_scale.h"

#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace mevrolxx::testing {
namespace {

// A picture from rows of digits.
PlainPicture pictureOf(const std::vector<std::string>& rows) {
    PlainPicture picture;
    picture.height = static_cast<std::int64_t>(rows.size());
    picture.width = rows.empty() ? 0 : static_cast<std::int64_t>(rows[0].size());
    for (const std::string& row : rows) {
        for (const char c : row) picture.pixels.push_back(static_cast<std::uint8_t>(c - '0'));
    }
    return picture;
}

std::vector<std::string> rowsOf(const PlainPicture& picture) {
    std::vector<std::string> rows;
    for (std::int64_t y = 0; y < picture.height; ++y) {
        std::string row;
        for (std::int64_t x = 0; x < picture.width; ++x) {
            row += static_cast<char>(
                '0' + picture.pixels[static_cast<std::size_t>(y * picture.width + x)]);
        }
        rows.push_back(row);
    }
    return rows;
}

// The picture drawn `scale` times larger.
PlainPicture enlarged(const PlainPicture& picture, int scale) {
    PlainPicture drawn;
    drawn.width = picture.width * scale;
    drawn.height = picture.height * scale;
    for (std::int64_t y = 0; y < drawn.height; ++y) {
        for (std::int64_t x = 0; x < drawn.width; ++x) {
            drawn.pixels.push_back(
                picture.pixels[static_cast<std::size_t>(y / scale * picture.width + x / scale)]);
        }
    }
    return drawn;
}

TEST(PictureScale, BlocksOfOneColour) {
    struct Row {
        const char* name;
        std::vector<std::string> drawn;
        int scale;
        std::vector<std::string> smaller;  // when every block is of one colour
        std::int64_t x = -1;               // else the first mixed block
        std::int64_t y = -1;
    };
    const Row rows[] = {
        {"scale 1 is the picture", {"012", "345"}, 1, {"012", "345"}},
        {"scale 2", {"0011", "0011", "2233", "2233"}, 2, {"01", "23"}},
        {"scale 3", {"000111", "000111", "000111"}, 3, {"01"}},
        {"partial column and row dropped unchecked", {"00117", "00118", "99999"}, 2, {"01"}},
        {"smaller than one block", {"0"}, 2, {}},
        {"mixed block", {"0011", "0012", "2233", "2233"}, 2, {}, 2, 0},
        {"first mixed block row by row, not column by column",
         {"000000", "000000", "000010", "000000", "010000", "000000"},
         2,
         {},
         4,
         2},
        {"first mixed block in its row", {"001010", "000000"}, 2, {}, 2, 0},
        {"mixed in a block's last pixel", {"000", "000", "001"}, 3, {}, 0, 0},
        {"mixed in the dropped row is not looked at", {"00", "00", "01"}, 2, {"0"}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        PlainPicture smaller;
        const MixedBlock mixed = shrinkPicture(pictureOf(row.drawn), row.scale, smaller);
        EXPECT_EQ(mixed.x, row.x);
        EXPECT_EQ(mixed.y, row.y);
        if (!mixed.found()) {
            EXPECT_EQ(rowsOf(smaller), row.smaller);
        }
    }
}

TEST(PictureScale, BlockRowsBottomFirstNameTheSameBlock) {
    // A reader of a bottom-up file meets the block rows from the bottom: noting every mixed
    // block it meets names the same block as the top-down walk.
    const PlainPicture drawn = pictureOf({"0000", "0000", "0100", "0000", "0001", "0000"});
    std::vector<std::uint8_t> target(2);
    MixedBlock first;
    for (std::int64_t y = 2; y >= 0; --y) {
        const std::uint8_t* rows[2] = {drawn.pixels.data() + (2 * y) * 4,
                                       drawn.pixels.data() + (2 * y + 1) * 4};
        const std::int64_t x = shrinkBlockRow(rows, 4, 2, target.data());
        if (x >= 0) noteMixedBlock(first, x, 2 * y);
    }
    EXPECT_EQ(first.x, 0);
    EXPECT_EQ(first.y, 2);
    PlainPicture smaller;
    const MixedBlock whole = shrinkPicture(drawn, 2, smaller);
    EXPECT_EQ(whole.x, first.x);
    EXPECT_EQ(whole.y, first.y);
}

TEST(PictureScale, EnlargedPicturesComeBack) {
    // Random pictures drawn at every scale, with a partial block column and row of noise: the
    // check passes and gives the picture back; one pixel changed in a checked block names that
    // block.
    std::mt19937 random(8);
    auto below = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    for (int scale = 1; scale <= mostScale; ++scale) {
        for (int round = 0; round < 10; ++round) {
            SCOPED_TRACE("scale " + std::to_string(scale) + " round " + std::to_string(round));
            PlainPicture picture;
            picture.width = 1 + below(30);
            picture.height = 1 + below(30);
            for (std::int64_t i = 0; i < picture.width * picture.height; ++i) {
                picture.pixels.push_back(static_cast<std::uint8_t>(below(4)));
            }
            const PlainPicture large = enlarged(picture, scale);
            // Add up to scale - 1 columns and rows of noise at the right and bottom.
            PlainPicture drawn;
            drawn.width = large.width + below(scale);
            drawn.height = large.height + below(scale);
            for (std::int64_t y = 0; y < drawn.height; ++y) {
                for (std::int64_t x = 0; x < drawn.width; ++x) {
                    drawn.pixels.push_back(
                        x < large.width && y < large.height
                            ? large.pixels[static_cast<std::size_t>(y * large.width + x)]
                            : static_cast<std::uint8_t>(4 + below(4)));
                }
            }
            PlainPicture smaller;
            ASSERT_FALSE(shrinkPicture(drawn, scale, smaller).found());
            EXPECT_EQ(smaller.width, picture.width);
            EXPECT_EQ(smaller.height, picture.height);
            EXPECT_EQ(smaller.pixels, picture.pixels);
            if (scale == 1) continue;
            const std::int64_t x = below(static_cast<int>(large.width));
            const std::int64_t y = below(static_cast<int>(large.height));
            std::uint8_t& pixel = drawn.pixels[static_cast<std::size_t>(y * drawn.width + x)];
            pixel = static_cast<std::uint8_t>(pixel ^ 1);
            const MixedBlock mixed = shrinkPicture(drawn, scale, smaller);
            EXPECT_EQ(mixed.x, x / scale * scale);
            EXPECT_EQ(mixed.y, y / scale * scale);
        }
    }
}

}  // namespace
}  // namespace mevrolxx::testing
