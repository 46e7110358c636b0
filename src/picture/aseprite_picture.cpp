// The stacked sheet of an Aseprite file, made one row at a time from the flattened frames into
// the rows an RGBA PNG reader would hold: no row of the stacked sheet is kept beyond the one being
// made, so that memory is that of the frames and of the rows a frame can reach.
#include "picture/aseprite_picture.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "picture/png_reader.h"

namespace mevrolxx {

namespace {

constexpr std::uint64_t largestPicture = 0x7FFFFFFF;  // pixels, as for a PNG
constexpr std::uint8_t framePixel[4] = {0xFF, 0x00, 0xFF, 0xFF};

ReadFailure failureOf(AsepriteFailure failure) {
    switch (failure) {
        case AsepriteFailure::none:
            return ReadFailure::none;
        case AsepriteFailure::wrongFormat:
            return ReadFailure::asepriteFormat;
        case AsepriteFailure::damaged:
            return ReadFailure::asepriteDamaged;
        case AsepriteFailure::tooLarge:
            return ReadFailure::tooLarge;
    }
    return ReadFailure::asepriteDamaged;
}

// Row `y` of a flattened frame, each pixel `times` times across, into `out`.
void putFrameRow(const AsepriteSheet& sheet, std::size_t frame, std::uint32_t y, unsigned times,
                 std::uint8_t* out) {
    if (sheet.width == 0) return;  // a canvas narrower than the scale it was read at
    const std::uint8_t* row = sheet.frames[frame].data() + std::size_t{y} * sheet.width * 4;
    if (times == 1) {
        std::memcpy(out, row, std::size_t{sheet.width} * 4);
        return;
    }
    for (std::uint32_t x = 0; x < sheet.width; ++x) {
        for (unsigned k = 0; k < times; ++k)
            std::memcpy(out + (std::size_t{x} * times + k) * 4, row + std::size_t{x} * 4, 4);
    }
}

void putFramePixels(std::uint8_t* out, std::size_t count) {
    for (std::size_t k = 0; k < count; ++k) std::memcpy(out + k * 4, framePixel, 4);
}

// Row `y` of the stacked sheet into `out` (sheetWidth pixels, transparent where nothing is drawn).
void putSheetRow(const AsepriteSheet& sheet, const FrameStack& stack, unsigned times,
                 std::int64_t y, std::uint8_t* out) {
    const auto width = static_cast<std::size_t>(stack.sheetWidth());
    std::memset(out, 0, width * 4);
    if (!stack.framed()) {
        const std::int64_t step = std::int64_t{stack.height} + FrameStack::frameGap;
        const std::int64_t within = y % step;
        if (within < stack.height) {
            putFrameRow(sheet, static_cast<std::size_t>(y / step),
                        static_cast<std::uint32_t>(within), times, out);
        }
        return;
    }
    const auto stride = static_cast<std::size_t>(stack.stride());
    const bool edge = y == 0 || y == stack.sheetHeight() - 1;
    for (std::size_t f = 0; f < stack.frames; ++f) {
        std::uint8_t* corner = out + f * stride * 4;
        if (edge) {
            putFramePixels(corner, stack.width + 2);
            continue;
        }
        putFramePixels(corner, 1);
        putFrameRow(sheet, f, static_cast<std::uint32_t>(y - 1), times, corner + 4);
        putFramePixels(corner + (std::size_t{stack.width} + 1) * 4, 1);
    }
}

// Pixels alike as the sheet's colours take them (picture_colours.h): every pixel of alpha 0 is
// transparent, and a partly transparent one is its RGB whatever its alpha.
bool samePixel(const std::uint8_t* a, const std::uint8_t* b) {
    const auto kind = [](std::uint8_t alpha) { return alpha == 0 ? 0 : alpha == 255 ? 1 : 2; };
    if (kind(a[3]) != kind(b[3])) return false;
    return a[3] == 0 || std::memcmp(a, b, 3) == 0;
}

// Every frame, `times` times across (a 2:1 ratio), made `scale` times smaller: each block of
// scale x scale pixels becomes its pixel; a last partial block column or row is dropped. The
// canvas then is the smaller one. Returns false at the first block of two colours (frame by
// frame, row by row), `mixed` set to it in its frame as drawn.
bool shrinkFrames(AsepriteSheet& sheet, unsigned times, unsigned scale,
                  decltype(FrameStack::mixedBlock)& mixed) {
    const std::size_t drawnWidth = std::size_t{sheet.width} * times;
    const std::size_t width = drawnWidth / scale;
    const std::size_t height = sheet.height / scale;
    std::vector<std::uint8_t> drawnRow(drawnWidth * 4);
    for (std::size_t f = 0; f < sheet.frames.size(); ++f) {
        std::vector<std::uint8_t> smaller(width * height * 4);
        for (std::size_t y = 0; y < height; ++y) {
            for (std::size_t x = 0; x < width; ++x) {
                std::memcpy(&smaller[(y * width + x) * 4],
                            &sheet.frames[f][(y * scale * sheet.width + x * scale / times) * 4], 4);
            }
        }
        for (std::size_t y = 0; y < height * scale; ++y) {
            putFrameRow(sheet, f, static_cast<std::uint32_t>(y), times, drawnRow.data());
            const std::uint8_t* pixelsOf = &smaller[(y / scale) * width * 4];
            for (std::size_t x = 0; x < width * scale; ++x) {
                if (samePixel(&drawnRow[x * 4], pixelsOf + (x / scale) * 4)) continue;
                mixed.x = static_cast<std::int64_t>(x / scale * scale);
                mixed.y = static_cast<std::int64_t>(y / scale * scale);
                mixed.frame = static_cast<std::int64_t>(f);
                return false;
            }
        }
        sheet.frames[f] = std::move(smaller);
    }
    sheet.width = static_cast<std::uint32_t>(width);
    sheet.height = static_cast<std::uint32_t>(height);
    return true;
}

ReadFailure stackFrames(AsepriteSheet& sheet, Picture& picture, const ReadRequest& request) {
    // A 2:1 pixel ratio is drawn doubled in width; any other ratio as the pixels stand.
    unsigned times = sheet.pixelWidth == 2 && sheet.pixelHeight == 1 ? 2 : 1;
    // Drawn larger: the frames are made smaller (doubled first) before they are stacked.
    if (request.scale > 1) {
        decltype(FrameStack::mixedBlock) mixed;
        if (!shrinkFrames(sheet, times, static_cast<unsigned>(request.scale), mixed)) {
            picture.frames.emplace();
            picture.frames->mixedBlock = mixed;
            picture.frames->blendNotes = std::move(sheet.blendNotes);
            return ReadFailure::notDrawnAtScale;
        }
        times = 1;
    }
    FrameStack stack = stackOf(static_cast<std::uint32_t>(sheet.frames.size()), sheet.width * times,
                               sheet.height, request.framesDown);
    const std::int64_t width = stack.sheetWidth();
    const std::int64_t height = stack.sheetHeight();
    if (static_cast<std::uint64_t>(width) * static_cast<std::uint64_t>(height) > largestPicture) {
        return ReadFailure::tooLarge;
    }
    // Set from here on, whatever the rows bring: the blend notes are told of even when the run
    // ends on the stacked sheet's size or colours.
    stack.tags = std::move(sheet.tags);
    stack.blendNotes = std::move(sheet.blendNotes);
    picture.frames = stack;
    if (!sizeAccepted(request.sizeChecks, static_cast<std::int32_t>(width),
                      static_cast<std::int32_t>(height))) {
        picture.pixels.width = static_cast<std::int32_t>(width);
        picture.pixels.height = static_cast<std::int32_t>(height);
        return ReadFailure::sizeRefused;
    }
    // As the picture stage reads a PNG: no row of a picture that cannot hold a frame is kept.
    ReadRequest asked = request;
    asked.frameless = FramelessRows::dropped;
    RgbaRows rows(static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                  picture.colours, asked);
    // Never empty, so that a sheet of no columns still has a row to point at.
    std::vector<std::uint8_t> row(std::max<std::size_t>(static_cast<std::size_t>(width), 1) * 4);
    for (std::int64_t y = 0; y < height; ++y) {
        putSheetRow(sheet, stack, times, y, row.data());
        const ReadFailure added = rows.add(row.data());
        if (added != ReadFailure::none) return added;
    }
    rows.finish(picture.pixels);
    return ReadFailure::none;
}

}  // namespace

ReadFailure readAsepritePicture(platform::FileId file, PixelMeaning, Picture& picture,
                                const ReadRequest& request) {
    AsepriteSheet sheet;
    const ReadFailure read = failureOf(readAseprite(file, sheet));
    if (read != ReadFailure::none) return read;
    return stackFrames(sheet, picture, request);
}

ReadFailure readAsepritePictureBytes(const std::uint8_t* bytes, std::size_t count, Picture& picture,
                                     const ReadRequest& request) {
    AsepriteSheet sheet;
    const ReadFailure read = failureOf(readAsepriteBytes(bytes, count, sheet));
    if (read != ReadFailure::none) return read;
    return stackFrames(sheet, picture, request);
}

}  // namespace mevrolxx
