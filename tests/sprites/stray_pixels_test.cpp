// The frame-colour pixels on no frame: the count by bands of rows of boxes, in the spans the
// reader noted, against the plain rule on sheets of every width, with boxes that run past the
// right edge and files cut inside a row.
#include "sprites/stray_pixels.h"

#include <random>

#include <gtest/gtest.h>

#include "support/pictures.h"

namespace mevrolxx::testing {
namespace {

// The plain rule: every held pixel of colour 255 that no box covers, a box being the 23 rows of
// 26 linear positions from a frame's corner.
StrayPixels plainStrayPixels(const PixelBuffer& pixels, const std::vector<SpriteOrigin>& sprites) {
    const std::int64_t area = std::int64_t{pixels.width} * pixels.height;
    std::vector<bool> boxed(static_cast<std::size_t>(area));
    for (const SpriteOrigin& sprite : sprites) {
        const std::int64_t corner = (sprite.y - 1) * std::int64_t{pixels.width} + sprite.x - 1;
        for (std::int64_t r = 0; r < 23; ++r) {
            for (std::int64_t c = 0; c < 26; ++c) {
                const std::int64_t p = corner + r * pixels.width + c;
                if (p < area) boxed[static_cast<std::size_t>(p)] = true;
            }
        }
    }
    StrayPixels stray;
    for (std::int64_t p = 0; p < area; ++p) {
        if (!isHeld(pixels, p) || pixelAt(pixels, p) != 255 || boxed[static_cast<std::size_t>(p)]) {
            continue;
        }
        if (stray.count++ == 0) stray.first = p;
    }
    return stray;
}

// What the run does: each frame's box taken in scan order, then the count.
StrayPixels findStrayFramePixels(const PixelBuffer& pixels,
                                 const std::vector<SpriteOrigin>& sprites) {
    FrameBoxes boxes(pixels.width);
    for (const SpriteOrigin& sprite : sprites) boxes.add(sprite);
    return boxes.strayPixels(pixels);
}

std::vector<SpriteOrigin> framesOf(const PixelBuffer& pixels) {
    std::vector<SpriteOrigin> sprites;
    FrameScan scan;
    LocatedFrame frame;
    while (nextFrame(pixels, scan, frame)) sprites.push_back(frame.origin);
    return sprites;
}

// A frame's border drawn on linear positions from `corner`: past the right edge it goes on in the
// next row, as the locator reads it.
void drawLinearFrame(sheets::Picture& picture, std::int64_t corner) {
    for (std::int64_t r = 0; r < 23; ++r) {
        for (std::int64_t c = 0; c < 26; ++c) {
            if (r != 0 && r != 22 && c != 0 && c != 25) continue;
            const std::int64_t p = corner + r * picture.width + c;
            if (p < std::ssize(picture.pixels)) picture.pixels[static_cast<std::size_t>(p)] = 255;
        }
    }
}

TEST(StrayPixels, AgreeWithThePlainRule) {
    std::mt19937 random(24);
    const auto pick = [&](std::size_t count) { return static_cast<std::size_t>(random()) % count; };
    int framed = 0;
    for (int round = 0; round < 300; ++round) {
        // Wide ones too, where the reader's spans leave out most of a row.
        const std::int32_t widths[] = {4, 8, 12, 24, 28, 40, 52, 100, 128, 300, 400};
        const std::int32_t width = widths[pick(std::size(widths))];
        const auto height = static_cast<std::int32_t>(20 + pick(60));
        sheets::Picture picture = sheets::blankPicture(width, height);
        const auto area = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
        for (std::size_t k = 1 + pick(4); k > 0; --k) {
            drawLinearFrame(picture, static_cast<std::int64_t>(pick(area)));
        }
        for (std::size_t k = pick(6); k > 0; --k) picture.pixels[pick(area)] = 255;
        // Now and then a frame pixel painted over.
        if (pick(4) == 0) picture.pixels[pick(area)] = 0;
        const std::string file = sheets::encodeBmp(picture, {.topDown = pick(2) == 0});
        // A third of the files cut inside their rows.
        const std::size_t length = file.size() - (pick(3) == 0 ? pick(area / 2) : 0);
        for (const PixelBuffer& pixels : {bufferOf(picture), loadPixels(file.substr(0, length))}) {
            SCOPED_TRACE("round " + std::to_string(round) + ", width " + std::to_string(width));
            const std::vector<SpriteOrigin> sprites = framesOf(pixels);
            framed += sprites.empty() ? 0 : 1;
            for (const bool withFrames : {true, false}) {
                const std::vector<SpriteOrigin> boxes =
                    withFrames ? sprites : std::vector<SpriteOrigin>{};
                const StrayPixels expected = plainStrayPixels(pixels, boxes);
                const StrayPixels found = findStrayFramePixels(pixels, boxes);
                EXPECT_EQ(found.count, expected.count);
                EXPECT_EQ(found.first, expected.first);
            }
        }
    }
    // Most sheets hold frames (of 600 pictures), so that boxes are really taken out.
    EXPECT_GT(framed, 300);
}

TEST(StrayPixels, BoxesSharingBordersLeaveNothing) {
    sheets::Picture picture = sheets::blankPicture(100, 70);
    for (int row = 0; row + 23 <= 70; row += 22) {
        for (int column = 0; column + 26 <= 100; column += 25)
            sheets::drawFrame(picture, column, row);
    }
    const PixelBuffer pixels = bufferOf(picture);
    const std::vector<SpriteOrigin> sprites = framesOf(pixels);
    ASSERT_EQ(sprites.size(), 9u);
    EXPECT_EQ(findStrayFramePixels(pixels, sprites).count, 0u);
    // Without the frames, every border pixel: 4 + 3 × 25 columns in 4 rows and 4 columns in the
    // 3 × 21 rows between.
    EXPECT_EQ(findStrayFramePixels(pixels, {}).count, 4u * 76u + 4u * 63u);
    EXPECT_EQ(findStrayFramePixels(pixels, {}).first, 0);
}

}  // namespace
}  // namespace mevrolxx::testing
