// Writes the benchmark sheets straight to disk, one pixel row at a time, so that even the
// 16384 × 16384 sheet needs no more than a row of memory here.
//
//   mevrolxx_benchgen dense <width> <height> <sheet.bmp|sheet.png>
//       frames tiled over the whole picture, neighbours sharing their borders
//   mevrolxx_benchgen sparse <width> <height> <frames> <sheet.bmp>
//       a few frames spread evenly over a picture that is otherwise colour 0
//   mevrolxx_benchgen colours <width> <height> <sheet.png>
//       the dense sheet in C64 colours as an RGB PNG (as "-colours" reads it): blue (6)
//       background, the multicolour sprites' pixels in pairs of light blue (14), white (1) and
//       each sprite's own colour, which follows its number; magenta (#FF00FF) frames
//
// In both, the first tenth of the sprites in scan order are hires (indices 0 and 1) and the rest
// multicolour (indices 0 to 3), so that a run exercises both packings. The pixels come from a
// fixed hash: the same arguments always give the same file. A name ending in .png gives the same
// picture as an indexed PNG, each row with the filter paint programs would pick; that one is
// built in memory first.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "png_builder.h"

namespace {

constexpr std::int32_t frameWidth = 26;
constexpr std::int32_t frameHeight = 23;

struct Frame {
    std::int32_t column;  // top-left corner of the border
    std::int32_t row;
    bool hires;
    std::uint32_t seed;
};

std::uint32_t mix(std::uint32_t value) {
    value ^= value >> 16;
    value *= 0x7feb352dU;
    value ^= value >> 15;
    value *= 0x846ca68bU;
    value ^= value >> 16;
    return value;
}

// Sorted by corner row, then column: the order in which the tool finds them.
std::vector<Frame> denseFrames(std::int32_t width, std::int32_t height) {
    std::vector<Frame> frames;
    // Neighbours share one column or one row of border, so the frames are 25 and 22 apart.
    for (std::int32_t row = 0; row + frameHeight <= height; row += frameHeight - 1) {
        for (std::int32_t column = 0; column + frameWidth <= width; column += frameWidth - 1) {
            frames.push_back({column, row, false, 0});
        }
    }
    return frames;
}

std::vector<Frame> sparseFrames(std::int32_t width, std::int32_t height, std::int32_t count) {
    std::vector<Frame> frames;
    const std::int32_t across = std::max(1, static_cast<std::int32_t>(count / 6));
    const std::int32_t down = (count + across - 1) / across;
    const std::int32_t columnStep = (width - frameWidth) / across;
    const std::int32_t rowStep = (height - frameHeight) / std::max(1, down);
    for (std::int32_t i = 0; i < count; ++i) {
        // A little jitter so that the frames do not all start on the same columns.
        const std::int32_t column = (i % across) * columnStep + (i * 37) % 61;
        const std::int32_t row = (i / across) * rowStep + (i * 53) % 71;
        if (column + frameWidth <= width && row + frameHeight <= height) {
            frames.push_back({column, row, false, 0});
        }
    }
    std::sort(frames.begin(), frames.end(), [](const Frame& a, const Frame& b) {
        return a.row != b.row ? a.row < b.row : a.column < b.column;
    });
    return frames;
}

void assignContent(std::vector<Frame>& frames) {
    const std::size_t hiresCount = frames.size() / 10;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        frames[i].hires = i < hiresCount;
        frames[i].seed = mix(static_cast<std::uint32_t>(i) + 1U);
    }
}

std::uint8_t insidePixel(const Frame& frame, std::int32_t column, std::int32_t row) {
    const std::uint32_t bits =
        mix(frame.seed ^ static_cast<std::uint32_t>(row * 32 + column) * 0x9e3779b9U);
    return static_cast<std::uint8_t>(frame.hires ? bits & 1U : bits & 3U);
}

// A pen of a sheet in colours as its C64 colour number: the background blue, multicolour light
// blue and white, and each sprite's own colour (none of those three) after its number.
std::uint8_t colourOf(const Frame& frame, std::uint8_t pen) {
    constexpr std::uint8_t shared[4] = {6, 14, 0, 1};
    constexpr std::uint8_t own[8] = {2, 5, 7, 8, 10, 13, 3, 4};
    if (pen == 2 || (frame.hires && pen == 1)) return own[frame.seed % 8];
    return shared[pen];
}

// A sprite pixel: its pen, or in colours its C64 colour, a multicolour sprite's pixels in pairs.
std::uint8_t spritePixel(const Frame& frame, std::int32_t column, std::int32_t row, bool colours) {
    if (!colours) return insidePixel(frame, column, row);
    return colourOf(frame, insidePixel(frame, frame.hires ? column : column & ~1, row));
}

// Draws the part of `frame` that lies on picture row `row` into `pixels`.
void drawFrameRow(const Frame& frame, std::int32_t row, std::vector<std::uint8_t>& pixels,
                  bool colours) {
    const std::int32_t r = row - frame.row;
    auto* line = pixels.data() + frame.column;
    if (r == 0 || r == frameHeight - 1) {
        std::fill(line, line + frameWidth, std::uint8_t{255});
        return;
    }
    line[0] = 255;
    line[frameWidth - 1] = 255;
    for (std::int32_t c = 0; c < frameWidth - 2; ++c) {
        line[c + 1] = spritePixel(frame, c, r - 1, colours);
    }
}

// Picture row `row` into `pixels`, which holds one row.
void drawRow(const std::vector<Frame>& frames, std::int32_t row, std::vector<std::uint8_t>& pixels,
             bool colours = false) {
    std::fill(pixels.begin(), pixels.end(), static_cast<std::uint8_t>(colours ? 6 : 0));
    const auto first =
        std::lower_bound(frames.begin(), frames.end(), row - (frameHeight - 1),
                         [](const Frame& frame, std::int32_t value) { return frame.row < value; });
    for (auto frame = first; frame != frames.end() && frame->row <= row; ++frame) {
        drawFrameRow(*frame, row, pixels, colours);
    }
}

bool writePng(const std::string& name, std::int32_t width, std::int32_t height,
              const std::vector<Frame>& frames) {
    mevrolxx::sheets::Picture picture = mevrolxx::sheets::blankPicture(width, height);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width));
    for (std::int32_t row = 0; row < height; ++row) {
        drawRow(frames, row, pixels);
        std::copy(pixels.begin(), pixels.end(),
                  picture.pixels.begin() + static_cast<std::ptrdiff_t>(row) * width);
    }
    const std::string png = mevrolxx::sheets::encodePng(picture, {.filters = {}});
    std::FILE* out = std::fopen(name.c_str(), "wb");
    if (out == nullptr) return false;
    std::fwrite(png.data(), 1, png.size(), out);
    return std::fclose(out) == 0;
}

// The sheet in colours, drawn in Pepto's C64 colours and saved as RGB, each row with the filter
// paint programs would pick.
bool writeColourPng(const std::string& name, std::int32_t width, std::int32_t height,
                    const std::vector<Frame>& frames) {
    mevrolxx::sheets::Picture picture = mevrolxx::sheets::blankPicture(width, height);
    constexpr std::uint32_t pepto[16] = {0x000000, 0xFFFFFF, 0x68372B, 0x70A4B2, 0x6F3D86, 0x588D43,
                                         0x352879, 0xB8C76F, 0x6F4F25, 0x433900, 0x9A6759, 0x444444,
                                         0x6C6C6C, 0x9AD284, 0x6C5EB5, 0x959595};
    picture.palette.assign(256, {0, 0, 0});
    for (std::size_t i = 0; i < 16; ++i) {
        picture.palette[i] = {static_cast<std::uint8_t>(pepto[i] >> 16),
                              static_cast<std::uint8_t>(pepto[i] >> 8 & 0xFF),
                              static_cast<std::uint8_t>(pepto[i] & 0xFF)};
    }
    picture.palette[255] = {0xFF, 0x00, 0xFF};
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width));
    for (std::int32_t row = 0; row < height; ++row) {
        drawRow(frames, row, pixels, true);
        std::copy(pixels.begin(), pixels.end(),
                  picture.pixels.begin() + static_cast<std::ptrdiff_t>(row) * width);
    }
    const std::string png =
        mevrolxx::sheets::encodePngRows(picture, mevrolxx::sheets::rgbRows(picture),
                                        {.filters = {}, .paletteEntries = 0, .colourType = 2});
    std::FILE* out = std::fopen(name.c_str(), "wb");
    if (out == nullptr) return false;
    std::fwrite(png.data(), 1, png.size(), out);
    return std::fclose(out) == 0;
}

bool writeSheet(const std::string& name, std::int32_t width, std::int32_t height,
                const std::vector<Frame>& frames) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) {
        return writePng(name, width, height, frames);
    }
    std::FILE* out = std::fopen(name.c_str(), "wb");
    if (out == nullptr) return false;
    const std::int32_t imageSize = width * height;
    std::string head = mevrolxx::sheets::bmpHeaderBytes(19778, 1078, width, height, 8, 0,
                                                        static_cast<std::int32_t>(imageSize));
    for (int i = 0; i < 256; ++i) {
        const auto level = static_cast<char>(i);
        head.append({level, level, level, '\0'});
    }
    std::fwrite(head.data(), 1, head.size(), out);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width));
    // Bottom row first, as a BMP file stores it.
    for (std::int32_t row = height - 1; row >= 0; --row) {
        drawRow(frames, row, pixels);
        std::fwrite(pixels.data(), 1, pixels.size(), out);
    }
    return std::fclose(out) == 0;
}

int usage() {
    std::fprintf(stderr,
                 "usage: mevrolxx_benchgen dense <width> <height> <sheet.bmp|sheet.png>\n"
                 "       mevrolxx_benchgen colours <width> <height> <sheet.png>\n"
                 "       mevrolxx_benchgen sparse <width> <height> <frames> "
                 "<sheet.bmp|sheet.png>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 5) return usage();
    const std::string kind = argv[1];
    const auto width = static_cast<std::int32_t>(std::atoi(argv[2]));
    const auto height = static_cast<std::int32_t>(std::atoi(argv[3]));
    if (width <= 0 || width % 4 != 0 || height <= 0 ||
        static_cast<std::int64_t>(width) * height > 0x7fffffff) {
        std::fprintf(stderr, "benchgen: width must be a positive multiple of 4, area < 2^31\n");
        return 2;
    }
    std::vector<Frame> frames;
    std::string name;
    if ((kind == "dense" || kind == "colours") && argc == 5) {
        frames = denseFrames(width, height);
        name = argv[4];
    } else if (kind == "sparse" && argc == 6) {
        frames = sparseFrames(width, height, std::atoi(argv[4]));
        name = argv[5];
    } else {
        return usage();
    }
    assignContent(frames);
    const bool written = kind == "colours" ? writeColourPng(name, width, height, frames)
                                           : writeSheet(name, width, height, frames);
    if (!written) {
        std::fprintf(stderr, "benchgen: cannot write %s\n", name.c_str());
        return 1;
    }
    std::printf("%s: %d x %d, %zu sprites\n", name.c_str(), width, height, frames.size());
    return 0;
}
