// Encodes pictures as indexed PNG files, chunk by chunk, for the tests, the benchmark sheet and
// the fuzzer's seeds.
#include "png_builder.h"

#include <algorithm>

#include "output/png_writer.h"

namespace mevrolxx::sheets {

namespace {

void putU32(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>(value >> shift & 0xFFu));
    }
}

const std::uint8_t* bytesOf(const std::string& text) {
    return reinterpret_cast<const std::uint8_t*>(text.data());
}

// Row `r` with its filter byte, filtered with `filter` by the tool's own PNG writer; any other
// value than 0 to 4 is written as the filter byte of a row left as it is.
std::string filteredRow(const Picture& picture, std::int32_t r, std::uint8_t filter) {
    const auto width = static_cast<std::size_t>(std::max(picture.width, 0));
    const std::uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(r) * width;
    const std::uint8_t* prior = r > 0 ? row - width : nullptr;
    std::string out(1 + width, static_cast<char>(filter));
    filterPngRow(filter <= 4 ? filter : 0, row, prior, width,
                 reinterpret_cast<std::uint8_t*>(out.data() + 1));
    return out;
}

// The row filtered the way that leaves the smallest sum of its bytes taken as signed, as the
// tool's PNG writer picks it.
std::string smallestFilteredRow(const Picture& picture, std::int32_t r) {
    const auto width = static_cast<std::size_t>(std::max(picture.width, 0));
    const std::uint8_t* row = picture.pixels.data() + static_cast<std::size_t>(r) * width;
    return filteredRow(picture, r, chosenPngFilter(row, r > 0 ? row - width : nullptr, width));
}

std::vector<std::string> splitStream(const std::string& stream, const PngOptions& options) {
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
        if (at <= from || at >= stream.size()) continue;
        pieces.push_back(stream.substr(from, at - from));
        from = at;
    }
    pieces.push_back(stream.substr(from));
    return pieces;
}

}  // namespace

std::string filteredRows(const Picture& picture, const std::vector<std::uint8_t>& filters) {
    std::string out;
    for (std::int32_t r = 0; r < picture.height; ++r) {
        out += filters.empty()
                   ? smallestFilteredRow(picture, r)
                   : filteredRow(picture, r, filters[static_cast<std::size_t>(r) % filters.size()]);
    }
    return out;
}

std::string zlibStream(const std::string& data, int level) {
    std::string out;
    PngDeflater deflater({[](void* context, const std::uint8_t* bytes, std::size_t count) {
                              static_cast<std::string*>(context)->append(
                                  reinterpret_cast<const char*>(bytes), count);
                          },
                          &out});
    if (!deflater.start(level)) return out;
    deflater.add(bytesOf(data), data.size());
    deflater.finish();
    return out;
}

std::vector<PngChunk> pngChunks(const Picture& picture, const PngOptions& options) {
    std::vector<PngChunk> chunks;
    std::string header =
        bigEndianBytes({options.width.value_or(static_cast<std::uint32_t>(picture.width)),
                        options.height.value_or(static_cast<std::uint32_t>(picture.height))});
    for (const std::uint8_t field :
         {options.bitDepth, options.colourType, options.compressionMethod, options.filterMethod,
          options.interlaceMethod}) {
        header.push_back(static_cast<char>(field));
    }
    chunks.push_back({"IHDR", header});
    chunks.insert(chunks.end(), options.beforePalette.begin(), options.beforePalette.end());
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
    const std::string stream = zlibStream(filteredRows(picture, options.filters), options.level);
    for (std::string& piece : splitStream(stream, options)) chunks.push_back({"IDAT", piece});
    chunks.insert(chunks.end(), options.afterImage.begin(), options.afterImage.end());
    chunks.push_back({"IEND", ""});
    return chunks;
}

std::string pngFile(const std::vector<PngChunk>& chunks) {
    std::string out = "\x89PNG\r\n\x1a\n";
    for (const PngChunk& chunk : chunks) {
        putU32(out, chunk.length.value_or(static_cast<std::uint32_t>(chunk.data.size())));
        out += chunk.type;
        out += chunk.data;
        putU32(out, chunk.crc.value_or(pngCrc(chunk.type, chunk.data)));
    }
    return out;
}

std::vector<std::size_t> pngChunkStarts(const std::vector<PngChunk>& chunks) {
    std::vector<std::size_t> starts;
    std::size_t at = 8;
    for (const PngChunk& chunk : chunks) {
        starts.push_back(at);
        at += 12 + chunk.data.size();
    }
    starts.push_back(at);
    return starts;
}

std::string encodePng(const Picture& picture, const PngOptions& options) {
    return pngFile(pngChunks(picture, options));
}

std::uint32_t pngCrc(const std::string& type, const std::string& data) {
    return mevrolxx::pngCrc(mevrolxx::pngCrc(0, bytesOf(type), type.size()), bytesOf(data),
                            data.size());
}

std::string bigEndianBytes(const std::vector<std::uint32_t>& values) {
    std::string out;
    for (const std::uint32_t value : values) putU32(out, value);
    return out;
}

}  // namespace mevrolxx::sheets
