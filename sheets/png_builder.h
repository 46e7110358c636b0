// Encodes pictures as indexed PNG files, chunk by chunk, for the tests, the benchmark sheet and
// the fuzzer's seeds. Every field can be set or damaged: the chunks are plain values until
// pngFile puts them together. The rows get the filters paint programs pick, as a sheet saved by
// a paint program has them; the CRCs come from the tool's own PNG code (src/picture/png_chunks.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "bmp_builder.h"

namespace mevrolxx::sheets {

// One chunk as it goes into the file: length, type, data, CRC.
struct PngChunk {
    std::string type;  // four letters
    std::string data;
    std::optional<std::uint32_t> length;  // written instead of the data's length
    std::optional<std::uint32_t> crc;     // written instead of the CRC of type and data
};

// How the file deviates from a plain indexed PNG with a full grey palette and one IDAT.
struct PngOptions {
    // Row r is filtered with filters[r % size]: 0 None, 1 Sub, 2 Up, 3 Average, 4 Paeth; any
    // other value is written as the filter byte of a row left as it is. Empty: each row gets
    // the filter whose bytes, read as signed, sum to the least in size, as paint programs do.
    std::vector<std::uint8_t> filters = {0};
    int level = 6;                        // zlib compression level, 0 (stored) to 9
    std::size_t idatPiece = 0;            // zlib stream bytes per IDAT chunk; 0 for one chunk
    std::vector<std::size_t> idatBreaks;  // or: stream offsets where a new IDAT chunk starts
    std::int32_t paletteEntries = 256;    // the grey ramp of the BMP builder; 0 for no PLTE
    std::optional<std::uint32_t> width;   // IHDR fields written instead of the picture's
    std::optional<std::uint32_t> height;
    std::uint8_t bitDepth = 8;
    std::uint8_t colourType = 3;
    std::uint8_t compressionMethod = 0;
    std::uint8_t filterMethod = 0;
    std::uint8_t interlaceMethod = 0;
    std::vector<PngChunk> beforePalette;  // further chunks at their places
    std::vector<PngChunk> afterPalette;
    std::vector<PngChunk> afterImage;  // between the last IDAT and IEND
};

// Filters the `width` bytes of `row` with filter 0 None, 1 Sub, 2 Up, 3 Average or 4 Paeth into
// `out`; `prior` is the row above, nullptr for the first row (its bytes then count as 0).
void filterPngRow(std::uint8_t filter, const std::uint8_t* row, const std::uint8_t* prior,
                  std::size_t width, std::uint8_t* out);

// The filter paint programs pick for a row: the one whose filtered bytes, read as signed, sum to
// the least in size; the lower filter on a tie.
std::uint8_t chosenPngFilter(const std::uint8_t* row, const std::uint8_t* prior, std::size_t width);

// The picture's rows as the zlib stream carries them: per row a filter byte and the filtered
// bytes; `filters` as in PngOptions.
std::string filteredRows(const Picture& picture, const std::vector<std::uint8_t>& filters);

// `data` deflated into a zlib stream at `level`.
std::string zlibStream(const std::string& data, int level);

// IHDR, the extra chunks before PLTE, PLTE, those after it, the IDAT chunks, those after the
// image, IEND.
std::vector<PngChunk> pngChunks(const Picture& picture, const PngOptions& options = {});

// The signature, then each chunk as length, type, data and CRC.
std::string pngFile(const std::vector<PngChunk>& chunks);

// The file offsets where the chunks start, then the end of the file.
std::vector<std::size_t> pngChunkStarts(const std::vector<PngChunk>& chunks);

std::string encodePng(const Picture& picture, const PngOptions& options = {});

// A picture's rows as other kinds of PNG carry them after each filter byte: indices packed to a
// bit depth below 8 (the leftmost pixel in the high bits, each row filled up to a whole byte), or
// 3 (RGB) or 4 (RGBA) bytes per pixel. `stride` is how far left the filters look: a pixel's
// bytes, at least 1.
struct PngRows {
    std::size_t rowBytes = 0;
    std::size_t stride = 1;
    std::string bytes;  // every row, rowBytes each
};

// The picture's indices packed to `depth` bits (1, 2 or 4); an index too large for it keeps its
// low bits.
PngRows packedRows(const Picture& picture, std::uint8_t depth);

// The picture's pixels in their palette colours, as RGB; with `alphaOf` as RGBA, where index i
// has the alpha alphaOf[i] (255 beyond its end).
PngRows rgbRows(const Picture& picture, const std::vector<std::uint8_t>& alphaOf = {});

// `rows` filtered row by row (filters as in PngOptions, every filter looking `stride` bytes
// left) and put into a PNG whose IHDR takes the picture's size and the options' bit depth and
// colour type, with the picture's palette where options.paletteEntries asks for one.
std::string encodePngRows(const Picture& picture, const PngRows& rows, const PngOptions& options);

// A chunk's CRC over its type and data.
std::uint32_t pngCrc(const std::string& type, const std::string& data);

// A chunk's data from its bytes, for IHDR and damaged fields: each value big-endian, 4 bytes.
std::string bigEndianBytes(const std::vector<std::uint32_t>& values);

}  // namespace mevrolxx::sheets
