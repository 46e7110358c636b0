// The table of C64 palettes. Written by tools/palette-table.py from src/c64/palette_table.tsv:
// change the list there and run the script again instead of editing this file.
#include "c64/palette_table.h"

#include <cstdint>

namespace mevrolxx {

namespace {

// Turns rows of hand-readable 0xRRGGBB literals into the table of named C64 palettes, and finds a
// row again by its name. The table is constexpr, so the two helpers that build it run at compile
// time and the finished rows need no set-up when the program starts. Lookup walks the same table
// from its first row, ignoring letter case, and hands out a pointer into it instead of a copy. Row
// order matters: peptoPalette takes row 0 by index, so the pen convention's colours change if
// another row is put first.
constexpr Rgb rgb(std::uint32_t value) {
    // The bytes are taken from the top down. 0x68372B gives 0x68, 0x37 and 0x2B, which is 104, 55
    // and 43. The shift binds tighter than the mask, so the middle byte is moved down first and
    // then cut to eight bits. The first byte has no mask because the cast to eight bits already
    // drops whatever lies above bit 23.
    return {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8 & 0xFF),
            static_cast<std::uint8_t>(value & 0xFF)};
}

// Builds one table row. The array parameter has a fixed size of 16, so a row with a seventeenth
// value does not compile. A row with fewer values does compile: the places left out are filled
// with 0 and come out as black, so the length of a changed row needs checking by eye. The three
// texts are views of the string literals in the table, which live as long as the program; a view
// of a temporary string would not outlast the call.
constexpr PublishedPalette published(std::string_view name, std::string_view what,
                                     std::string_view source, const std::uint32_t (&values)[16]) {
    // The inner braces fill the palette part, its name and its colours, and the two texts follow
    // it. The empty braces set the 16 colours to a defined value before the loop overwrites them,
    // which also keeps the function usable at compile time under standards that forbid
    // uninitialised variables there.
    PublishedPalette result{{name, {}}, what, source};
    // The place in the list becomes the C64 colour number, since nearestEntry returns the index it
    // finds as that number. In the first row the value at index 2, 0x68372B, is therefore colour
    // 2. Swapping two values in a row would compile and quietly exchange two colour numbers.
    for (std::size_t i = 0; i < 16; ++i) result.palette.colours[i] = rgb(values[i]);
    return result;
}

// Folds A to Z by plain arithmetic instead of the C library's tolower, so the result does not
// depend on the locale, and a negative char needs no special care. Digits, hyphens, dots and bytes
// outside ASCII come back unchanged.
char lowerCase(char c) {
    // The distance from 'A' is carried over to 'a': 'P' is 80 in ASCII, so 80 - 65 + 97 gives 112,
    // which is 'p'. The sum is computed as int, hence the cast back to char.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Compares whole names, with both sides folded, so neither the caller's spelling nor the table's
// has to be in lower case already. Spaces and hyphens count as ordinary characters: "pepto old"
// does not equal "pepto-old".
bool sameWithoutCase(std::string_view a, std::string_view b) {
    // The lengths must agree before the loop, because it takes its bound from `a` and would
    // otherwise read past the end of a shorter `b`. This also rules out matches on a prefix:
    // "vice" has 4 characters and "vice-3.7" has 8, so they differ at once.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The first differing pair settles the answer. Two empty names never get here and count as
        // equal.
        if (lowerCase(a[i]) != lowerCase(b[i])) return false;
    }
    return true;
}

}  // namespace

// clang-format off
constexpr std::array<PublishedPalette, publishedPaletteCount> publishedPalettes = {
    published("pepto",
              "Pepto (PAL), the values of his 2001 analysis",
              "VICE data/C64/pepto-pal.vpl",
              {0x000000, 0xFFFFFF, 0x68372B, 0x70A4B2, 0x6F3D86, 0x588D43, 0x352879, 0xB8C76F,
               0x6F4F25, 0x433900, 0x9A6759, 0x444444, 0x6C6C6C, 0x9AD284, 0x6C5EB5, 0x959595}),
    published("colodore",
              "Colodore (colodore.com at its default settings; Pepto's 2017 model)",
              "colodore.com defaults; vice-libretro include/embedded/vicii_colodore_vpl.h",
              {0x000000, 0xFFFFFF, 0x813338, 0x75CEC8, 0x8E3C97, 0x56AC4D, 0x2E2C9B, 0xEDF171,
               0x8E5029, 0x553800, 0xC46C71, 0x4A4A4A, 0x7B7B7B, 0xA9FF9F, 0x706DEB, 0xB2B2B2}),
    published("vice",
              "the original VICE palette",
              "VICE data/C64/vice.vpl",
              {0x000000, 0xFDFEFC, 0xBE1A24, 0x30E6C6, 0xB41AE2, 0x1FD21E, 0x211BAE, 0xDFF60A,
               0xB84104, 0x6A3304, 0xFE4A57, 0x424540, 0x70746F, 0x59FE59, 0x5F53FE, 0xA4A7A2}),
    published("ccs64",
              "CCS64",
              "VICE data/C64/ccs64.vpl",
              {0x101010, 0xFFFFFF, 0xE04040, 0x60FFFF, 0xE060E0, 0x40E040, 0x4040E0, 0xFFFF40,
               0xE0A040, 0x9C7448, 0xFFA0A0, 0x545454, 0x888888, 0xA0FFA0, 0xA0A0FF, 0xC0C0C0}),
    published("classic",
              "the older widely copied values (C64-Wiki, GoDot)",
              "c64-wiki.com Color page; godot64.de epalet page",
              {0x000000, 0xFFFFFF, 0x880000, 0xAAFFEE, 0xCC44CC, 0x00CC55, 0x0000AA, 0xEEEE77,
               0xDD8855, 0x664400, 0xFF7777, 0x333333, 0x777777, 0xAAFF66, 0x0088FF, 0xBBBBBB}),
    published("aseprite",
              "Aseprite's \"Commodore 64\" preset (values from the Wikipedia list of 8-bit "
              "palettes)",
              "aseprite data/extensions/hardware-palettes/commodore64.gpl",
              {0x000000, 0xFFFFFF, 0x883932, 0x67B6BD, 0x8B3F96, 0x55A049, 0x40318D, 0xBFCE72,
               0x8B5429, 0x574200, 0xB86962, 0x505050, 0x787878, 0x94E089, 0x7869C4, 0x9F9F9F}),
    published("lospec",
              "Lospec's \"Commodore 64\" palette",
              "lospec.com/palette-list/commodore64",
              {0x000000, 0xFFFFFF, 0x9F4E44, 0x6ABFC6, 0xA057A3, 0x5CAB5E, 0x50459B, 0xC9D487,
               0xA1683C, 0x6D5412, 0xCB7E75, 0x626262, 0x898989, 0x9AE29B, 0x887ECB, 0xADADAD}),
    published("vice-colodore",
              "VICE's own Colodore file (also its the64.vpl)",
              "VICE data/C64/colodore.vpl",
              {0x000000, 0xFFFFFF, 0x96282E, 0x5BD6CE, 0x9F2DAD, 0x41B936, 0x2724C4, 0xEFF347,
               0x9F4815, 0x5E3500, 0xDA5F66, 0x474747, 0x787878, 0x91FF84, 0x6864FF, 0xAEAEAE}),
    published("community-colors",
              "Community Colors (Spritemate's \"PALette\" is within 12 of it)",
              "VICE data/C64/community-colors.vpl",
              {0x000000, 0xFFFFFF, 0xAF2A29, 0x62D8CC, 0xB03FB6, 0x4AC64A, 0x3739C4, 0xE4ED4E,
               0xB6591C, 0x683808, 0xEA746C, 0x4D4D4D, 0x848484, 0xA6FA9E, 0x707CE6, 0xB6B6B5}),
    published("pixcen",
              "Pixcen (C64 Studio's default and png2prg's \"archmage\" lie within 16 of it)",
              "VICE data/C64/pixcen.vpl",
              {0x000000, 0xFFFFFF, 0x894036, 0x7ABFC7, 0x8A46AE, 0x68A941, 0x3E31A2, 0xD0DC71,
               0x905F25, 0x5C4700, 0xBB776D, 0x555555, 0x808080, 0xACEA88, 0x7C70DA, 0xABABAB}),
    published("ptoing",
              "Ptoing (also grafx2's SetC64Palette script)",
              "VICE data/C64/ptoing.vpl",
              {0x000000, 0xFFFFFF, 0x8C3E34, 0x7ABFC7, 0x8D47B3, 0x68A941, 0x3E31A2, 0xD0DC71,
               0x905F25, 0x574200, 0xBB776D, 0x545454, 0x808080, 0xACEA88, 0x7C70DA, 0xABABAB}),
    published("vice-3.7",
              "VICE 3.7.1's internal palette, as in VICE screenshots",
              "png2prg palettes.yaml \"vice 3.7.1 internal\"",
              {0x000000, 0xFFFFFF, 0xAF3C58, 0x7EF3D6, 0xAA40F5, 0x62D532, 0x2C3DEC, 0xFFFF46,
               0xB7631E, 0x775300, 0xEE7B95, 0x626262, 0x949494, 0xB7FF86, 0x7385FF, 0xCDCDCD}),
    published("pepto-old",
              "Pepto's older PAL values",
              "VICE data/C64/pepto-palold.vpl",
              {0x000000, 0xFFFFFF, 0x58291D, 0x91C6D5, 0x915CA8, 0x588D43, 0x352879, 0xB8C76F,
               0x916F43, 0x433900, 0x9A6759, 0x353535, 0x747474, 0x9AD284, 0x7466BE, 0xB8B8B8}),
    published("pepto-ntsc",
              "Pepto (NTSC)",
              "VICE data/C64/pepto-ntsc.vpl",
              {0x000000, 0xFFFFFF, 0x67372B, 0x70A3B1, 0x6F3D86, 0x588C42, 0x342879, 0xB7C66E,
               0x6F4E25, 0x423800, 0x996659, 0x434343, 0x6B6B6B, 0x9AD183, 0x6B5EB5, 0x959595}),
    published("pepto-ntsc-sony",
              "Pepto (NTSC, Sony)",
              "VICE data/C64/pepto-ntsc-sony.vpl",
              {0x000000, 0xFFFFFF, 0x7C352B, 0x5AA6B1, 0x694185, 0x5D8643, 0x212E78, 0xCFBE6F,
               0x894A26, 0x5B3300, 0xAF6459, 0x434343, 0x6B6B6B, 0xA0CB84, 0x5665B3, 0x959595}),
    published("deekay",
              "Deekay",
              "VICE data/C64/deekay.vpl",
              {0x000000, 0xFFFFFF, 0x882000, 0x68D0A8, 0xA838A0, 0x50B818, 0x181090, 0xF0E858,
               0xA04800, 0x472B1B, 0xC87870, 0x484848, 0x808080, 0x98FF98, 0x5090D0, 0xB8B8B8}),
    published("c64hq",
              "C64HQ",
              "VICE data/C64/c64hq.vpl",
              {0x0A0A0A, 0xFFF8FF, 0x851F02, 0x65CDA8, 0xA73B9F, 0x4DAB19, 0x1A0C92, 0xEBE353,
               0xA94B02, 0x441E00, 0xD28074, 0x464646, 0x8B8B8B, 0x8EF68E, 0x4D91D1, 0xBABABA}),
    published("c64s",
              "C64S",
              "VICE data/C64/c64s.vpl",
              {0x000000, 0xFCFCFC, 0xA80000, 0x54FCFC, 0xA800A8, 0x00A800, 0x0000A8, 0xFCFC00,
               0xA85400, 0x802C00, 0xFC5454, 0x545454, 0x808080, 0x54FC54, 0x5454FC, 0xA8A8A8}),
    published("cjam",
              "CJam",
              "VICE data/C64/cjam.vpl",
              {0x000000, 0xFFFFFF, 0x7D202C, 0x4FB3A5, 0x84258C, 0x339840, 0x2A1B9D, 0xBFD04A,
               0x7F410D, 0x4C2E00, 0xB44F5C, 0x3C3C3C, 0x646464, 0x7CE587, 0x6351DB, 0x939393}),
    published("lemon64",
              "Lemon64",
              "VICE data/C64/lemon64.vpl",
              {0x000000, 0xFFFFFF, 0x8B3E42, 0x7CD3CD, 0x9746A0, 0x5CB254, 0x3C39A9, 0xE3E76E,
               0x945731, 0x593C07, 0xCD777C, 0x505050, 0x838383, 0xAFF8A6, 0x7F7DF4, 0xBABABA}),
    published("pc64",
              "PC64",
              "VICE data/C64/pc64.vpl",
              {0x212121, 0xFFFFFF, 0xB52121, 0x73FFFF, 0xB521B5, 0x21B521, 0x2121B5, 0xFFFF21,
               0xB57321, 0x944221, 0xFF7373, 0x737373, 0x949494, 0x73FF73, 0x7373FF, 0xB5B5B5}),
    published("vice-pal",
              "VICE's \"palette.vpl\"",
              "VICE data/C64/palette.vpl",
              {0x000000, 0xD5D5D5, 0x72352C, 0x659FA6, 0x733A91, 0x568D35, 0x2E237D, 0xAEB75E,
               0x774F1E, 0x4B3C00, 0x9C635A, 0x474747, 0x6B6B6B, 0x8FC271, 0x675DB6, 0x8F8F8F}),
    published("6569r1",
              "VIC-II 6569R1 as measured",
              "VICE data/C64/palette_6569R1_v1r.vpl",
              {0x000000, 0xFFFFFF, 0x7B1F32, 0x86DFCD, 0xB358C2, 0x49A64B, 0x3829AD, 0xC7D555,
               0xB1743A, 0x533D00, 0xBE6275, 0x3D3D3D, 0x808080, 0x8CE88E, 0x7B6CF0, 0xC2C2C2}),
    published("6569r5",
              "VIC-II 6569R5 as measured",
              "VICE data/C64/palette_6569R5_v1r.vpl",
              {0x000000, 0xFFFFFF, 0x8D3043, 0x66C0AD, 0x90359F, 0x49A64B, 0x3829AD, 0xC7D555,
               0x8E5117, 0x533D00, 0xBE6275, 0x4E4E4E, 0x767676, 0x8CE88E, 0x7162E6, 0xA3A3A3}),
    published("8565r2",
              "VIC-II 8565R2 as measured",
              "VICE data/C64/palette_8565R2_v1r.vpl",
              {0x000000, 0xFFFFFF, 0x8B3436, 0x65BEB9, 0x8D36A2, 0x4AA646, 0x2D30A8, 0xD2CF57,
               0x8E501B, 0x543D00, 0xBC6568, 0x4E4E4E, 0x767676, 0x8DE989, 0x6669E1, 0xA3A3A3}),
    published("petmate",
              "Petmate's default",
              "petmate src/utils/palette.ts",
              {0x000000, 0xFFFFFF, 0x924A40, 0x84C5CC, 0x9351B6, 0x72B14B, 0x483AA4, 0xD5DF7C,
               0x99692D, 0x675201, 0xC08178, 0x606060, 0x8A8A8A, 0xB2EC91, 0x867ADE, 0xAEAEAE}),
    published("petmate-vice",
              "Petmate's \"vice\"",
              "petmate src/utils/palette.ts",
              {0x000000, 0xFFFFFF, 0xB96A54, 0xACF3FE, 0xBE73F8, 0x9AE35B, 0x695AF1, 0xFFFD84,
               0xC5913C, 0x8C7817, 0xF3AB98, 0x818181, 0xB6B6B6, 0xDCFEA3, 0xB1A0FC, 0xE0E0E0}),
    published("retropixels",
              "retropixels' web default (\"PALette\")",
              "retropixels retropixels-core/src/profiles/Palettes.ts",
              {0x000000, 0xFFFFFF, 0x8C323D, 0x66BFB3, 0x8E36A1, 0x4AA648, 0x322DAB, 0xCDD256,
               0x8F501A, 0x533D01, 0xBD636E, 0x4E4E4E, 0x767676, 0x8CE98B, 0x6B66E4, 0xA3A3A3}),
    published("c64studio",
              "C64 Studio's default",
              "C64Studio Common/CustomRenderer/PaletteC64.cs",
              {0x000000, 0xFFFFFF, 0x8B4131, 0x7BBDC5, 0x8B41AC, 0x6AAC41, 0x3931A4, 0xD5DE73,
               0x945A20, 0x5A4100, 0xBD736A, 0x525252, 0x838383, 0xACEE8B, 0x7B73DE, 0xACACAC}),
    published("pantaloon",
              "Pantaloon",
              "png2prg palettes.yaml",
              {0x000000, 0xFFFFFF, 0x68372B, 0x83F0DC, 0x6F3D86, 0x59CD36, 0x4137CD, 0xB8C76F,
               0xD17F30, 0x433900, 0x9A6759, 0x5B5B5B, 0x8E8E8E, 0x9DFF9D, 0x75A1EC, 0xC1C1C1}),
    published("perplex-2",
              "Perplex 2",
              "png2prg palettes.yaml",
              {0x000000, 0xFFFFFF, 0xCD3100, 0x81FFD8, 0xEB4CE1, 0x69F700, 0x2A19DD, 0xFFFF5B,
               0xE46A00, 0x75482A, 0xFFA196, 0x707070, 0xB0B0B0, 0xB9FFB9, 0x69C4FF, 0xEBEBEB}),
    published("lenyn",
              "Lenyn",
              "png2prg palettes.yaml",
              {0x000000, 0xFFFFFF, 0x9D4B32, 0x82CDDF, 0x9D4AD7, 0x72BE28, 0x4A32D4, 0xDDEE56,
               0xA36F05, 0x6D5A00, 0xCE846F, 0x646464, 0x8F8F8F, 0xB6FB78, 0x8A76FF, 0xBABABA}),
    published("electric",
              "Electric",
              "png2prg palettes.yaml",
              {0x000000, 0xFFFFFF, 0x8B1F00, 0x6FDFB7, 0xA73B9F, 0x4AB510, 0x080094, 0xF3EB5B,
               0xA54200, 0x632918, 0xCB7B6F, 0x454444, 0x9F9F9F, 0x94FF94, 0x4A94D6, 0xBDBDBD}),
    published("ste",
              "STE",
              "png2prg palettes.yaml",
              {0x000000, 0xFFFFFF, 0xC83535, 0x83F0DC, 0xCC59C6, 0x59CD36, 0x4137CD, 0xF7EE59,
               0xD17F30, 0x915F33, 0xF99B97, 0x5B5B5B, 0x8E8E8E, 0x9DFF9D, 0x75A1EC, 0xC1C1C1}),
    published("le-funge",
              "Le Funge",
              "png2prg palettes.yaml",
              {0x000500, 0xFFFFFF, 0x9C4F5A, 0x8FDFBB, 0x925FA3, 0x76B963, 0x1F4E9A, 0xFFF18C,
               0xB5683E, 0x8C4700, 0xD58B94, 0x626658, 0x909688, 0xC4FFB2, 0x6593DE, 0xC5CABC}),
    published("bright-colodore",
              "png2prg's \"colodore\" (a brighter setting)",
              "png2prg palettes.yaml",
              {0x000000, 0xFFFFFF, 0xDB3A45, 0x6CFFFF, 0xE23BF3, 0x50F83C, 0x3F3AFF, 0xFFFF3C,
               0xE26909, 0x935500, 0xFF808A, 0x6F6F6F, 0xA6A6A6, 0xB1FF9F, 0x918BFF, 0xE1E1E1}),
    published("bright-vice",
              "png2prg's \"vice\"",
              "png2prg palettes.yaml",
              {0x000000, 0xFFFFFF, 0xBC5241, 0x8FEFFB, 0xB956EB, 0x7EDB40, 0x553FE4, 0xFFFF77,
               0xC17B1D, 0x826300, 0xF49486, 0x727272, 0xA4A4A4, 0xCDFF98, 0x9E8DFF, 0xD5D5D5}),
    published("bright-vice-old",
              "png2prg's \"vice old lum\"",
              "png2prg palettes.yaml",
              {0x000000, 0xFFFFFF, 0xA93826, 0xAEFFFF, 0xDF82FF, 0x7EDB40, 0x553FE4, 0xF7FF6D,
               0xE7A453, 0x826300, 0xF49486, 0x5C5C5C, 0xB0B0B0, 0xC4FF8F, 0xAA99FF, 0xF2F2F2}),
};
// clang-format on

// A list shorter than the count would leave palettes without a name.
static_assert(!publishedPalettes.back().palette.name.empty());

// Searches the names alone, not the description or source texts. The result points into the
// constant table, so it stays valid for the whole run and the caller must not free it. An empty
// name finds nothing, as each row of the table has a name.
const PublishedPalette* findPublishedPalette(std::string_view name) {
    // The loop variable has to be a reference: with a copy, the address returned below would be
    // that of a local that is gone once the function returns.
    for (const PublishedPalette& entry : publishedPalettes) {
        // The first match wins, so if two rows had names differing only in case, the later one
        // could not be reached by name. For "PEPTO-Old", with 9 characters, the twelve rows before
        // "pepto-old" drop out on length alone, and folding then makes the names equal.
        if (sameWithoutCase(name, entry.palette.name)) return &entry;
    }
    // An unknown name is an ordinary outcome reported as a null pointer, so callers have to test
    // the result before using it.
    return nullptr;
}

}  // namespace mevrolxx
