// The picture stage: the source sheet read into memory, whatever its file format.
//
// Design: every format has a reader of its own (bmp_reader, png_reader) that takes an open file
// and fills the same Picture, and one row in the table of picture.cpp that ties a file name
// extension to it; adding a format is a reader and a row. A reader never prints or ends the run:
// it returns why the file could not be read, and the run sequence reports that. The picture holds
// only the rows a frame can reach (pixel_buffer.h), so memory follows the sheet's frames and what
// the file really holds, never the size its header claims.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "picture/frame_stack.h"
#include "picture/picture_colours.h"
#include "picture/picture_palette.h"
#include "picture/pixel_buffer.h"
#include "platform/platform.h"

namespace mevrolxx {

// Why a picture could not be read, in the order the readers meet the problems; `none` when it
// was read.
enum class ReadFailure {
    none,
    notFound,        // the file cannot be opened for reading
    bmpHeader,       // not "BM" at the start
    bmpCompressed,   // biCompression is not 0
    bmpWidth,        // biWidth is not a multiple of 4
    bmpBitCount,     // not 8 bits per pixel
    tooLarge,        // the pixels held are beyond what the reader takes, or PNG's 2^31 - 1
    pngSignature,    // the first 8 bytes are not the PNG signature
    pngDamaged,      // a broken IHDR, chunk, CRC, zlib stream or row filter, or missing data
    pngNotIndexed,   // not indexed (bit depth 1, 2, 4 or 8), nor RGB or RGBA of bit depth 8
    pngInterlaced,   // an interlace method other than 0
    tooManyColours,  // read as colours, the held rows bring more than 255 besides the frame's
    sizeRefused,     // a size check the reader was given refused the header's width and height
    // An Aseprite file neither RGBA nor indexed.
    asepriteFormat,
    // A broken Aseprite file: header, frame or chunk, or a cel that does not inflate.
    asepriteDamaged,
    // An Aseprite file asked to be read smaller: a frame has a block of two colours
    // (FrameStack::mixedBlock says where).
    notDrawnAtScale,
};

// The source sheet: its pixels and the first palette entries; read as colours, its pixels are
// the slots of `colours`.
struct Picture {
    PixelBuffer pixels;
    PicturePalette palette;
    PictureColours colours;
    // An Aseprite file: how its frames lie in the picture, its tags and its blend notes.
    std::optional<FrameStack> frames;
};

// How the pixels are to be read: as pens (colour indices), or as colours. A format whose pixels
// carry no index (RGB PNG) is read as colours either way.
enum class PixelMeaning { pens, colours };

// What becomes of the rows of a picture that cannot hold a frame (canHoldFrame): kept like any
// other's, or dropped as they come, so that its memory does not grow with its width. The picture
// stage drops them; the readers' own entry points keep them unless told.
enum class FramelessRows { kept, dropped };

// Whether the run goes on with a picture of this width and height. The readers ask each check
// they are given once the header has told the size, before any row is read, so that a size no
// output takes ends the run without the time and memory of the rows.
using SizeCheck = bool (*)(std::int32_t width, std::int32_t height);

// Whether every one of `checks` takes a picture of `width` × `height`.
bool sizeAccepted(std::span<const SizeCheck> checks, std::int32_t width, std::int32_t height);

// What the run asks of a reader beyond the file's pixels.
struct ReadRequest {
    // Asked once the header has told the size; when one refuses it, the reader returns
    // ReadFailure::sizeRefused with only the width and height of the pixels set.
    std::span<const SizeCheck> sizeChecks = {};
    // Every row the file holds is held, not only those a frame can reach (a grid has no frames
    // to say which; a picture drawn larger is shrunk whole). Such rows are kept even where the
    // picture cannot hold a frame.
    bool holdEveryRow = false;
    FramelessRows frameless = FramelessRows::kept;
    // A picture drawn this many times larger. The Aseprite reader divides each frame before it
    // stacks them; the other readers leave the shrinking to the run.
    int scale = 1;
    // The Aseprite reader stands the frames one under the other whatever the canvas, as for a
    // grid, in which each frame is a grid of its own.
    bool framesDown = false;

    // Whether the rows of a picture of this size are kept at all.
    bool keepsRows(std::int32_t width, std::int32_t height) const;
};

// Reads an open picture file front to back into `picture`, as `request` asks.
using PictureReader = ReadFailure (*)(platform::FileId file, PixelMeaning meaning, Picture& picture,
                                      const ReadRequest& request);

// A file format the tool reads, picked by the source name's extension.
struct PictureFormat {
    std::string_view extension;  // lower case, without the dot
    PictureReader read;
};

// The format whose extension is `extension` (letters compared without case), or nullptr.
const PictureFormat* pictureFormatFor(std::string_view extension);

// The reading stage: opens `name`, reads it with the format's reader into `picture` and closes
// it. Returns the first failure met; `picture` is then unusable. A lack of memory throws
// std::bad_alloc, the file closed on the way out.
ReadFailure readPicture(const std::string& name, const PictureFormat& format, PixelMeaning meaning,
                        Picture& picture, const ReadRequest& request = {});

}  // namespace mevrolxx
