// Every text the tool writes on the console, in one place.
#include "app/console_text.h"

#include <cstring>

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

constexpr std::string_view progressPrefix = " >> processing sprite: ";

// Copies `piece` to `out` and returns the end of it.
char* putText(char* out, std::string_view piece) {
    std::memcpy(out, piece.data(), piece.size());
    return out + piece.size();
}

}  // namespace

std::string bannerLine() {
    std::string banner(toolName);
    banner += versionText;
    banner += credit;
    banner += separator;
    banner += groupName;
    return banner;
}

std::string outputIsPicture(std::string_view name) {
    return "Error: Output file is the source picture: " + std::string(name);
}

std::string outputsShareAFile(std::string_view name) {
    return "Error: Two outputs name the same file: " + std::string(name);
}

std::string cannotCreateOutput(std::string_view name) {
    return "Error: Cannot create output file: " + std::string(name);
}

std::string cannotWriteOutput(std::string_view name) {
    return "Error: Cannot write output file: " + std::string(name);
}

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
        // "Wromg" as users' scripts and stored logs have always matched it.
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

ConsoleLine progressLine(std::ptrdiff_t n, SpriteOrigin origin, std::int64_t offset) {
    static_assert(progressPrefix.size() + 4 * maxDecimalLength + 27 <= sizeof ConsoleLine{}.text);
    ConsoleLine line;
    char* end = putText(line.text, progressPrefix);
    end = putDecimal(end, n);
    end = putText(end, " at position ");
    end = putDecimal(end, origin.x);
    end = putText(end, ", ");
    end = putDecimal(end, origin.y);
    end = putText(end, " | offset: ");
    end = putDecimal(end, offset);
    line.length = static_cast<std::size_t>(end - line.text);
    return line;
}

char* putRowLine(char* out, const SpriteRecord& record, int r, bool hex, bool multicolour) {
    std::memcpy(out, rowPicture(record, r).data(), spriteWidth);
    char* end = out + spriteWidth;
    std::memcpy(end, " - ", 3);
    end += 3;
    // Each byte with the comma behind it, from the table; the last comma is left behind `end`.
    const auto& texts = hex ? byteTextsWithComma.hex : byteTextsWithComma.decimal;
    for (int b = 0; b < 3; ++b) {
        if (hex) *end++ = ' ';
        std::memcpy(end, texts + 4 * record.bytes[static_cast<std::size_t>(3 * r + b)], 4);
        end += b < 2 ? 4 : 3;
    }
    // "Multicolor" with the C64's spelling, "HIRES" in capitals, as the row lines always read.
    if (r == 0) end = putText(end, multicolour ? "    Multicolor Sprite" : "    HIRES Sprite");
    return end;
}

}  // namespace mevrolxx::console
