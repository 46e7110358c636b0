// Palette files: GIMP's, VICE's and plain text, each as its program writes it and with the
// faults a hand-made one has; the form told by header and name; reading a file whole, bounded.
#include "picture/palette_file.h"

#include <string>

#include <gtest/gtest.h>

#include "c64/palette_table.h"
#include "platform/platform_memory.h"

namespace mevrolxx::testing {
namespace {

// Both tests measure what they read against this reference, and the file builders write from it,
// so a palette's text and its expected colours come from one source. It is whichever palette
// stands first in `publishedPalettes`: another one put there changes every generated file, and the
// cases that search for white need a pure white among its 16.
const std::array<Rgb, 16>& pepto() {
    return publishedPalettes[0].palette.colours;
}

// A channel in decimal, right-aligned in `width`.
std::string decimal(std::uint8_t value, std::size_t width = 0) {
    const std::string text = std::to_string(value);
    // `width` only pads and never cuts: 7 in a width of 3 becomes two spaces and "7", while 255
    // stays as it is. The comparison comes before the subtraction because both sizes are unsigned
    // and a longer text would wrap round to a huge count.
    return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// A channel in hex: two digits, or one where the value has only one and `digits` is 1.
std::string hex(std::uint8_t value, std::size_t digits = 2, bool upper = true) {
    const char* letters = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    std::string text;
    // The high digit is left out only for a value below 16 with `digits` at 1: 5 gives "5" then,
    // but "05" by default, and 0x35 gives "35" either way.
    if (value >= 16 || digits > 1) text += letters[value >> 4];
    text += letters[value & 15];
    return text;
}

// Pepto's colours, and magenta for the frames after them when `count` is 17: a line each as
// `line` writes it from the colour and its name, each line ending in `end`.
template <class Line>
std::string colourLines(Line&& line, std::string_view end, std::size_t count) {
    // `end` follows the last line too, so a file without a final line end has to be cut
    // afterwards. A count of 15 drops the last colour, which makes the files that are one short.
    std::string lines;
    for (std::size_t n = 0; n < count; ++n) {
        // The test on `n` keeps index 16 out of both 16-entry tables: the 17th line is magenta,
        // named "frames".
        const Rgb colour = n < 16 ? pepto()[n] : Rgb{0xFF, 0x00, 0xFF};
        lines += line(colour, n < 16 ? c64ColourNames[n] : "frames");
        lines += end;
    }
    return lines;
}

// GIMP's way: "%3d %3d %3d\tname".
std::string gimpLine(Rgb c, std::string_view name) {
    return decimal(c.red, 3) + ' ' + decimal(c.green, 3) + ' ' + decimal(c.blue, 3) + '\t' +
           std::string(name);
}

// VICE's way: the colour's name in a comment, then "RR GG BB dither".
std::string viceLine(Rgb c, std::string_view name) {
    // Each colour takes two lines here, and the line end in the middle is a bare LF whatever `end`
    // is; CR LF files are made by converting the finished text.
    return "# " + std::string(name) + "\n" + hex(c.red) + ' ' + hex(c.green) + ' ' + hex(c.blue) +
           " 0";
}

std::string plainLine(Rgb c, std::string_view) {
    return hex(c.red) + hex(c.green) + hex(c.blue);
}

std::string gimpFile(std::size_t count = 17) {
    return "GIMP Palette\nName: C64 Pepto\nColumns: 16\n#\n" + colourLines(gimpLine, "\n", count);
}

// As VICE's files are: a heading of comments, then the colours with blank lines between.
std::string viceFile(std::size_t count = 16) {
    return "#\n# VICE Palette file\n#\n# Syntax:\n# Red Green Blue Dither\n#\n\n" +
           colourLines(viceLine, "\n\n", count);
}

// Each line is six digits and its line end, 7 bytes, so 16 colours make 112. The case without a
// last line end keeps 16 * 7 - 1 = 111 of them.
std::string plainFile(std::size_t count = 16) {
    return colourLines(plainLine, "\n", count);
}

// Only the first match changes, so a case gets exactly one faulty line. A search text that isn't
// there fails the test at once; otherwise the file would stay valid and the case would test
// nothing.
std::string replaced(std::string text, std::string_view from, std::string_view to) {
    const std::size_t at = text.find(from);
    // EXPECT rather than ASSERT, as a fatal assertion can't be used in a function that returns a
    // value; hence the separate check before replacing.
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Expects text with bare LF ends: a CR already there would be doubled.
std::string withCrLf(const std::string& text) {
    std::string result;
    for (const char c : text) {
        if (c == '\n') result += '\r';
        result += c;
    }
    return result;
}

// Variants of the three forms as people write them by hand.
std::string gimpLoose(Rgb c, std::string_view) {
    return decimal(c.red) + "\t " + decimal(c.green) + "  " + decimal(c.blue) + ' ';
}

std::string gimpOld(Rgb c, std::string_view name) {
    return decimal(c.red) + ' ' + decimal(c.green) + ' ' + decimal(c.blue) + ' ' +
           std::string(name);
}

std::string viceShort(Rgb c, std::string_view) {
    // A channel below 16 shrinks to one digit, so black is written "0 0 0".
    return hex(c.red, 1, false) + ' ' + hex(c.green, 1, false) + ' ' + hex(c.blue, 1, false);
}

std::string plainMixed(Rgb c, std::string_view) {
    // Mixes the letter case within one number: B8 C7 6F becomes "#b8C76f", with two spaces before
    // it and a tab after.
    return "  #" + hex(c.red, 2, false) + hex(c.green) + hex(c.blue, 2, false) + '\t';
}

TEST(PaletteFile, EachFormAndItsFaults) {
    using Kind = PaletteFileKind;
    // `kind` is what header and name must give together, and `read` whether the parser then
    // accepts the bytes. The two are separate because a faulty file still has a form: 15 GIMP
    // colours are recognised as GIMP and then refused.
    const struct {
        const char* name;
        std::string fileName;
        std::string bytes;
        Kind kind;
        bool read;
    } cases[] = {
        {"GIMP as saved, magenta after the 16", "c64.gpl", gimpFile(), Kind::gimp, true},
        {"GIMP: CR LF, tabs and spaces, no names, blank lines, any file name", "c64.txt",
         withCrLf("GIMP Palette  \n\n" + colourLines(gimpLoose, "\n\n", 16)), Kind::gimp, true},
        {"GIMP: an older one without Name: and Columns:", "c64.gpl",
         "GIMP Palette\n# from 2004\n" + colourLines(gimpOld, "\n", 16), Kind::gimp, true},
        {"GIMP: 15 colours", "c64.gpl", gimpFile(15), Kind::gimp, false},
        {"GIMP: a channel above 255", "c64.gpl", replaced(gimpFile(), "255 255 255", "256 255 255"),
         Kind::gimp, false},
        {"GIMP: a line of two numbers", "c64.gpl", replaced(gimpFile(), "255 255 255", "255 255"),
         Kind::gimp, false},
        {"GIMP: hex", "c64.gpl", replaced(gimpFile(), "255 255 255", "FF FF FF"), Kind::gimp,
         false},
        {"GIMP: Name: after a colour", "c64.gpl", gimpFile() + "Name: late\n", Kind::gimp, false},
        {"GIMP without its header is plain text", "c64.gpl", colourLines(gimpLine, "\n", 16),
         Kind::plainText, false},
        {"VICE as its files are", "pepto.vpl", viceFile(), Kind::vice, true},
        {"VICE: CR LF, lower case, no dither, one-digit fields", "PEPTO.VPL",
         withCrLf(colourLines(viceShort, "\n", 16)), Kind::vice, true},
        {"VICE: 15 colours", "pepto.vpl", viceFile(15), Kind::vice, false},
        {"VICE: a field of three digits", "pepto.vpl",
         replaced(viceFile(), "FF FF FF", "FF FF 0FF"), Kind::vice, false},
        {"VICE: a fifth field", "pepto.vpl", replaced(viceFile(), "FF FF FF 0", "FF FF FF 0 0"),
         Kind::vice, false},
        {"VICE: no hex digit", "pepto.vpl", replaced(viceFile(), "FF FF FF", "FF FG FF"),
         Kind::vice, false},
        {"VICE: a comment that is not one", "pepto.vpl", "; mine\n" + viceFile(), Kind::vice,
         false},
        {"plain RRGGBB", "pepto.txt", plainFile(), Kind::plainText, true},
        {"plain #RRGGBB, CR LF, blank lines, a byte order mark, magenta after the 16", "pepto",
         withCrLf("\xEF\xBB\xBF\n" + colourLines(plainMixed, "\n\n", 17)), Kind::plainText, true},
        {"plain: no line end after the last", "pepto.hex", plainFile().substr(0, 16 * 7 - 1),
         Kind::plainText, true},
        {"plain: 15 colours", "pepto.txt", plainFile(15), Kind::plainText, false},
        {"plain: five digits", "pepto.txt", replaced(plainFile(), "FFFFFF", "FFFFF"),
         Kind::plainText, false},
        {"plain: seven digits", "pepto.txt", replaced(plainFile(), "FFFFFF", "FFFFFF0"),
         Kind::plainText, false},
        {"plain: the channels apart", "pepto.txt", replaced(plainFile(), "FFFFFF", "FF FF FF"),
         Kind::plainText, false},
        {"plain: a comment", "pepto.txt", "# Pepto\n" + plainFile(), Kind::plainText, false},
        {"plain: CR alone ends no line", "pepto.txt", colourLines(plainLine, "\r", 16),
         Kind::plainText, false},
        {"empty", "pepto.txt", "", Kind::plainText, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Kind kind = paletteFileKind(c.fileName, c.bytes);
        EXPECT_EQ(kind, c.kind);
        std::array<Rgb, 16> colours{};
        // The parser gets the kind just detected, not the expected one, so the two steps are
        // tested as a chain. A wrong result ends the whole test, leaving later cases unrun.
        ASSERT_EQ(parsePaletteFile(kind, c.bytes, colours), c.read);
        // For a refused file nothing is asked of the contents of `colours`.
        if (!c.read) continue;
        for (std::size_t n = 0; n < 16; ++n) {
            // A distance of 0 is demanded, so a colour that is merely near fails. In the 17-colour
            // files this also shows that the magenta displaced none of the 16.
            EXPECT_EQ(squaredDistance(colours[n], pepto()[n]), 0) << "colour " << n;
        }
    }
}

TEST(PaletteFile, ReadWholeThroughThePlatformUpToItsLimit) {
    // Blank lines fill a plain file up to `size` bytes.
    const auto filled = [](std::size_t size) {
        std::string bytes = plainFile();
        // `size` must be at least the 112 bytes of the plain file, or the resize would cut colours
        // off. The padding leaves the palette valid, so between the two limit cases only the one
        // extra byte decides.
        bytes.resize(size, '\n');
        return bytes;
    };
    const struct {
        const char* name;
        std::string file;
        PaletteFileFailure failure;
    } cases[] = {
        {"a palette", plainFile(), PaletteFileFailure::none},
        {"a GIMP palette", gimpFile(), PaletteFileFailure::none},
        {"no file", "", PaletteFileFailure::unreadable},
        {"a picture", "BM\x36\x04", PaletteFileFailure::notAPalette},
        {"as large as allowed", filled(paletteFileLimit), PaletteFileFailure::none},
        {"a byte larger", filled(paletteFileLimit + 1), PaletteFileFailure::notAPalette},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh world for each case, so no file is left over from the one before.
        memory::World world;
        const std::string name = "palette.gpl";
        // The unreadable case is a file that doesn't exist, not an empty one: its name is never
        // entered in the world.
        if (c.failure != PaletteFileFailure::unreadable) world.files[name] = c.file;
        std::array<Rgb, 16> colours{};
        memory::enterWorld(world);
        const PaletteFileFailure failure = readPaletteFile(name, colours);
        // Leaving comes before the assertion, because a failing ASSERT_EQ returns from the test
        // and would skip it while `world` goes out of scope.
        memory::leaveWorld();
        ASSERT_EQ(failure, c.failure);
        if (failure != PaletteFileFailure::none) continue;
        for (std::size_t n = 0; n < 16; ++n) {
            EXPECT_EQ(squaredDistance(colours[n], pepto()[n]), 0) << "colour " << n;
        }
    }
}

}  // namespace
}  // namespace mevrolxx::testing
