// The picture stage: the source sheet read into memory, whatever its file format.
//
// Design: every format has a reader of its own (bmp_reader, png_reader) that takes an open file
// and fills the same Picture, and one row in the table of picture.cpp that ties a file name
// extension to it; adding a format is a reader and a row. A reader never prints or ends the run:
// it returns why the file could not be read, and the run sequence reports that. The picture holds
// only the rows a frame can reach (pixel_buffer.h), so memory follows the sheet's frames and what
// the file really holds, never the size its header claims.
#pragma once

#include <optional>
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
    // An Aseprite file neither RGBA nor indexed.
    asepriteFormat,
    // A broken Aseprite file: header, frame or chunk, or a cel that does not inflate.
    asepriteDamaged,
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

// Reads an open picture file front to back into `picture`.
using PictureReader = ReadFailure (*)(platform::FileId file, PixelMeaning meaning,
                                      Picture& picture);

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
                        Picture& picture);

}  // namespace mevrolxx
