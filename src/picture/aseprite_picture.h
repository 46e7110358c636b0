// The Aseprite reader of the picture stage: the file's flattened frames laid out as one sheet in
// colours (frame_stack.h), read exactly as an RGBA PNG of that sheet is.
#pragma once

#include "picture/picture.h"

namespace mevrolxx {

// Reads `file` as an Aseprite file into `picture`, always as colours whatever `meaning` asks;
// `picture.frames` tells how the frames lie in it. A lack of memory throws std::bad_alloc.
// `request` as for a PNG: its size checks are asked of the stacked sheet once the file is read.
ReadFailure readAsepritePicture(platform::FileId file, PixelMeaning meaning, Picture& picture,
                                const ReadRequest& request = {});

// The same for a file already in memory.
ReadFailure readAsepritePictureBytes(const std::uint8_t* bytes, std::size_t count, Picture& picture,
                                     const ReadRequest& request = {});

}  // namespace mevrolxx
