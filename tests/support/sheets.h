// Small sprite sheets shared by the whole-run tests.
#pragma once

#include <string>
#include <vector>

#include "bmp_builder.h"

namespace mevrolxx::testing {

// A hires sprite: a box with a diagonal, and the rows of the packing examples.
inline const std::vector<std::string>& hiresArt() {
    static const std::vector<std::string> art = {
        "11111111........1.1.1.1.",
        "1......................1",
        "1.1....................1",
        "1..1...................1",
        "1...1..................1",
        "1....1.................1",
        "1.....1................1",
        "1......1...............1",
        "1.......1..............1",
        "1........1.............1",
        "1.........1............1",
        "1..........1...........1",
        "1...........1..........1",
        "1............1.........1",
        "1.............1........1",
        "1..............1.......1",
        "1...............1......1",
        "1................1.....1",
        "1.................1....1",
        ".1.1.1.1.1.1.1.1.1.1.1.1",
        "111111111111111111111111",
    };
    return art;
}

// A multicolour sprite: bands of the three colours, odd columns disagreeing with even ones.
inline const std::vector<std::string>& multicolourArt() {
    static const std::vector<std::string> art = {
        "112233..................",
        "........................",
        "11111111111111111111111.",
        "1212121212121212121212..",
        "33333333333333333333333.",
        "..2222222222222222222...",
        "..3.3.3.3.3.3.3.3.3.3...",
        "...3.3.3.3.3.3.3.3.3.3..",
        "1.2.3.1.2.3.1.2.3.1.2.3.",
        ".1.2.3.1.2.3.1.2.3.1.2.3",
        "........................",
        "22....22....22....22....",
        "..33....33....33....33..",
        "....11....11....11....11",
        "3......................3",
        "32....................23",
        "321..................123",
        "3210................0123",
        "........................",
        "11111111........1.1.1.1.",
        "222222222222222222222223",
    };
    return art;
}

// Only indices 0 and 1: hires on its own, multicolour after a multicolour sprite.
inline const std::vector<std::string>& checkerArt() {
    static const std::vector<std::string> art = [] {
        std::vector<std::string> rows;
        for (int r = 0; r < 21; ++r) {
            std::string row;
            for (int c = 0; c < 24; ++c) row += (c / 2 + r) % 3 == 0 ? '1' : '.';
            rows.push_back(row);
        }
        return rows;
    }();
    return art;
}

// Hires, multicolour, then the 0-and-1 sprite, in three frames that share their borders.
inline sheets::Picture mixedPicture() {
    sheets::Picture picture = sheets::blankPicture(80, 26, 7);
    sheets::drawFramedSprite(picture, 0, 1, hiresArt());
    sheets::drawFramedSprite(picture, 25, 1, multicolourArt());
    sheets::drawFramedSprite(picture, 50, 1, checkerArt());
    return picture;
}

inline std::string mixedSheet() { return sheets::encodeBmp(mixedPicture()); }

// `count` blank frames, 16 to a row in frames that share their borders, in a picture 404 wide:
// for the limits on the number of sprites.
inline sheets::Picture framesPicture(int count) {
    sheets::Picture picture = sheets::blankPicture(16 * 25 + 4, (count + 15) / 16 * 22 + 1);
    for (int n = 0; n < count; ++n) sheets::drawFrame(picture, 25 * (n % 16), 22 * (n / 16));
    return picture;
}

// Palette entries 0 to 3 in the C64's blue, white, red and yellow: SpritePad colours 6, 1, 2, 7,
// a different one for each of background, multicolour 1, a sprite's own and multicolour 2.
inline void giveC64Colours(sheets::Picture& picture) {
    picture.palette = {
        {0x35, 0x28, 0x79}, {0xFF, 0xFF, 0xFF}, {0x68, 0x37, 0x2B}, {0xB8, 0xC7, 0x6F}};
}

// The mixed sheet in those colours.
inline std::string colouredMixedSheet() {
    sheets::Picture picture = mixedPicture();
    giveC64Colours(picture);
    return sheets::encodeBmp(picture);
}

// Like the mixed sheet, with one colour index in the third sprite replaced by `colour`.
inline std::string sheetWithIllegalThirdSprite(std::uint8_t colour) {
    sheets::Picture picture = mixedPicture();
    sheets::setPixel(picture, 51 + 5, 2 + 7, colour);  // row 7, column 5 of the third sprite
    return sheets::encodeBmp(picture);
}

}  // namespace mevrolxx::testing
