// Draws a sprite sheet BMP from a text-art description.
//
//   mevrolxx_sheetgen [--c64-colours] <description.txt> <sheet.bmp>
//
// With --c64-colours, palette entries 0 to 15 are the sixteen C64 colours (the rest stays the
// grey ramp), as an artist's sheet has them; paint programs then open it as an indexed picture.
//
// The description holds, line by line:
//   # a comment
//   size <width> <height>      the picture; the width must be a multiple of 4
//   sprite <column> <row>      a frame with its top-left corner there, followed by 21 lines of
//                              24 characters: "." 0, "1" "2" "3" those indices, "#" 255
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "bmp_builder.h"

namespace {

bool fail(const std::string& message) {
    std::cerr << "sheetgen: " << message << '\n';
    return false;
}

bool drawSheet(std::istream& in, mevrolxx::sheets::Picture& picture) {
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
        if (!(words >> a >> b))
            return fail("line " + std::to_string(lineNumber) + ": two numbers expected");
        if (word == "size") {
            picture = mevrolxx::sheets::blankPicture(a, b);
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
        } else {
            return fail("line " + std::to_string(lineNumber) + ": unknown word " + word);
        }
    }
    return true;
}

// Black, white, red, cyan, purple, green, blue, yellow, orange, brown, light red, dark grey,
// grey, light green, light blue, light grey.
const std::vector<std::uint32_t> c64Colours = {
    0x000000, 0xFFFFFF, 0x883932, 0x67B6BD, 0x8B3F96, 0x55A049, 0x40318D, 0xBFCE72,
    0x8B5429, 0x574200, 0xB86962, 0x505050, 0x787878, 0x94E089, 0x7869C4, 0x9F9F9F,
};

}  // namespace

int main(int argc, char** argv) {
    const bool colours = argc == 4 && std::string(argv[1]) == "--c64-colours";
    if (argc != 3 && !colours) {
        std::cerr << "usage: mevrolxx_sheetgen [--c64-colours] <description.txt> <sheet.bmp>\n";
        return 2;
    }
    const char* description = argv[argc - 2];
    const char* sheet = argv[argc - 1];
    std::ifstream in(description);
    if (!in) return fail(std::string("cannot read ") + description), 1;
    mevrolxx::sheets::Picture picture;
    if (!drawSheet(in, picture)) return 1;
    mevrolxx::sheets::BmpOptions options;
    if (colours) options.colours = c64Colours;
    const std::string bmp = mevrolxx::sheets::encodeBmp(picture, options);
    std::ofstream out(sheet, std::ios::binary);
    out.write(bmp.data(), static_cast<std::streamsize>(bmp.size()));
    if (!out) return fail(std::string("cannot write ") + sheet), 1;
    return 0;
}
