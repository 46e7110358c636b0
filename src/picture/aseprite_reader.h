// Reads an Aseprite file (header, frames, chunks) and flattens each frame to RGBA pixels as
// Aseprite's own PNG export draws it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace mevrolxx {

// Why an Aseprite file could not be read; `none` when it was.
enum class AsepriteFailure {
    none,
    wrongFormat,  // grayscale (16 bits per pixel): only RGBA and indexed files are read
    damaged,      // a bad header or frame magic, a file shorter than its header says, a frame or
                  // chunk longer than what holds it, a cel or tileset that does not inflate
    tooLarge,     // the flattened frames together are more than 2^31 - 1 pixels, or a frame or a
                  // tileset more bytes than the build can address
};

enum class AsepriteColourMode { rgba, indexed };

// An animation as the file tags it: frames `firstFrame` to `lastFrame` (within the file's frames,
// first <= last), played in `direction` 0 forward, 1 reverse, 2 ping-pong, 3 ping-pong reverse.
struct AsepriteTag {
    std::string name;
    std::uint16_t firstFrame = 0;
    std::uint16_t lastFrame = 0;
    std::uint8_t direction = 0;
};

// A layer that draws with a blend mode other than normal, which the flattening draws as normal.
struct AsepriteBlendNote {
    std::string layer;          // the layer's name as the file gives it
    std::uint16_t mode = 0;     // the file's blend mode number
    std::string_view modeName;  // its name as the format names it ("Multiply", ...)
};

// What a read found: the canvas, the flattened frames and what the run reports of them.
struct AsepriteSheet {
    std::uint32_t width = 0;  // the canvas, 1 to 65535 pixels each way
    std::uint32_t height = 0;
    AsepriteColourMode mode = AsepriteColourMode::rgba;
    // The pixel ratio width:height; 1:1 where the file gives none.
    std::uint8_t pixelWidth = 1;
    std::uint8_t pixelHeight = 1;
    // Per frame, in file order: width x height pixels row by row, 4 bytes each (R, G, B, A).
    std::vector<std::vector<std::uint8_t>> frames;
    std::vector<AsepriteTag> tags;  // in file order
    // Each layer once, in the order their first drawn cel is met; only RGBA files, since an
    // indexed file's flattening ignores blend modes.
    std::vector<AsepriteBlendNote> blendNotes;
};

// The name of blend mode `mode` as the format names it; "unknown" beyond the modes it lists.
std::string_view asepriteBlendModeName(std::uint16_t mode);

// Reads `file` front to back into `sheet`. Memory follows what the file holds and the canvas:
// cels keep only their pixels on the canvas and are inflated only as far as those rows, tilesets
// grow with the bytes they inflate to. Returns the first failure met; `sheet` is then unusable.
// Throws std::bad_alloc when memory cannot be had.
AsepriteFailure readAseprite(platform::FileId file, AsepriteSheet& sheet);

// The same for a file already in memory.
AsepriteFailure readAsepriteBytes(const std::uint8_t* bytes, std::size_t count,
                                  AsepriteSheet& sheet);

}  // namespace mevrolxx
