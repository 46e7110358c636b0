// Draws a sprite sheet from a text-art description, as an 8-bit BMP, an indexed PNG or an RGB PNG.
//
//   mevrolxx_sheetgen <description.txt> <sheet.bmp|sheet.png> [rgb]
//
// The description holds, line by line:
//   # a comment
//   size <width> <height>      the picture; the width must be a multiple of 4
//   sprite <column> <row>      a frame with its top-left corner there, followed by 21 lines of
//                              24 characters: "." 0, "1" "2" "3" those indices, "#" 255, other
//                              digits and "A" to "F" those indices (hex)
//   object <column> <row> <a> <b>  an object frame around a × b sprites (a and b 1 to 8) with
//                              its top-left corner there, followed by 21 × b lines of 24 × a
//                              characters as for "sprite"
//   colour <index> <r> <g> <b> palette entry <index> (0 to 255) in RGB, each 0 to 255; entries
//                              not given are the grey (index, index, index)
//   pixel <column> <row> <index>  one pixel of colour <index> (0 to 255) over what is there, for
//                              a frame with a gap or a stray colour
//   frame <index>              frames (and "#") in colour <index> instead of 255
//   entries <count>            the palette holds the first <count> entries (1 to 256), not 256
// A name ending in .png (any case) gives an 8-bit indexed PNG, with "rgb" an RGB PNG of the
// pixels' palette colours; any other name a BMP.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bmp_builder.h"
#include "png_builder.h"

namespace {

bool fail(const std::string& message) {
    std::cerr << "sheetgen: " << message << '\n';
    return false;
}

// Sets palette entry `index`, growing the palette with the grey ramp up to it.
bool setColour(mevrolxx::sheets::Picture& picture, std::int32_t index, std::istringstream& words) {
    std::int32_t red = 0;
    std::int32_t green = 0;
    std::int32_t blue = 0;
    if (!(words >> red >> green >> blue) || index < 0 || index > 255) return false;
    for (const std::int32_t value : {red, green, blue}) {
        if (value < 0 || value > 255) return false;
    }
    const auto at = static_cast<std::size_t>(index);
    while (picture.palette.size() <= at) {
        picture.palette.push_back(mevrolxx::sheets::paletteColour(picture, picture.palette.size()));
    }
    picture.palette[at] = {static_cast<std::uint8_t>(red), static_cast<std::uint8_t>(green),
                           static_cast<std::uint8_t>(blue)};
    return true;
}

// What the description says besides the pixels and the palette.
struct SheetForm {
    std::int32_t frameIndex = 255;
    std::int32_t entries = 256;
};

bool drawSheet(std::istream& in, mevrolxx::sheets::Picture& picture, SheetForm& form) {
    std::string line;
    int lineNumber = 0;
    while (std::getline(in, line)) {
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word[0] == '#') continue;
        std::int32_t a = 0;
        std::int32_t b = 0;
        if (word == "colour") {
            if (!(words >> a) || !setColour(picture, a, words)) {
                return fail("line " + std::to_string(lineNumber) +
                            ": colour <index> <r> <g> <b> expected");
            }
            continue;
        }
        if (word == "frame" || word == "entries") {
            std::int32_t& value = word == "frame" ? form.frameIndex : form.entries;
            const std::int32_t lowest = word == "frame" ? 0 : 1;
            if (!(words >> value) || value < lowest || value > (word == "frame" ? 255 : 256)) {
                return fail("line " + std::to_string(lineNumber) + ": " + word +
                            " <number> expected");
            }
            continue;
        }
        if (!(words >> a >> b))
            return fail("line " + std::to_string(lineNumber) + ": two numbers expected");
        if (word == "size") {
            // Colours given before the size stay.
            std::vector<mevrolxx::sheets::Colour> palette = std::move(picture.palette);
            picture = mevrolxx::sheets::blankPicture(a, b);
            picture.palette = std::move(palette);
        } else if (word == "sprite") {
            std::vector<std::string> art;
            while (art.size() < 21 && std::getline(in, line)) {
                ++lineNumber;
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.size() != 24)
                    return fail("line " + std::to_string(lineNumber) + ": 24 characters expected");
                art.push_back(line);
            }
            if (art.size() != 21)
                return fail("sprite at line " + std::to_string(lineNumber) + ": 21 rows expected");
            mevrolxx::sheets::drawFramedSprite(picture, a, b, art);
        } else if (word == "object") {
            std::int32_t columns = 0;
            std::int32_t rows = 0;
            if (!(words >> columns >> rows) || columns < 1 || columns > 8 || rows < 1 || rows > 8) {
                return fail("line " + std::to_string(lineNumber) +
                            ": object <column> <row> <a> <b> expected");
            }
            std::vector<std::string> art;
            const auto width = static_cast<std::size_t>(24 * columns);
            while (art.size() < static_cast<std::size_t>(21 * rows) && std::getline(in, line)) {
                ++lineNumber;
                if (!line.empty() && line.back() == '\r') line.pop_back();
                if (line.size() != width) {
                    return fail("line " + std::to_string(lineNumber) + ": " +
                                std::to_string(width) + " characters expected");
                }
                art.push_back(line);
            }
            if (art.size() != static_cast<std::size_t>(21 * rows)) {
                return fail("object at line " + std::to_string(lineNumber) + ": " +
                            std::to_string(21 * rows) + " rows expected");
            }
            mevrolxx::sheets::drawObjectFrame(picture, a, b, columns, rows);
            mevrolxx::sheets::drawArt(picture, a + 1, b + 1, art);
        } else if (word == "pixel") {
            std::int32_t index = 0;
            if (!(words >> index) || index < 0 || index > 255) {
                return fail("line " + std::to_string(lineNumber) +
                            ": pixel <column> <row> <index> expected");
            }
            mevrolxx::sheets::setPixel(picture, a, b, static_cast<std::uint8_t>(index));
        } else {
            return fail("line " + std::to_string(lineNumber) + ": unknown word " + word);
        }
    }
    return true;
}

bool endsWithPng(const std::string& name) {
    if (name.size() < 4) return false;
    std::string end = name.substr(name.size() - 4);
    for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end == ".png";
}

}  // namespace

int main(int argc, char** argv) {
    const bool rgb = argc == 4 && std::string(argv[3]) == "rgb";
    if (argc != 3 && !rgb) {
        std::cerr << "usage: mevrolxx_sheetgen <description.txt> <sheet.bmp|sheet.png> [rgb]\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) return fail(std::string("cannot read ") + argv[1]), 1;
    mevrolxx::sheets::Picture picture;
    SheetForm form;
    if (!drawSheet(in, picture, form)) return 1;
    for (std::uint8_t& pixel : picture.pixels) {
        if (pixel == 255) pixel = static_cast<std::uint8_t>(form.frameIndex);
    }
    std::string file;
    if (!endsWithPng(argv[2])) {
        file = mevrolxx::sheets::encodeBmp(picture, {.paletteEntries = form.entries});
    } else if (rgb) {
        file =
            mevrolxx::sheets::encodePngRows(picture, mevrolxx::sheets::rgbRows(picture),
                                            {.filters = {}, .paletteEntries = 0, .colourType = 2});
    } else {
        file =
            mevrolxx::sheets::encodePng(picture, {.filters = {}, .paletteEntries = form.entries});
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(file.data(), static_cast<std::streamsize>(file.size()));
    if (!out) return fail(std::string("cannot write ") + argv[2]), 1;
    return 0;
}
