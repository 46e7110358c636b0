// The geometry of the stacked sheet of an Aseprite file's frames.
#include "picture/frame_stack.h"

#include "c64/frame.h"

namespace mevrolxx {

std::int64_t FrameStack::sheetWidth() const {
    if (!framed()) return width;
    // The stride takes in two border columns and the empty one before the next frame, which the
    // last frame lacks: two frames 24 wide need 2 * 27 - 1 = 53 columns.
    return std::int64_t{frames} * stride() - 1;
}

std::int64_t FrameStack::sheetHeight() const {
    if (framed()) return std::int64_t{height} + 2;
    return std::int64_t{frames} * (std::int64_t{height} + frameGap) - frameGap;
}

FrameStack stackOf(std::uint32_t frames, std::uint32_t width, std::uint32_t height, bool down) {
    FrameStack stack;
    stack.frames = frames;
    stack.width = width;
    stack.height = height;
    constexpr std::uint32_t most = 8;  // sprites across or down an object
    constexpr auto cellWidth = static_cast<std::uint32_t>(spriteWidth);
    constexpr auto cellHeight = static_cast<std::uint32_t>(spriteHeight);
    if (!down && width % cellWidth == 0 && height % cellHeight == 0 && width / cellWidth <= most &&
        height / cellHeight <= most) {
        // A width of 0 passes the tests above but leaves this 0, so that stack stays unframed.
        stack.columns = width / cellWidth;
    }
    return stack;
}

FramePlace placeInFrame(const FrameStack& stack, std::int64_t x, std::int64_t y) {
    FramePlace place;
    if (stack.framed()) {
        const std::int64_t f = x >= 0 ? x / stack.stride() : 0;
        place.frame = static_cast<std::uint32_t>(f);
        // Less 1 for the left border: at width 24, column 26 is x 25 of frame 0 and column 27 is x
        // -1 of frame 1.
        place.x = x - f * stack.stride() - 1;
        place.y = y - 1;
        return place;
    }
    const std::int64_t step = std::int64_t{stack.height} + FrameStack::frameGap;
    // Gap rows go to the frame above them, with y from its height on; f is not capped at
    // stack.frames.
    const std::int64_t f = y >= 0 ? y / step : 0;
    place.frame = static_cast<std::uint32_t>(f);
    place.x = x;
    place.y = y - f * step;
    return place;
}

}  // namespace mevrolxx
