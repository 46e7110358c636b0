// Object frames: one frame around a × b sprites drawn side by side, and the cut into them.
#include "sprites/object_frame.h"

#include "c64/frame.h"

namespace mevrolxx {

namespace {

// The pixels around one candidate corner, by rows down and columns right of it. Reads from the
// corner's run while the pixel lies in it, which is nearly always, and looks the run up only
// otherwise.
class CornerView {
public:
    CornerView(const PixelBuffer& pixels, std::int64_t corner)
        : pixels_(pixels), corner_(corner), run_(runAt(pixels, corner)) {}

    std::uint8_t at(std::int64_t rows, std::int64_t columns) const {
        const std::int64_t position = corner_ + rows * pixels_.width + columns;
        if (run_ != nullptr && position >= run_->start &&
            static_cast<std::uint64_t>(position - run_->start) < run_->length) {
            return run_->bytes[position - run_->start];
        }
        return pixelAt(pixels_, position);
    }
    bool isFrame(std::int64_t rows, std::int64_t columns) const {
        return at(rows, columns) == frameColour;
    }

private:
    const PixelBuffer& pixels_;
    std::int64_t corner_;
    const PixelRun* run_;
};

bool mayBeObjectAt(const CornerView& view) {
    if (!view.isFrame(0, 0) || view.isFrame(1, 1)) return false;
    // Two sprites across: the top edge reaches column 49, and the ordinary frame's right edge
    // (column 25) is inside in row 1. Two sprites down: the same for the left edge.
    const bool wide = view.isFrame(0, 2 * spriteWidth + 1) && !view.isFrame(1, spriteWidth + 1);
    const bool tall = view.isFrame(2 * spriteHeight + 1, 0) && !view.isFrame(spriteHeight + 1, 1);
    return wide || tall;
}

// The sprites an edge spans, from the first frame-colour pixel of the inside's top row (across)
// or left column: its distance from the corner must be a whole number of sprites plus one.
// 0 when there is none within eight sprites, or it stands elsewhere.
int spritesToEdge(const CornerView& view, bool across) {
    const int size = across ? spriteWidth : spriteHeight;
    const int most = across ? objectMostColumns : objectMostRows;
    for (int k = 1; k <= size * most + 1; ++k) {
        if (!(across ? view.isFrame(1, k) : view.isFrame(k, 1))) continue;
        return (k - 1) % size == 0 ? (k - 1) / size : 0;
    }
    return 0;
}

// Every pixel of the four edges of the frame colour, and none inside.
bool isWholeFrame(const CornerView& view, std::int64_t width, std::int64_t height) {
    for (std::int64_t c = 0; c < width; ++c) {
        if (!view.isFrame(0, c) || !view.isFrame(height - 1, c)) return false;
    }
    for (std::int64_t r = 1; r < height - 1; ++r) {
        if (!view.isFrame(r, 0) || !view.isFrame(r, width - 1)) return false;
    }
    for (std::int64_t r = 1; r < height - 1; ++r) {
        for (std::int64_t c = 1; c < width - 1; ++c) {
            if (view.isFrame(r, c)) return false;
        }
    }
    return true;
}

}  // namespace

bool mayBeObjectCorner(const PixelBuffer& pixels, std::int64_t position) {
    return mayBeObjectAt(CornerView(pixels, position));
}

ObjectShape objectFrameAt(const PixelBuffer& pixels, std::int64_t position) {
    const CornerView view(pixels, position);
    if (!mayBeObjectAt(view)) return {};
    const ObjectShape shape = {spritesToEdge(view, true), spritesToEdge(view, false)};
    if (shape.columns == 0 || shape.rows == 0 || (shape.columns == 1 && shape.rows == 1)) {
        return {};
    }
    if (!isWholeFrame(view, std::int64_t{spriteWidth} * shape.columns + 2,
                      std::int64_t{spriteHeight} * shape.rows + 2)) {
        return {};
    }
    return shape;
}

std::vector<SpriteOrigin> objectSpriteOrigins(SpriteOrigin inside, ObjectShape shape) {
    std::vector<SpriteOrigin> origins;
    for (int row = 0; row < shape.rows; ++row) {
        for (int column = 0; column < shape.columns; ++column) {
            origins.push_back({inside.x + std::ptrdiff_t{spriteWidth} * column,
                               inside.y + std::ptrdiff_t{spriteHeight} * row});
        }
    }
    return origins;
}

}  // namespace mevrolxx
