// Writes Aseprite files from a plain description, for the tests and the fuzzer's seeds, and
// flattens the same description pixel by pixel by the plain rule, as the reader must draw it.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace mevrolxx::sheets {

using Rgba = std::array<std::uint8_t, 4>;

struct AseLayer {
    std::string name;
    bool visible = true;
    bool group = false;
    bool reference = false;
    bool background = false;
    std::uint16_t childLevel = 0;  // 0 at the top, one more inside each group
    std::uint16_t blendMode = 0;   // 0 normal
    std::uint8_t opacity = 255;
    std::optional<std::uint32_t> tileset;  // a tilemap layer drawn from the tileset of this id
};

enum class AseCelKind { raw, zlib, linked, tilemap };

struct AseCel {
    std::uint16_t layer = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::uint8_t opacity = 255;
    std::int16_t zIndex = 0;
    AseCelKind kind = AseCelKind::zlib;
    std::uint16_t width = 0;  // pixels, or tiles for a tilemap
    std::uint16_t height = 0;
    std::vector<std::uint8_t> pixels;  // row by row: 4 bytes (R, G, B, A) or 1 index each
    std::vector<std::uint32_t>
        tiles;                      // a tilemap's words: tile id, bit 29 x, 30 y, 31 diagonal flip
    std::uint16_t linkedFrame = 0;  // a linked cel's
    std::optional<std::string> data;  // written instead of the pixels or tiles (after the sizes)
};

// Tiles of `tileWidth` x `tileHeight` pixels, each row by row as a cel's pixels.
struct AseTileset {
    std::uint32_t id = 0;
    std::uint16_t tileWidth = 0;
    std::uint16_t tileHeight = 0;
    std::vector<std::vector<std::uint8_t>> tiles;
    bool zeroIsEmpty = true;  // tile 0 draws nothing
};

struct AseTag {
    std::string name;
    std::uint16_t firstFrame = 0;
    std::uint16_t lastFrame = 0;
    std::uint8_t direction = 0;  // 0 forward, 1 reverse, 2 ping-pong, 3 ping-pong reverse
};

// A chunk the reader skips, written as it is given.
struct AseChunk {
    std::uint16_t type = 0;
    std::string data;
};

struct AseFrame {
    std::vector<AseCel> cels;                  // at most one per layer
    std::optional<std::vector<Rgba>> palette;  // a new palette from this frame on
    std::vector<AseChunk> extraChunks;         // before the cels
};

struct AseDocument {
    std::uint16_t width = 24;
    std::uint16_t height = 21;
    bool indexed = false;
    std::optional<std::uint16_t> colourDepth;  // written instead of 32 or 8
    std::uint8_t transparentIndex = 0;
    std::uint8_t pixelWidth = 1;
    std::uint8_t pixelHeight = 1;
    bool layerOpacityValid = true;     // header flag 1
    std::vector<Rgba> palette;         // the 0x2019 chunk of frame 0; none when empty
    std::uint16_t oldPaletteType = 0;  // 0x0004, 0x000B or 0x0011; 0 for none
    std::vector<Rgba> oldPalette;      // its entries from 0 as written (alpha not)
    std::vector<AseLayer> layers;
    std::vector<AseTileset> tilesets;
    std::vector<AseFrame> frames;
    std::vector<AseTag> tags;
    std::optional<std::uint32_t> fileSize;  // written instead of the file's size
};

// The file: header, then each frame; frame 0 holds the old palette chunk, the palette chunk,
// the tilesets, the layers and the tags before its cels.
std::string encodeAseprite(const AseDocument& document);

// Each frame flattened by the plain rule, pixel by pixel: the cels that cover the pixel on
// drawn layers (shown with every group above them, no reference layer), ordered by layer number
// plus z-index, then z-index, folded with the normal blend (RGBA) or the top index that is not
// the transparent one (indexed, then through the frame's palette). Width x height x 4 bytes each.
std::vector<std::vector<std::uint8_t>> flattenAseprite(const AseDocument& document);

// The frames one under the other as an RGBA PNG, every row with filter None.
std::string framesPng(std::uint32_t width, std::uint32_t height,
                      const std::vector<std::vector<std::uint8_t>>& frames);

// The sheet the tool reads an Aseprite file as, as an RGBA PNG (filter None): each frame
// flattened, a 2:1 pixel ratio doubled in width; a canvas of 24a x 21b (a, b 1 to 8) with the
// frames in one row, frame f inside a #FF00FF frame whose corner is at column f x (24a + 3);
// any other canvas with the frames one under the other, 23 transparent rows between.
std::string stackedSheetPng(const AseDocument& document);

// The same for frames already flattened, each `width` x `height` pixels of 4 bytes, with the
// pixel ratio `pixelWidth`:`pixelHeight`.
std::string stackedFramesPng(std::uint32_t width, std::uint32_t height, std::uint32_t pixelWidth,
                             std::uint32_t pixelHeight,
                             const std::vector<std::vector<std::uint8_t>>& frames);

// Pixels from text art, each character through `legend`: RGBA bytes, or with `indexed` the
// first byte of each entry as the index.
std::vector<std::uint8_t> artPixels(const std::vector<std::string>& art,
                                    const std::map<char, Rgba>& legend, bool indexed = false);

}  // namespace mevrolxx::sheets
