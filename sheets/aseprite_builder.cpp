// Writes Aseprite files from a plain description and flattens the description by the plain rule.
#include "aseprite_builder.h"

#include <algorithm>

#include "bmp_builder.h"
#include "png_builder.h"

namespace mevrolxx::sheets {

namespace {

// Low-level writer that the others build on: only the lowest eight bits of the value are kept, so
// callers can pass a shifted or wider number without masking it first.
void putU8(std::string& out, unsigned value) {
    out.push_back(static_cast<char>(value & 0xFFu));
}

// Little-endian, as the Aseprite format wants: the low byte goes first, so 0xA5E0 becomes the
// bytes E0 A5. Bits above the sixteenth are dropped.
void putU16(std::string& out, unsigned value) {
    putU8(out, value);
    putU8(out, value >> 8);
}

// Low half first, so with putU16 below it all four bytes come out in little-endian order.
void putU32(std::string& out, std::uint32_t value) {
    putU16(out, value & 0xFFFFu);
    putU16(out, value >> 16);
}

void putZeros(std::string& out, std::size_t count) {
    out.append(count, '\0');
}

// An Aseprite string: a 16-bit byte count, then the bytes without a terminating zero. The text
// must stay below 65536 bytes for the count to match it.
void putText(std::string& out, const std::string& text) {
    putU16(out, static_cast<unsigned>(text.size()));
    out += text;
}

// Wraps chunk data in its size and type. The size counts its own four bytes and the two of the
// type, hence the 6: ten bytes of data give a chunk size of 16.
std::string chunk(std::uint16_t type, const std::string& data) {
    std::string out;
    putU32(out, static_cast<std::uint32_t>(data.size() + 6));
    putU16(out, type);
    return out + data;
}

std::string bytesText(const std::vector<std::uint8_t>& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// The 128-byte file header; encodeAseprite adds exactly 128 for it, so a field added here must
// come out of the zero padding. The file size is a parameter because it depends on the frames,
// which are encoded first.
std::string headerChunk(const AseDocument& document, std::uint32_t fileSize) {
    std::string out;
    putU32(out, fileSize);
    putU16(out, 0xA5E0);
    putU16(out, static_cast<unsigned>(document.frames.size()));
    putU16(out, document.width);
    putU16(out, document.height);
    // An explicit colour depth changes only this header field. The cels are written with the bytes
    // they hold, so a document can declare a depth that its pixels do not have.
    putU16(out, document.colourDepth.value_or(document.indexed ? 8 : 32));
    // Bit 0 says that the layer opacity bytes count. coveringsAt follows the same switch and takes
    // 255 for every layer when it is off.
    putU32(out, document.layerOpacityValid ? 1 : 0);
    putU16(out, 100);  // speed
    putZeros(out, 8);
    putU8(out, document.transparentIndex);
    putZeros(out, 3);
    putU16(out, 256);  // number of colours
    putU8(out, document.pixelWidth);
    putU8(out, document.pixelHeight);
    putZeros(out, 4);  // grid position
    putU16(out, 16);   // grid size
    putU16(out, 16);
    putZeros(out, 84);
    return out;
}

// One layer in the order of the document. Cels refer to layers by that position and the child
// level gives the nesting, so the order of the layer chunks carries meaning.
std::string layerChunk(const AseLayer& layer) {
    std::string out;
    // Flag bits of the format: 1 visible, 2 editable (set on every layer here), 8 background, 64
    // reference layer.
    const unsigned flags = (layer.visible ? 1u : 0u) | 2u | (layer.background ? 8u : 0u) |
                           (layer.reference ? 64u : 0u);
    putU16(out, flags);
    // Layer types: 1 group, 2 tilemap, 0 ordinary image. A group wins over a tileset if both are
    // set.
    putU16(out, layer.group ? 1 : layer.tileset ? 2 : 0);
    putU16(out, layer.childLevel);
    putZeros(out, 4);
    putU16(out, layer.blendMode);
    putU8(out, layer.opacity);
    putZeros(out, 3);
    putText(out, layer.name);
    // Only a tilemap layer carries a tileset index, and it must come after the name.
    if (layer.tileset) putU32(out, *layer.tileset);
    return chunk(0x2004, out);
}

// The body of a tilemap cel. Width and height count tiles, not pixels, and each tile is one 32-bit
// word.
std::string tilemapData(const AseCel& cel) {
    std::string words;
    for (const std::uint32_t tile : cel.tiles) putU32(words, tile);
    std::string out;
    putU16(out, cel.width);
    putU16(out, cel.height);
    putU16(out, 32);
    // The masks that split a tile word: tile id, x flip, y flip, diagonal flip. pixelAt reads the
    // words with the same four constants, so both places have to change together.
    putU32(out, 0x1FFFFFFF);
    putU32(out, 0x20000000);
    putU32(out, 0x40000000);
    putU32(out, 0x80000000);
    putZeros(out, 10);
    // Data given in the cel replaces the compressed tiles as it is, while the size fields above
    // keep their values; a damaged stream can be described this way.
    return out + cel.data.value_or(zlibStream(words, 6));
}

// A cel: sixteen bytes common to all kinds, then a body that depends on the kind.
std::string celChunk(const AseCel& cel) {
    std::string out;
    putU16(out, cel.layer);
    // Positions may be negative. The cast keeps the two's complement bits, so -4 is stored as
    // 0xFFFC.
    putU16(out, static_cast<std::uint16_t>(cel.x));
    putU16(out, static_cast<std::uint16_t>(cel.y));
    putU8(out, cel.opacity);
    const unsigned type = cel.kind == AseCelKind::raw      ? 0
                          : cel.kind == AseCelKind::linked ? 1
                          : cel.kind == AseCelKind::zlib   ? 2
                                                           : 3;
    putU16(out, type);
    putU16(out, static_cast<std::uint16_t>(cel.zIndex));
    putZeros(out, 5);
    if (cel.kind == AseCelKind::linked) {
        // A linked cel stores no size and no pixels, only the number of the frame whose cel on the
        // same layer it shows.
        putU16(out, cel.linkedFrame);
    } else if (cel.kind == AseCelKind::tilemap) {
        out += tilemapData(cel);
    } else {
        putU16(out, cel.width);
        putU16(out, cel.height);
        const std::string pixels = bytesText(cel.pixels);
        out += cel.data.value_or(cel.kind == AseCelKind::raw ? pixels : zlibStream(pixels, 6));
    }
    return chunk(0x2005, out);
}

// The newer palette chunk, with alpha: entry count, first and last index changed, then the
// entries. The palette must hold at least one entry, because the last index is the size less one.
std::string paletteChunk(const std::vector<Rgba>& palette) {
    std::string out;
    putU32(out, static_cast<std::uint32_t>(palette.size()));
    putU32(out, 0);
    putU32(out, static_cast<std::uint32_t>(palette.size()) - 1);
    putZeros(out, 8);
    for (const Rgba& entry : palette) {
        // Entry flags; 0 means that no colour name follows the four bytes.
        putU16(out, 0);
        for (const std::uint8_t value : entry) putU8(out, value);
    }
    return chunk(0x2019, out);
}

// The older palette chunk as a single packet that skips no entries. It has no alpha, so only three
// bytes of each entry are written, and paletteOf makes these entries opaque to match.
std::string oldPaletteChunk(std::uint16_t type, const std::vector<Rgba>& palette) {
    std::string out;
    putU16(out, 1);
    putU8(out, 0);
    putU8(out, static_cast<unsigned>(palette.size()));  // 256 is written as 0
    for (const Rgba& entry : palette) {
        for (std::size_t c = 0; c < 3; ++c) putU8(out, entry[c]);
    }
    return chunk(type, out);
}

// All tiles are joined into one image, one tile below the other, and compressed as one stream.
// This happens first because the length of the stream is written in front of it.
std::string tilesetChunk(const AseTileset& tileset) {
    std::string image;
    for (const auto& tile : tileset.tiles) image += bytesText(tile);
    const std::string stream = zlibStream(image, 6);
    std::string out;
    putU32(out, tileset.id);
    // Flag 2 says that the tiles are stored in this file, flag 4 that tile 0 stands for an empty
    // tile.
    putU32(out, 2u | (tileset.zeroIsEmpty ? 4u : 0u));
    putU32(out, static_cast<std::uint32_t>(tileset.tiles.size()));
    putU16(out, tileset.tileWidth);
    putU16(out, tileset.tileHeight);
    putU16(out, 1);  // base index
    putZeros(out, 14);
    putText(out, "tiles");
    putU32(out, static_cast<std::uint32_t>(stream.size()));
    return chunk(0x2023, out + stream);
}

// All tags go into one chunk. Frame numbers are written as given, without a check against the
// number of frames.
std::string tagsChunk(const std::vector<AseTag>& tags) {
    std::string out;
    putU16(out, static_cast<unsigned>(tags.size()));
    putZeros(out, 8);
    for (const AseTag& tag : tags) {
        putU16(out, tag.firstFrame);
        putU16(out, tag.lastFrame);
        putU8(out, tag.direction);
        putU16(out, 0);  // repeat
        putZeros(out, 6 + 3 + 1);
        putText(out, tag.name);
    }
    return chunk(0x2018, out);
}

// The chunks of frame `f`, and how many there are.
std::vector<std::string> frameChunks(const AseDocument& document, std::size_t f) {
    std::vector<std::string> chunks;
    const AseFrame& frame = document.frames[f];
    // What belongs to the whole document is written once, in the first frame. Layers come ahead of
    // the cels that refer to them by index, and tilesets ahead of the layers that name them.
    if (f == 0) {
        if (document.oldPaletteType != 0 && !document.oldPalette.empty()) {
            chunks.push_back(oldPaletteChunk(document.oldPaletteType, document.oldPalette));
        }
        if (!document.palette.empty()) chunks.push_back(paletteChunk(document.palette));
        for (const AseTileset& tileset : document.tilesets) chunks.push_back(tilesetChunk(tileset));
        for (const AseLayer& layer : document.layers) chunks.push_back(layerChunk(layer));
        if (!document.tags.empty()) chunks.push_back(tagsChunk(document.tags));
    }
    if (frame.palette) chunks.push_back(paletteChunk(*frame.palette));
    // Extra chunks are wrapped like the others but hold any type and bytes, and they stand before
    // the frame's cels.
    for (const AseChunk& extra : frame.extraChunks) chunks.push_back(chunk(extra.type, extra.data));
    for (const AseCel& cel : frame.cels) chunks.push_back(celChunk(cel));
    return chunks;
}

}  // namespace

// Builds the frames first and the header last, since the header holds the total size. A file size
// set in the document overrides the computed one, so a header can claim a wrong length.
std::string encodeAseprite(const AseDocument& document) {
    std::string frames;
    for (std::size_t f = 0; f < document.frames.size(); ++f) {
        const std::vector<std::string> chunks = frameChunks(document, f);
        std::string body;
        for (const std::string& piece : chunks) body += piece;
        // The frame size includes the 16 bytes of the frame header: size 4, magic 2, old count 2,
        // duration 2, padding 2, new count 4.
        putU32(frames, static_cast<std::uint32_t>(body.size() + 16));
        putU16(frames, 0xF1FA);
        // The old chunk count has only 16 bits, so it is capped at 0xFFFF; the 32-bit field at the
        // end of the frame header holds the real number.
        putU16(frames, static_cast<unsigned>(std::min<std::size_t>(chunks.size(), 0xFFFF)));
        putU16(frames, 100);  // duration
        putZeros(frames, 2);
        putU32(frames, static_cast<std::uint32_t>(chunks.size()));
        frames += body;
    }
    const auto size = static_cast<std::uint32_t>(128 + frames.size());
    return headerChunk(document, document.fileSize.value_or(size)) + frames;
}

namespace {

// ---------------------------------------------------------------------------------------------
// The plain flattening.

int mul(int a, int b) {
    // a * b / 255 rounded to nearest, without a division, for factors from 0 to 255. For 255 and
    // 255, t is 65153, then (254 + 65153) >> 8 gives 255, so full opacity changes nothing.
    const int t = a * b + 0x80;
    return ((t >> 8) + t) >> 8;
}

// Whether layer `i` and every group above it are visible; the group above a layer is the
// nearest layer before it one child level up.
bool shown(const AseDocument& document, std::size_t i) {
    const AseLayer& layer = document.layers[i];
    if (!layer.visible) return false;
    if (layer.childLevel == 0) return true;
    for (std::size_t k = i; k-- > 0;) {
        // With child levels 0, 1, 2, 2, the last layer skips its sibling at level 2, takes the
        // layer at level 1 as its group and asks again from there, up to level 0.
        if (document.layers[k].childLevel + 1 == layer.childLevel) return shown(document, k);
    }
    // No group was found above a nested layer, so only its own visibility counts.
    return true;
}

// The cel whose pixels cel `cel` of frame `f` shows: itself, or what its link leads to (an
// earlier frame's cel of the same layer); nullptr when the link leads nowhere.
const AseCel* pixelsOf(const AseDocument& document, const AseCel& cel, std::size_t f) {
    if (cel.kind != AseCelKind::linked) return &cel;
    // A link must point to an earlier frame. This also ends the recursion below, as the frame
    // number falls with every step.
    if (cel.linkedFrame >= f) return nullptr;
    for (const AseCel& other : document.frames[cel.linkedFrame].cels) {
        if (other.layer == cel.layer) return pixelsOf(document, other, cel.linkedFrame);
    }
    return nullptr;
}

// The pixel bytes of `source` (drawn at cel's place) at canvas (x, y), or nothing.
std::optional<std::vector<std::uint8_t>> pixelAt(const AseDocument& document, const AseCel& cel,
                                                 const AseCel& source, int x, int y) {
    // An indexed pixel is one byte, the palette index; the others are four bytes, RGBA. The result
    // has this length.
    const std::size_t bytes = document.indexed ? 1 : 4;
    // The position is that of the cel in this frame, while size and pixels come from the source,
    // so a linked cel can show the same picture at another place.
    const int u = x - cel.x;
    const int v = y - cel.y;
    if (u < 0 || v < 0) return std::nullopt;
    if (source.kind != AseCelKind::tilemap) {
        if (u >= source.width || v >= source.height) return std::nullopt;
        const auto at =
            (static_cast<std::size_t>(v) * source.width + static_cast<std::size_t>(u)) * bytes;
        return std::vector<std::uint8_t>(
            source.pixels.begin() + static_cast<std::ptrdiff_t>(at),
            source.pixels.begin() + static_cast<std::ptrdiff_t>(at + bytes));
    }
    const AseLayer& layer = document.layers[cel.layer];
    const AseTileset* tileset = nullptr;
    for (const AseTileset& t : document.tilesets) {
        if (layer.tileset && t.id == *layer.tileset) tileset = &t;
    }
    // Without a usable tileset the cel covers nothing. The check for zero sizes also guards the
    // divisions below.
    if (tileset == nullptr || tileset->tileWidth == 0 || tileset->tileHeight == 0)
        return std::nullopt;
    const int column = u / tileset->tileWidth;
    const int row = v / tileset->tileHeight;
    if (column >= source.width || row >= source.height) return std::nullopt;
    const std::uint32_t word = source.tiles[static_cast<std::size_t>(row * source.width + column)];
    const std::uint32_t id = word & 0x1FFFFFFF;
    std::vector<std::uint8_t> empty(bytes, 0);
    // An empty tile still counts as covering the pixel, with a value that reads as transparent:
    // the transparent index, or RGBA zeros.
    if (document.indexed) empty[0] = document.transparentIndex;
    if (id >= tileset->tiles.size() || (id == 0 && tileset->zeroIsEmpty)) return empty;
    // The tile's pixel under the flips: the tile is turned over its diagonal first (square
    // tiles only), then mirrored in x, then in y, so a shown pixel is found undoing them.
    int tu = u % tileset->tileWidth;
    int tv = v % tileset->tileHeight;
    // Example for an 8 x 8 tile with the x and diagonal bits set: shown pixel (1, 2) first becomes
    // (6, 2), and the swap then gives tile pixel (2, 6). Swapping before mirroring would read a
    // different pixel.
    if ((word & 0x40000000) != 0) tv = tileset->tileHeight - 1 - tv;
    if ((word & 0x20000000) != 0) tu = tileset->tileWidth - 1 - tu;
    if ((word & 0x80000000) != 0 && tileset->tileWidth == tileset->tileHeight) std::swap(tu, tv);
    const auto at =
        (static_cast<std::size_t>(tv) * tileset->tileWidth + static_cast<std::size_t>(tu)) * bytes;
    const std::vector<std::uint8_t>& tile = tileset->tiles[id];
    return std::vector<std::uint8_t>(tile.begin() + static_cast<std::ptrdiff_t>(at),
                                     tile.begin() + static_cast<std::ptrdiff_t>(at + bytes));
}

// What one cel contributes to one canvas pixel, with all that is needed to sort it among the
// others and to blend it.
struct Covering {
    int place = 0;
    int zIndex = 0;
    std::size_t layer = 0;
    int opacity = 255;
    std::vector<std::uint8_t> pixel;
};

// Normal blending with straight alpha; the layer's blend mode plays no part. Over a fully
// transparent pixel the upper colour is taken unmixed, since the colour stored below has no
// meaning.
Rgba blend(Rgba below, Rgba above, int opacity) {
    if (below[3] == 0)
        return {above[0], above[1], above[2], static_cast<std::uint8_t>(mul(above[3], opacity))};
    if (above[3] == 0) return below;
    const int sa = mul(above[3], opacity);
    // Never zero here, because the alpha below is at least 1. Opaque black under opaque white at
    // opacity 128 gives sa 128, ra 255 and a channel of 255 * 128 / 255 = 128.
    const int ra = sa + below[3] - mul(below[3], sa);
    Rgba out{};
    for (std::size_t c = 0; c < 3; ++c) {
        out[c] = static_cast<std::uint8_t>(below[c] + (above[c] - below[c]) * sa / ra);
    }
    out[3] = static_cast<std::uint8_t>(ra);
    return out;
}

// The palette in force at frame f, always 256 entries, so every index byte can be looked up. Later
// sources win: opaque black, the old chunk, the document's palette, then those of the frames up to
// f.
std::vector<Rgba> paletteOf(const AseDocument& document, std::size_t f) {
    std::vector<Rgba> palette(256, Rgba{0, 0, 0, 255});
    const bool sixBits = document.oldPaletteType == 0x000B || document.oldPaletteType == 0x0011;
    if (document.oldPaletteType != 0) {
        for (std::size_t i = 0; i < document.oldPalette.size() && i < 256; ++i) {
            Rgba entry = document.oldPalette[i];
            entry[3] = 255;
            if (sixBits) {
                for (std::size_t c = 0; c < 3; ++c) {
                    const int v = entry[c] & 63;
                    // Spreads six bits over the full range: 63 gives 252 + 3 = 255, and 32 gives
                    // 128 + 2 = 130.
                    entry[c] = static_cast<std::uint8_t>(v * 4 + v / 16);
                }
            }
            palette[i] = entry;
        }
    }
    // Replaces the whole table: entries beyond the given ones become opaque black instead of
    // keeping their earlier colour.
    auto apply = [&](const std::vector<Rgba>& entries) {
        for (std::size_t i = 0; i < 256; ++i) {
            palette[i] = i < entries.size() ? entries[i] : Rgba{0, 0, 0, 255};
        }
    };
    if (!document.palette.empty()) apply(document.palette);
    for (std::size_t k = 1; k <= f; ++k) {
        if (document.frames[k].palette) apply(*document.frames[k].palette);
    }
    return palette;
}

// The cels that cover a canvas pixel, from bottom to top. flatPixel relies on this order for both
// kinds of document.
std::vector<Covering> coveringsAt(const AseDocument& document, std::size_t f, int x, int y) {
    std::vector<Covering> found;
    for (const AseCel& cel : document.frames[f].cels) {
        // Has to come before the layer is looked up: a cel may name a layer that does not exist,
        // and such a cel is ignored.
        if (cel.layer >= document.layers.size()) continue;
        const AseLayer& layer = document.layers[cel.layer];
        if (layer.group || layer.reference || !shown(document, cel.layer)) continue;
        const AseCel* source = pixelsOf(document, cel, f);
        if (source == nullptr) continue;
        const auto pixel = pixelAt(document, cel, *source, x, y);
        if (!pixel) continue;
        const int layerOpacity = document.layerOpacityValid ? layer.opacity : 255;
        found.push_back({static_cast<int>(cel.layer) + cel.zIndex, cel.zIndex, cel.layer,
                         layer.background ? 255 : mul(cel.opacity, layerOpacity), *pixel});
    }
    // A cel on layer 0 with z-index 1 and one on layer 1 with z-index 0 both get place 1; the
    // smaller z-index goes first, so the cel of layer 0 ends on top. Full ties keep the order of
    // the cels.
    std::stable_sort(found.begin(), found.end(), [](const Covering& a, const Covering& b) {
        return a.place != b.place ? a.place < b.place : a.zIndex < b.zIndex;
    });
    return found;
}

Rgba flatPixel(const AseDocument& document, const std::vector<Rgba>& palette, std::size_t f, int x,
               int y) {
    const std::vector<Covering> found = coveringsAt(document, f, x, y);
    if (document.indexed) {
        std::optional<std::uint8_t> top;
        for (const Covering& c : found) {
            // Indexed colours are not mixed and opacity is ignored: the uppermost index that is
            // not the transparent one wins. On a background layer the transparent index is an
            // ordinary colour.
            if (document.layers[c.layer].background || c.pixel[0] != document.transparentIndex) {
                top = c.pixel[0];
            }
        }
        return top ? palette[*top] : Rgba{0, 0, 0, 0};
    }
    Rgba pixel{0, 0, 0, 0};
    for (const Covering& c : found) {
        Rgba above{c.pixel[0], c.pixel[1], c.pixel[2], c.pixel[3]};
        // A background layer has no transparency, so its pixels hide everything below whatever
        // alpha they store.
        if (document.layers[c.layer].background) above[3] = 255;
        pixel = blend(pixel, above, c.opacity);
    }
    return pixel;
}

}  // namespace

// One RGBA buffer per frame, row by row from the top, for indexed documents too. Each pixel is
// worked out on its own from the description, not from encoded bytes, so the result can be
// compared with what a reader makes of the file.
std::vector<std::vector<std::uint8_t>> flattenAseprite(const AseDocument& document) {
    std::vector<std::vector<std::uint8_t>> frames;
    for (std::size_t f = 0; f < document.frames.size(); ++f) {
        const std::vector<Rgba> palette = paletteOf(document, f);
        std::vector<std::uint8_t> flat;
        for (int y = 0; y < document.height; ++y) {
            for (int x = 0; x < document.width; ++x) {
                const Rgba pixel = flatPixel(document, palette, f, x, y);
                flat.insert(flat.end(), pixel.begin(), pixel.end());
            }
        }
        frames.push_back(std::move(flat));
    }
    return frames;
}

// Puts the frames directly below each other in one RGBA picture. Each must hold width * height * 4
// bytes. The picture supplies only the size; the pixels come from the rows.
std::string framesPng(std::uint32_t width, std::uint32_t height,
                      const std::vector<std::vector<std::uint8_t>>& frames) {
    Picture picture;
    picture.width = static_cast<std::int32_t>(width);
    picture.height = static_cast<std::int32_t>(height * frames.size());
    PngRows rows;
    rows.rowBytes = std::size_t{width} * 4;
    rows.stride = 4;
    for (const auto& frame : frames) rows.bytes += bytesText(frame);
    PngOptions options;
    options.colourType = 6;
    options.paletteEntries = 0;
    options.filters = {0};
    return encodePngRows(picture, rows, options);
}

std::string stackedSheetPng(const AseDocument& document) {
    return stackedFramesPng(document.width, document.height, document.pixelWidth,
                            document.pixelHeight, flattenAseprite(document));
}

std::string stackedFramesPng(std::uint32_t width, std::uint32_t height, std::uint32_t pixelWidth,
                             std::uint32_t pixelHeight,
                             const std::vector<std::vector<std::uint8_t>>& frames) {
    // Pixels twice as wide as high are doubled in x; every other ratio is left as it is.
    const std::uint32_t times = pixelWidth == 2 && pixelHeight == 1 ? 2 : 1;
    const std::uint32_t w = width * times;
    const std::uint32_t h = height;
    const auto count = static_cast<std::uint32_t>(frames.size());
    const bool framed = w % 24 == 0 && h % 21 == 0 && w / 24 <= 8 && h / 21 <= 8;
    // A framed cell is w + 2 wide with one empty column before the next: three frames of 24 need 3
    // * 27 - 1 = 80 columns. Unframed ones stack with 23 empty rows between them, so two of height
    // 30 need 2 * 53 - 23 = 83 rows.
    const std::uint32_t sheetWidth = framed ? count * (w + 3) - 1 : w;
    const std::uint32_t sheetHeight = framed ? h + 2 : count * (h + 23) - 23;
    std::vector<std::uint8_t> sheet(std::size_t{sheetWidth} * sheetHeight * 4, 0);
    auto put = [&](std::uint32_t x, std::uint32_t y, const std::uint8_t* rgba) {
        std::copy(rgba, rgba + 4, sheet.data() + (std::size_t{y} * sheetWidth + x) * 4);
    };
    const std::uint8_t magenta[4] = {255, 0, 255, 255};
    for (std::uint32_t f = 0; f < count; ++f) {
        const std::uint32_t left = framed ? f * (w + 3) + 1 : 0;
        const std::uint32_t top = framed ? 1 : f * (h + 23);
        for (std::uint32_t y = 0; y < h; ++y) {
            for (std::uint32_t x = 0; x < w; ++x) {
                // The source rows still have the undoubled width, so the offset uses width and x /
                // times; with doubling, columns 0 and 1 both read source column 0.
                put(left + x, top + y, frames[f].data() + (std::size_t{y} * width + x / times) * 4);
            }
        }
        if (!framed) continue;
        // The border is one pixel thick and lies just outside the art, in the room left by
        // starting the art at row 1 and one column into the cell.
        for (std::uint32_t x = 0; x < w + 2; ++x) {
            put(left - 1 + x, 0, magenta);
            put(left - 1 + x, h + 1, magenta);
        }
        for (std::uint32_t y = 0; y < h + 2; ++y) {
            put(left - 1, y, magenta);
            put(left + w, y, magenta);
        }
    }
    return framesPng(sheetWidth, sheetHeight, {sheet});
}

// Turns text art into cel or tile pixels, one character per pixel. A character absent from the
// legend makes at() throw. For indexed art the first byte of the legend entry is the palette index
// and the rest is ignored.
std::vector<std::uint8_t> artPixels(const std::vector<std::string>& art,
                                    const std::map<char, Rgba>& legend, bool indexed) {
    std::vector<std::uint8_t> pixels;
    for (const std::string& line : art) {
        for (const char c : line) {
            const Rgba& entry = legend.at(c);
            if (indexed) {
                pixels.push_back(entry[0]);
            } else {
                pixels.insert(pixels.end(), entry.begin(), entry.end());
            }
        }
    }
    return pixels;
}

}  // namespace mevrolxx::sheets
