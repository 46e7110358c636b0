// The Aseprite reader of the picture stage: the file's flattened frames laid out as one sheet in
// colours (frame_stack.h), read exactly as an RGBA PNG of that sheet is.
#pragma once

#include "picture/picture.h"

namespace mevrolxx {

// Reads `file` as an Aseprite file into `picture`, always as colours whatever `meaning` asks;
// `picture.frames` tells how the frames lie in it. A lack of memory throws std::bad_alloc.
ReadFailure readAsepritePicture(platform::FileId file, PixelMeaning meaning, Picture& picture);

// The same for a file already in memory.
ReadFailure readAsepritePictureBytes(const std::uint8_t* bytes, std::size_t count,
                                     Picture& picture);

}  // namespace mevrolxx
