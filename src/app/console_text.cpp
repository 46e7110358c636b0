// Every text the tool writes on the console, in one place.
#include "app/console_text.h"

#include "text/number_text.h"

namespace mevrolxx::console {

namespace {

constexpr std::string_view toolName = "mevrol";
// The two builds tell themselves apart by the width of a pointer: the 32-bit one has always
// called itself 0.3.615.
constexpr std::string_view versionText =
    sizeof(void*) >= 8 ? "xx V0.3.614 written 2013 by " : "xx V0.3.615 written 2013 by ";
constexpr std::string_view credit = "-zorbin of Orvask";
constexpr std::string_view separator = " | ";
constexpr std::string_view groupName = "Plumetide";

}  // namespace

std::string bannerLine() {
    std::string banner(toolName);
    banner += versionText;
    banner += credit;
    banner += separator;
    banner += groupName;
    return banner;
}

const std::string_view helpLines[14] = {
    "> Usage: mevrolxx.exe -s <sourcefile> -d <destination file> <parameter list>",
    "",
    "  -? -h -help This helptext.",
    "  -s <sourcefile> uncompressed 256color bitmap file.",
    "  -d <output file for sourcecode> ",
    "  -b <binary output file> ",
    "  -f <binary output filename for SpritePad",
    "  -v some info output.",
    "  -p Waits for <RETURN> key after execution.",
    "  -hex using hex values instead of decimal values in output sourcecode file.",
    "  -acme Uses ACME output format instead of Kickassembler.",
    "        ( !byte $00...)",
    "",
    "",
};

std::string badLabelName(std::string_view name) {
    std::string message =
        "Error: Label name must start with a letter or _ and hold only letters, digits and _: ";
    message += name;
    return message;
}

std::string_view readFailureMessage(ReadFailure failure) {
    switch (failure) {
        case ReadFailure::none:
            return {};
        case ReadFailure::notFound:
            return "Error: Source file not found.";
        case ReadFailure::bmpHeader:
            return "Error: BITMAPHEADER check failed.";
        case ReadFailure::bmpCompressed:
            return "Error: Wromg bitmap format. Use only UNCOMPRESSED 256color files.";
        case ReadFailure::bmpWidth:
            return "Error: Wromg bitmap format. Bitmap width must be a multiple of 4.";
        case ReadFailure::bmpBitCount:
            return "Error: Wromg bitmap format. Use only 256color files.";
        case ReadFailure::tooLarge:
            return "Error: Source file too large.";
        case ReadFailure::pngSignature:
            return "Error: PNG signature check failed.";
        case ReadFailure::pngDamaged:
            return "Error: PNG file is damaged.";
        case ReadFailure::pngNotIndexed:
            return "Error: Wrong PNG format. Use only 8-bit palette (indexed) files.";
        case ReadFailure::pngInterlaced:
            return "Error: Wrong PNG format. Use only non-interlaced files.";
    }
    return "Error: Source file not found.";
}

const std::string_view illegalColourLines[5] = {
    "",
    "ERROR: Illegal use of color value found on current line.",
    "       Remap colors on source pic and use",
    "       colors 0-3 only inside rectangle frame.",
    "",
};

std::string progressLine(std::ptrdiff_t n, SpriteOrigin origin, std::int64_t offset) {
    std::string line = " >> processing sprite: ";
    line += decimalText(n);
    line += " at position ";
    line += decimalText(origin.x);
    line += ", ";
    line += decimalText(origin.y);
    line += " | offset: ";
    line += decimalText(offset);
    return line;
}

void buildRowLine(std::string& line, const SpriteRecord& record, int r, bool hex,
                  bool multicolour) {
    line.assign(rowPicture(record, r));
    line += " - ";
    for (int b = 0; b < 3; ++b) {
        if (b > 0) line += ',';
        if (hex) line += ' ';
        line.append(byteTextCharacters(record.bytes[static_cast<std::size_t>(3 * r + b)], hex), 3);
    }
    // "Multicolor" with the C64's spelling, "HIRES" in capitals, as the row lines always read.
    if (r == 0) line += multicolour ? "    Multicolor Sprite" : "    HIRES Sprite";
}

}  // namespace mevrolxx::console
