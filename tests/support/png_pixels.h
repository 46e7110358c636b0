// An indexed PNG the tool wrote, read back whole for the tests: its chunks, its palette and every
// pixel. The tool's own reader (loadPng) checks each file too, but it holds only the rows a frame
// can reach, so the pixels of a picture without frames come from this small decoder.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "picture/png_reader.h"
#include "platform/platform_memory.h"

namespace mevrolxx::testing {

// decodePng returns at the first failure, so the fields then hold only what was read up to there:
// width and height may be set while pixels is still empty. Check failure before using at or
// colourAt.
struct DecodedPng {
    std::string failure;              // empty when the file was read whole
    std::vector<std::string> chunks;  // the chunk types in file order
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::vector<std::uint32_t> palette;        // 0xRRGGBB per PLTE entry
    std::vector<std::uint8_t> pixels;          // row by row
    ReadFailure toolRead = ReadFailure::none;  // what loadPng made of the file
    std::uint64_t toolRows = 0;                // the rows loadPng decoded

    // No bounds check: x must be below width and y below height. Widening y first keeps the
    // product from wrapping at 32 bits.
    std::uint8_t at(std::uint32_t x, std::uint32_t y) const {
        return pixels[static_cast<std::size_t>(y) * width + x];
    }
    // The colour of a pixel as 0xRRGGBB.
    std::uint32_t colourAt(std::uint32_t x, std::uint32_t y) const { return palette.at(at(x, y)); }
};

// The caller makes sure that four bytes follow at. The cast to unsigned stops a byte of 0x80 or
// more from being sign-extended over the higher ones. Bytes 00 00 01 2C give 300.
inline std::uint32_t bigEndianAt(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t k = 0; k < 4; ++k) {
        value = value << 8 | static_cast<std::uint8_t>(bytes[at + k]);
    }
    return value;
}

// Ties go to left, then up, then upLeft, and the decoder must keep that order to match the
// encoder. With left 10, up 20 and upLeft 12 the estimate is 18, the distances are 8, 2 and 6, and
// up is returned.
inline int paethOf(int left, int up, int upLeft) {
    const int estimate = left + up - upLeft;
    const int toLeft = std::abs(estimate - left);
    const int toUp = std::abs(estimate - up);
    const int toUpLeft = std::abs(estimate - upLeft);
    if (toLeft <= toUp && toLeft <= toUpLeft) return left;
    return toUp <= toUpLeft ? up : upLeft;
}

inline DecodedPng decodePng(const std::string& file) {
    DecodedPng png;
    {
        memory::World world;
        world.files["p.png"] = file;
        PngImage image;
        PixelBuffer pixels;
        PicturePalette palette;
        // The tool's result is only recorded; it does not stop the decoding below, so a test can
        // compare the two.
        png.toolRead = memory::readInWorld(world, "p.png", [&](platform::FileId id) {
            return loadPng(id, image, pixels, palette);
        });
        png.toolRows = image.rowsDecoded;
    }
    if (file.compare(0, 8, "\x89PNG\r\n\x1a\n") != 0) {
        png.failure = "no signature";
        return png;
    }
    std::string stream;
    // Twelve bytes are the least a chunk takes: length, type and CRC, four each. The condition
    // also keeps the subtraction below from wrapping.
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = bigEndianAt(file, at);
        const std::string type = file.substr(at + 4, 4);
        if (length > file.size() - at - 12) {
            png.failure = "a chunk runs past the end";
            return png;
        }
        const std::string data = file.substr(at + 8, length);
        // The CRC covers the type and the data but not the length field, hence the start at + 4
        // and the four extra bytes.
        const auto crc = static_cast<std::uint32_t>(
            crc32(0, reinterpret_cast<const Bytef*>(file.data() + at + 4),
                  static_cast<uInt>(length + 4)));
        if (crc != bigEndianAt(file, at + 8 + length)) {
            png.failure = "wrong CRC in " + type;
            return png;
        }
        png.chunks.push_back(type);
        if (type == "IHDR") {
            png.width = bigEndianAt(data, 0);
            png.height = bigEndianAt(data, 4);
            // Bit depth 8, colour type 3, then zero for compression, filter method and interlace.
            // The explicit 5 is needed because the literal holds zero bytes.
            if (data.substr(8) != std::string("\x08\x03\x00\x00\x00", 5)) {
                png.failure = "not 8-bit indexed, plain";
                return png;
            }
        } else if (type == "PLTE") {
            for (std::size_t k = 0; k + 3 <= data.size(); k += 3) {
                png.palette.push_back(
                    static_cast<std::uint32_t>(static_cast<std::uint8_t>(data[k]) << 16 |
                                               static_cast<std::uint8_t>(data[k + 1]) << 8 |
                                               static_cast<std::uint8_t>(data[k + 2])));
            }
        } else if (type == "IDAT") {
            // The IDAT chunks together form one zlib stream, so they are joined before inflating.
            stream += data;
        }
        at += 12 + length;
        if (type == "IEND" && at != file.size()) {
            png.failure = "bytes after IEND";
            return png;
        }
    }
    // Each row starts with its filter byte. A 24 x 21 picture inflates to 25 * 21 = 525 bytes; the
    // buffer has one more, so a stream one byte too long shows up in size.
    const std::size_t rowBytes = std::size_t{png.width} + 1;
    std::vector<std::uint8_t> raw(rowBytes * png.height + 1);
    uLongf size = static_cast<uLongf>(raw.size());
    if (uncompress(raw.data(), &size, reinterpret_cast<const Bytef*>(stream.data()),
                   static_cast<uLong>(stream.size())) != Z_OK ||
        size != rowBytes * png.height) {
        png.failure = "the image data does not inflate to the rows";
        return png;
    }
    png.pixels.resize(std::size_t{png.width} * png.height);
    for (std::uint32_t y = 0; y < png.height; ++y) {
        const std::uint8_t filter = raw[y * rowBytes];
        if (filter > 4) {
            png.failure = "a row filter above 4";
            return png;
        }
        for (std::uint32_t x = 0; x < png.width; ++x) {
            // Neighbours come from pixels already restored, so rows must go top down and left to
            // right. Those outside the picture count as 0.
            const int left = x > 0 ? png.at(x - 1, y) : 0;
            const int up = y > 0 ? png.at(x, y - 1) : 0;
            const int upLeft = x > 0 && y > 0 ? png.at(x - 1, y - 1) : 0;
            const int predicted = filter == 1   ? left
                                  : filter == 2 ? up
                                  : filter == 3 ? (left + up) / 2
                                  : filter == 4 ? paethOf(left, up, upLeft)
                                                : 0;
            // The sum wraps modulo 256, as PNG filters require: 250 + 10 gives 4.
            png.pixels[std::size_t{y} * png.width + x] =
                static_cast<std::uint8_t>(raw[y * rowBytes + 1 + x] + predicted);
        }
    }
    // After this check palette.at in colourAt cannot throw for a pixel inside the picture.
    for (const std::uint8_t index : png.pixels) {
        if (index >= png.palette.size()) {
            png.failure = "a pixel beyond the palette";
            return png;
        }
    }
    return png;
}

// The picture as text: a line with its size, one line per colour ("A 80FF00"), each named by a
// character in the order the colours first appear, then one line per row.
inline std::string pictureText(const DecodedPng& png) {
    static const std::string names =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+*";
    // Keyed by colour, not by palette index, so two entries of the same colour share one
    // character.
    std::map<std::uint32_t, char> nameOf;
    std::string legend;
    std::string rows;
    for (std::uint32_t y = 0; y < png.height; ++y) {
        for (std::uint32_t x = 0; x < png.width; ++x) {
            const std::uint32_t colour = png.colourAt(x, y);
            auto found = nameOf.find(colour);
            if (found == nameOf.end()) {
                // There are 64 names; further colours all become '?' in the rows, though each
                // still gets its own legend line.
                const char name = nameOf.size() < names.size() ? names[nameOf.size()] : '?';
                found = nameOf.emplace(colour, name).first;
                char line[16];
                std::snprintf(line, sizeof line, "%c %06X\n", name, colour);
                legend += line;
            }
            rows += found->second;
        }
        rows += '\n';
    }
    return std::to_string(png.width) + " x " + std::to_string(png.height) + "\n" + legend + rows;
}

}  // namespace mevrolxx::testing
