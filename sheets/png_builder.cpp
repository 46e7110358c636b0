// Encodes pictures as indexed PNG files, chunk by chunk, for the tests, the benchmark sheet and
// the fuzzer's seeds.
#include "png_builder.h"

#define ZLIB_CONST
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>
#include <vector>

#include "picture/png_chunks.h"
#include "picture/zlib_memory.h"

namespace mevrolxx::sheets {

namespace {

// Appends the high byte first, the order of PNG's integers: 258 becomes 00 00 01 02.
void putU32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>(value >> shift & 0xFFu));
    }
}

const std::uint8_t* bytesOf(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// A filtered byte's part of the row's sum: its value read as signed, in size.
unsigned magnitude(int filtered) {
    // The cast wraps the difference just as the stored byte does: -3 becomes 253 and counts 3, and
    // 128 counts 128.
    const auto byte = static_cast<std::uint8_t>(filtered);
    return byte < 128 ? byte : 256u - byte;
}

// zlib's output block.
constexpr std::size_t streamBlock = 64 * 1024;
// zlib counts its input in uInt: larger pieces go in several steps.
constexpr std::size_t largestInput = 1u << 30;

// Deflates what waits in `z` into `out`, a block at a time; with Z_FINISH up to the stream's
// end. False when zlib fails.
bool deflateInto(z_stream& z, int flush, std::vector<std::uint8_t>& block, std::string& out) {
    for (;;) {
        z.next_out = block.data();
        z.avail_out = static_cast<uInt>(block.size());
        const int status = deflate(&z, flush);
        out.append(reinterpret_cast<const char*>(block.data()), block.size() - z.avail_out);
        if (status == Z_STREAM_END) return true;
        // Z_BUF_ERROR is not a failure here. It comes when the last call filled the block exactly
        // and nothing is left to do; the block then stays empty and the check below ends the loop.
        if (status == Z_STREAM_ERROR) return false;
        // Without Z_FINISH, a block left partly empty means zlib took all the input.
        if (flush != Z_FINISH && z.avail_out != 0) return true;
    }
}

// Row `r` with its filter byte, filtered with `filter`; any other
// value than 0 to 4 is written as the filter byte of a row left as it is.
std::string filteredRow(const Picture& picture, std::int32_t r, std::uint8_t filter) {
    const auto width = static_cast<std::size_t>(std::max(picture.width, 0));
    const std::uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(r) * width;
    // Filters predict from the unfiltered bytes of the row above, so this points into the picture
    // and not at an earlier result. Row 0 has no row above.
    const std::uint8_t* prior = r > 0 ? row - width : nullptr;
    // The filter value fills the whole string at first, and the call below overwrites everything
    // after byte 0. At width 0 the filter byte alone remains.
    std::string out(1 + width, static_cast<char>(filter));
    filterPngRow(filter <= 4 ? filter : 0, row, prior, width,
                 reinterpret_cast<std::uint8_t*>(out.data() + 1));
    return out;
}

// The row filtered the way that leaves the smallest sum of its bytes taken as signed.
std::string smallestFilteredRow(const Picture& picture, std::int32_t r) {
    const auto width = static_cast<std::size_t>(std::max(picture.width, 0));
    const std::uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(r) * width;
    return filteredRow(picture, r, chosenPngFilter(row, r > 0 ? row - width : nullptr, width));
}

std::vector<std::string> splitStream(const std::string& stream, const PngOptions& options) {
    // Listed breaks and regular ones are merged. With 10 bytes, a piece size of 4 and breaks {6,
    // 4}, the sorted list is 4, 4, 6, 8 and the pieces are 4, 2, 2 and 2 bytes long.
    std::vector<std::size_t> breaks = options.idatBreaks;
    if (options.idatPiece > 0) {
        for (std::size_t at = options.idatPiece; at < stream.size(); at += options.idatPiece) {
            breaks.push_back(at);
        }
    }
    std::sort(breaks.begin(), breaks.end());
    std::vector<std::string> pieces;
    std::size_t from = 0;
    for (const std::size_t at : breaks) {
        // Skips zero, duplicates and positions at or past the end, so a break never makes an empty
        // piece. This needs the list sorted.
        if (at <= from || at >= stream.size()) continue;
        pieces.push_back(stream.substr(from, at - from));
        from = at;
    }
    // The rest is added even when it is empty, so an empty stream still gives one piece and the
    // file one IDAT chunk.
    pieces.push_back(stream.substr(from));
    return pieces;
}

}  // namespace

// `out` must have room for `width` bytes and must not overlap `row`: the filters read row[i - 1]
// after out[i - 1] has been written.
void filterPngRow(std::uint8_t filter, const std::uint8_t* row, const std::uint8_t* prior,
                  std::size_t width, std::uint8_t* out) {
    if (width == 0) return;
    // The first byte has no left neighbour; with no row above, Up and Paeth predict like None and
    // Sub, and Average from the left neighbour alone.
    auto put = [&](std::size_t i, int predicted) {
        // The difference wraps modulo 256, and a reader's addition wraps it back: 3 - 5 is stored
        // as 254, and 254 + 5 gives 3 again.
        out[i] = static_cast<std::uint8_t>(row[i] - predicted);
    };
    // The first byte's left and upper-left neighbours count as 0. Average is then half the byte
    // above, and Paeth picks the byte above itself.
    const int firstUp = prior != nullptr ? prior[0] : 0;
    switch (filter) {
        case 1:
            put(0, 0);
            for (std::size_t i = 1; i < width; ++i) put(i, row[i - 1]);
            break;
        case 2:
            for (std::size_t i = 0; i < width; ++i) put(i, prior != nullptr ? prior[i] : 0);
            break;
        case 3:
            put(0, firstUp / 2);
            for (std::size_t i = 1; i < width; ++i) {
                // The sum is formed as int, so it does not wrap before the halving: 200 and 100
                // predict 150.
                put(i, (row[i - 1] + (prior != nullptr ? prior[i] : 0)) / 2);
            }
            break;
        case 4:
            put(0, firstUp);
            for (std::size_t i = 1; i < width; ++i) {
                put(i,
                    prior != nullptr ? pngPaeth(row[i - 1], prior[i], prior[i - 1]) : row[i - 1]);
            }
            break;
        // Filter 0 and any value above 4 copy the row as it is.
        default:
            std::memcpy(out, row, width);
            break;
    }
}

// Adds up the cost of all five filters in one pass without building the rows. Missing neighbours
// count as 0, as in filterPngRow, so each sum is that of the bytes the filter would write.
std::uint8_t chosenPngFilter(const std::uint8_t* row, const std::uint8_t* prior,
                             std::size_t width) {
    std::uint64_t sums[5] = {0, 0, 0, 0, 0};
    for (std::size_t i = 0; i < width; ++i) {
        const int value = row[i];
        const int left = i > 0 ? row[i - 1] : 0;
        const int up = prior != nullptr ? prior[i] : 0;
        const int upLeft = prior != nullptr && i > 0 ? prior[i - 1] : 0;
        sums[0] += magnitude(value);
        sums[1] += magnitude(value - left);
        sums[2] += magnitude(value - up);
        sums[3] += magnitude(value - (left + up) / 2);
        sums[4] += magnitude(value - pngPaeth(left, up, upLeft));
    }
    std::uint8_t best = 0;
    for (std::uint8_t filter = 1; filter < 5; ++filter) {
        // The strict comparison keeps the lower filter on a tie, so an empty or all-zero row gets
        // 0.
        if (sums[filter] < sums[best]) best = filter;
    }
    return best;
}

std::string filteredRows(const Picture& picture, const std::vector<std::uint8_t>& filters) {
    std::string out;
    for (std::int32_t r = 0; r < picture.height; ++r) {
        // A short list of filters repeats down the picture: {0, 2} gives None and Up in turn.
        // Without a list each row gets its own choice.
        out += filters.empty()
                   ? smallestFilteredRow(picture, r)
                   : filteredRow(picture, r, filters[static_cast<std::size_t>(r) % filters.size()]);
    }
    return out;
}

std::string zlibStream(const std::string& data, int level) {
    std::string out;
    z_stream z{};
    // zlib takes up a stream's allocation functions in deflateInit, so anything that sets them has
    // to come before it.
    useOperatorNew(z);
    const int status = deflateInit(&z, level);
    if (status == Z_MEM_ERROR) throw std::bad_alloc();
    // Failures other than lack of memory, such as a level outside zlib's range, give an empty
    // string.
    if (status != Z_OK) return out;
    std::vector<std::uint8_t> block(streamBlock);
    bool fine = true;
    // Each step hands zlib at most 1 GiB, which fits uInt: 2.5 GiB go in as three steps.
    // Z_NO_FLUSH lets the compression run on across the steps, so the result is one stream.
    for (std::size_t from = 0; fine && from < data.size(); from += largestInput) {
        z.next_in = bytesOf(data) + from;
        z.avail_in = static_cast<uInt>(std::min(data.size() - from, largestInput));
        fine = deflateInto(z, Z_NO_FLUSH, block, out);
    }
    // All input is taken by now, and Z_FINISH only writes out what zlib still holds and the
    // stream's end. Empty data skips the loop and still gets a complete stream here.
    z.next_in = nullptr;
    z.avail_in = 0;
    if (fine) deflateInto(z, Z_FINISH, block, out);
    // Reached after a failed step too, so zlib's state is freed either way.
    deflateEnd(&z);
    return out;
}

namespace {

// IHDR, PLTE and the extra chunks around the zlib stream of the rows.
std::vector<PngChunk> chunksAround(const Picture& picture, const std::string& stream,
                                   const PngOptions& options) {
    std::vector<PngChunk> chunks;
    // The two sizes and the five single bytes below make IHDR's 13 bytes. A width or height from
    // the options changes only this header, not the rows in the stream.
    std::string header =
        bigEndianBytes({options.width.value_or(static_cast<std::uint32_t>(picture.width)),
                        options.height.value_or(static_cast<std::uint32_t>(picture.height))});
    for (const std::uint8_t field :
         {options.bitDepth, options.colourType, options.compressionMethod, options.filterMethod,
          options.interlaceMethod}) {
        header.push_back(static_cast<char>(field));
    }
    chunks.push_back({"IHDR", header});
    // PNG fixes the order IHDR, PLTE, IDAT, IEND; the three lists of extra chunks go into the gaps
    // between them.
    chunks.insert(chunks.end(), options.beforePalette.begin(), options.beforePalette.end());
    // With zero entries or fewer there is no PLTE chunk at all, as suits pictures written as RGB.
    if (options.paletteEntries > 0) {
        // The picture's palette, as the BMP builder writes it, so that a sheet saved both ways
        // has one palette.
        std::string palette;
        for (std::int32_t i = 0; i < options.paletteEntries; ++i) {
            const Colour colour = paletteColour(picture, static_cast<std::size_t>(i));
            palette.append({static_cast<char>(colour[0]), static_cast<char>(colour[1]),
                            static_cast<char>(colour[2])});
        }
        chunks.push_back({"PLTE", palette});
    }
    chunks.insert(chunks.end(), options.afterPalette.begin(), options.afterPalette.end());
    for (std::string& piece : splitStream(stream, options)) chunks.push_back({"IDAT", piece});
    chunks.insert(chunks.end(), options.afterImage.begin(), options.afterImage.end());
    chunks.push_back({"IEND", ""});
    return chunks;
}

// Returns the neighbour closest to left + up - upLeft. For 10, 20 and 12 the estimate is 18, the
// distances are 8, 2 and 6, and the result is 20. Ties go to left, then up, then upLeft; PNG
// demands that order, and another would make readers rebuild different bytes.
int paethOf(int left, int up, int upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = estimate > left ? estimate - left : left - estimate;
    const int toUp = estimate > up ? estimate - up : up - estimate;
    const int toUpLeft = estimate > upLeft ? estimate - upLeft : upLeft - estimate;
    if (toLeft <= toUp && toLeft <= toUpLeft) return left;
    return toUp <= toUpLeft ? up : upLeft;
}

// One row filtered with `filter` (0 to 4), each byte's left neighbour `stride` bytes back.
std::string filterStrided(std::uint8_t filter, const std::uint8_t* row, const std::uint8_t* prior,
                          std::size_t length, std::size_t stride) {
    std::string out(length, '\0');
    for (std::size_t i = 0; i < length; ++i) {
        // The first `stride` bytes have no left neighbour and use 0. With a stride of 3 a red byte
        // is predicted from the red byte of the pixel before, not from the blue one next to it.
        const int left = i >= stride ? row[i - stride] : 0;
        const int up = prior != nullptr ? prior[i] : 0;
        const int upLeft = prior != nullptr && i >= stride ? prior[i - stride] : 0;
        const int predicted = filter == 1   ? left
                              : filter == 2 ? up
                              : filter == 3 ? (left + up) / 2
                              : filter == 4 ? paethOf(left, up, upLeft)
                                            : 0;
        out[i] = static_cast<char>(row[i] - predicted);
    }
    return out;
}

int signedSum(const std::string& bytes) {
    int sum = 0;
    for (const char c : bytes) {
        // The cast gives the signed reading whether or not plain char is signed: 0xFD counts 3.
        const int value = static_cast<std::int8_t>(c);
        sum += value < 0 ? -value : value;
    }
    return sum;
}

}  // namespace

// The rows are filtered and deflated as a whole before the stream is split, because a PNG's IDAT
// chunks together carry a single zlib stream.
std::vector<PngChunk> pngChunks(const Picture& picture, const PngOptions& options) {
    return chunksAround(picture, zlibStream(filteredRows(picture, options.filters), options.level),
                        options);
}

PngRows packedRows(const Picture& picture, std::uint8_t depth) {
    PngRows rows;
    const auto width = static_cast<std::size_t>(std::max(picture.width, 0));
    // Rounded up to whole bytes, since every PNG row starts on a byte: 5 pixels of 2 bits are 10
    // bits and take 2 bytes.
    rows.rowBytes = (width * depth + 7) / 8;
    rows.bytes.assign(rows.rowBytes * static_cast<std::size_t>(std::max(picture.height, 0)), '\0');
    // Index bits that do not fit the depth are dropped: at depth 2 the mask is 3, and index 6 is
    // stored as 2.
    const unsigned mask = (1u << depth) - 1;
    // At width 0 there are no bytes at all, so the loop ends at once.
    for (std::size_t r = 0; r * rows.rowBytes < rows.bytes.size(); ++r) {
        for (std::size_t x = 0; x < width; ++x) {
            const unsigned index = picture.pixels[r * width + x] & mask;
            const std::size_t bit = x * depth;
            char& byte = rows.bytes[r * rows.rowBytes + bit / 8];
            // The leftmost pixel takes the highest bits: at depth 2, pixel 1 has bit = 2 and is
            // shifted left by 4. The OR relies on the bytes starting at zero, and the depth must
            // be 1, 2, 4 or 8 so that no pixel crosses a byte.
            byte = static_cast<char>(static_cast<unsigned char>(byte) |
                                     index << (8 - depth - bit % 8));
        }
    }
    return rows;
}

PngRows rgbRows(const Picture& picture, const std::vector<std::uint8_t>& alphaOf) {
    PngRows rows;
    const std::size_t channels = alphaOf.empty() ? 3 : 4;
    // The left neighbour that filters use is one whole pixel back, so the stride equals the
    // channel count.
    rows.stride = channels;
    rows.rowBytes = static_cast<std::size_t>(std::max(picture.width, 0)) * channels;
    for (const std::uint8_t index : picture.pixels) {
        const Colour colour = paletteColour(picture, index);
        rows.bytes.append({static_cast<char>(colour[0]), static_cast<char>(colour[1]),
                           static_cast<char>(colour[2])});
        if (channels == 4) {
            // Indices past the end of the alpha table are opaque, as PNG's tRNS chunk treats
            // palette entries it does not list.
            rows.bytes.push_back(static_cast<char>(index < alphaOf.size() ? alphaOf[index] : 255));
        }
    }
    return rows;
}

// The header's bit depth and colour type come from the options alone. The caller must set them to
// suit `rows`, as nothing here derives them from its layout.
std::string encodePngRows(const Picture& picture, const PngRows& rows, const PngOptions& options) {
    std::string data;
    // Guards the division when rows are empty. Only whole rows are counted; bytes left over at the
    // end are not written.
    const std::size_t count = rows.rowBytes > 0 ? rows.bytes.size() / rows.rowBytes : 0;
    for (std::size_t r = 0; r < count; ++r) {
        const auto* row = bytesOf(rows.bytes) + r * rows.rowBytes;
        const std::uint8_t* prior = r > 0 ? row - rows.rowBytes : nullptr;
        std::uint8_t filter = 0;
        if (options.filters.empty()) {
            // The filter with the least sum of its bytes taken as signed, the lower on a tie.
            int best = -1;
            for (std::uint8_t f = 0; f <= 4; ++f) {
                const int sum = signedSum(filterStrided(f, row, prior, rows.rowBytes, rows.stride));
                // -1 stands for no sum yet, as a real sum is never negative.
                if (best < 0 || sum < best) {
                    best = sum;
                    filter = f;
                }
            }
        } else {
            filter = options.filters[r % options.filters.size()];
        }
        // The value is written as given even above 4, while the row is then filtered with 0 and so
        // stays unchanged.
        data.push_back(static_cast<char>(filter));
        data += filterStrided(filter <= 4 ? filter : 0, row, prior, rows.rowBytes, rows.stride);
    }
    return pngFile(chunksAround(picture, zlibStream(data, options.level), options));
}

std::string pngFile(const std::vector<PngChunk>& chunks) {
    std::string out = "\x89PNG\r\n\x1a\n";
    for (const PngChunk& chunk : chunks) {
        // A length from the options replaces only the field: the data still follows in full.
        putU32(out, chunk.length.value_or(static_cast<std::uint32_t>(chunk.data.size())));
        out += chunk.type;
        out += chunk.data;
        // The checksum covers the type and the data but not the length, so a chunk with a false
        // length keeps a matching checksum.
        putU32(out, chunk.crc.value_or(pngCrc(chunk.type, chunk.data)));
    }
    return out;
}

std::vector<std::size_t> pngChunkStarts(const std::vector<PngChunk>& chunks) {
    std::vector<std::size_t> starts;
    // The chunks start after the 8 signature bytes.
    std::size_t at = 8;
    for (const PngChunk& chunk : chunks) {
        starts.push_back(at);
        // Length, type and checksum take 4 bytes each around the data: a 13-byte IHDR at 8 puts
        // the next chunk at 33. The data's real size is counted, not a length override, so the
        // offsets match what pngFile writes.
        at += 12 + chunk.data.size();
    }
    // One entry more than there are chunks: the last is the size of the whole file.
    starts.push_back(at);
    return starts;
}

std::string encodePng(const Picture& picture, const PngOptions& options) {
    return pngFile(pngChunks(picture, options));
}

std::uint32_t pngCrc(const std::string& type, const std::string& data) {
    // The checksum of the type is the starting value for the data, which gives the checksum of
    // both joined. The name is qualified because this function hides the outer one of the same
    // name.
    return mevrolxx::pngCrc(mevrolxx::pngCrc(0, bytesOf(type), type.size()), bytesOf(data),
                            data.size());
}

// Lays values end to end, 4 bytes each, for chunk data: {24, 21} gives 00 00 00 18 00 00 00 15.
std::string bigEndianBytes(const std::vector<std::uint32_t>& values) {
    std::string out;
    for (const std::uint32_t value : values) putU32(out, value);
    return out;
}

}  // namespace mevrolxx::sheets
