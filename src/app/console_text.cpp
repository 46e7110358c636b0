// Every text the tool writes on the console, in one place.
#include "app/console_text.h"

#include <bit>
#include <cstring>
#include <string>

#include "c64/palette_table.h"

#include "text/number_text.h"

namespace mevrolxx::console {

namespace {

// The banner pieces join with nothing between them, so each carries its own blanks. The tool's
// name is split too: "mevrol" here and "xx V" in the next piece read as "mevrolxx V" once joined,
// so neither can change alone.
constexpr std::string_view toolName = "mevrol";
// The version is the project's VERSION in CMakeLists.txt, handed to this file alone.
#if !defined(MEVROLXX_VERSION_MAJOR) || !defined(MEVROLXX_VERSION_MINOR) || \
    !defined(MEVROLXX_VERSION_PATCH)
#error "the build passes the project's version to console_text.cpp"
#endif
// The two builds tell themselves apart by the width of a pointer: the 32-bit one has always
// called itself one patch later.
constexpr int versionPatch = MEVROLXX_VERSION_PATCH + (sizeof(void*) >= 8 ? 0 : 1);
constexpr std::string_view versionOpener = "xx V";
constexpr std::string_view versionCloser = " written 2013 by ";
constexpr std::string_view credit = "-zorbin of Orvask";
constexpr std::string_view separator = " | ";
constexpr std::string_view groupName = "Plumetide";

// Its length enters the compile-time size checks of both progress lines, so a longer text that no
// longer fits in ConsoleLine stops the build instead of running over the buffer.
constexpr std::string_view progressPrefix = " >> processing sprite: ";
// A string_view, so each warning first turns it into a std::string, which gives the chain of + an
// owning string to grow.
constexpr std::string_view warningPrefix = "mevrolxx: ";

// "#RRGGBB" in upper-case hex digits.
std::string hexColour(Rgb colour) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "#";
    for (const std::uint8_t channel : {colour.red, colour.green, colour.blue}) {
        // The high digit comes first and zeros are kept, so a channel of 0x0A gives "0A" and the
        // text is seven characters for every colour. Alpha is left out; the message that needs it
        // prints it as a number.
        text += digits[channel >> 4];
        text += digits[channel & 15];
    }
    return text;
}

// The colour numbers of a set (bit n: colour n) in rising order: "A and B", "A, B and C".
std::string colourList(std::uint16_t set) {
    std::string text;
    // Counts the colours still to be written, which picks the separator after each one. With bits
    // 1, 2 and 5 set it starts at 3: after "1" two are left (", "), after "2" one is left (" and
    // "), after "5" none, giving "1, 2 and 5". An empty set gives an empty text.
    int left = std::popcount(set);
    for (unsigned number = 0; number < 16; ++number) {
        // The parentheses are needed, as == binds tighter than &; the shift binds tighter than
        // both.
        if ((set >> number & 1) == 0) continue;
        text += std::to_string(number);
        --left;
        text += left > 1 ? ", " : left == 1 ? " and " : "";
    }
    return text;
}

// "$" and the address in at least four upper-case hex digits, as the warnings write addresses.
std::string hexAddress(std::uint32_t address) {
    constexpr char digits[] = "0123456789ABCDEF";
    std::string text;
    // Runs from the top digit down. The lower four digits are always written, the upper four only
    // once the address has a set bit at or above them: 0x801 gives "$0801" and 0x10000 gives
    // "$10000". The test looks at the whole shifted value, not the single digit, so zeros inside a
    // longer address stay.
    for (int shift = 28; shift >= 0; shift -= 4) {
        if (shift < 16 || (address >> shift) != 0) text += digits[address >> shift & 15];
    }
    return "$" + text;
}

// Copies `piece` to `out` and returns the end of it.
char* putText(char* out, std::string_view piece) {
    // No terminator is written and the room is not checked here, so `out` must have space for the
    // whole piece. The returned end is where the next piece goes.
    std::memcpy(out, piece.data(), piece.size());
    return out + piece.size();
}

}  // namespace

std::string bannerLine() {
    std::string banner(toolName);
    banner += versionOpener;
    // The patch number comes from versionPatch, not from the macro, so that a 32-bit build shows
    // its own: a project patch of 4 prints as 4 with 8-byte pointers and as 5 with 4-byte ones.
    banner += std::to_string(MEVROLXX_VERSION_MAJOR) + "." +
              std::to_string(MEVROLXX_VERSION_MINOR) + "." + std::to_string(versionPatch);
    banner += versionCloser;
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
    // The opening words come from the constant cannotWriteOutputStart, so rewording this message
    // means changing that constant.
    return std::string(cannotWriteOutputStart) + std::string(name);
}

std::string badLabelName(std::string_view name) {
    // Only states the rule; the name is quoted as given and not checked here, so a change to the
    // accepted names has to be repeated in this text.
    std::string message =
        "Error: Label name must start with a letter, hold only letters, digits and _, and be at "
        "most 32 long: ";
    message += name;
    return message;
}

std::string cKeywordName(std::string_view name) {
    return "Error: A C keyword cannot name the C array: " + std::string(name);
}

std::string badSpriteAddress(std::string_view address) {
    // $FFC0 is 1023 times 64, the last multiple of 64 below $10000. The address arrives as text
    // and is quoted unchanged, so input that is no number can be shown too.
    return "Error: Sprite address must be a multiple of 64 from $0000 to $FFC0: " +
           std::string(address);
}

std::string spritesPastTheTop(std::string_view address) {
    // Differs from a bad address: the start may be valid and the sprites still too many. One
    // 64-byte sprite at $FFC0 ends at $FFFF, and a second would begin at $10000.
    return "Error: The sprites do not fit below $10000 from " + std::string(address) + ".";
}

std::string badColourNumber(std::string_view value) {
    return "Error: A colour number is 0 to 15: " + std::string(value);
}

std::string badGridGap(std::string_view value) {
    return "Error: A grid gap is 0 to 8: " + std::string(value);
}

std::string badScale(std::string_view value) {
    return "Error: A scale is 1 to 8: " + std::string(value);
}

namespace {

// "X, Y", and " of frame F" in an Aseprite file's stacked sheet (frame -1 for none): a place in
// the messages. The progress line has its own, put together without an allocation.
std::string placeText(std::int64_t x, std::int64_t y, std::int64_t frame) {
    // Frame 0 is a real frame, so the test is >= 0: (3, 4, 0) gives "3, 4 of frame 0", while (3,
    // 4, -1) gives just "3, 4".
    return std::to_string(x) + ", " + std::to_string(y) +
           (frame >= 0 ? " of frame " + std::to_string(frame) : std::string());
}

}  // namespace

std::string notDrawnAtScale(int scale, std::int64_t x, std::int64_t y, std::int64_t frame) {
    return "Error: The picture is not drawn at scale " + std::to_string(scale) + ": the block at " +
           placeText(x, y, frame) + " holds two colours.";
}

std::string cannotReadPaletteFile(std::string_view name) {
    return "Error: Cannot read palette file: " + std::string(name);
}

std::string notAPaletteFile(std::string_view name) {
    return "Error: A palette file holds 16 colours, C64 colour 0 first: " + std::string(name);
}

std::string coloursLine(const ColourDecision& decision) {
    const auto named = [](std::uint8_t number) {
        // The mask keeps the name lookup within 0 to 15 for any byte; the number in front is
        // printed unmasked.
        return std::to_string(number) + " (" + std::string(c64ColourNames[number & 15]) + ")";
    };
    const SharedColours& shared = decision.shared;
    return " >> colours: background " + named(shared.background) + ", multicolour 1 " +
           named(shared.multicolour1) + ", multicolour 2 " + named(shared.multicolour2) + " (" +
           std::string(decision.paletteName) + ")";
}

std::string colourFaultMessage(const ColourFault& fault, const ColourDecision& decision,
                               std::int64_t frame) {
    // The sprite number and the place are put together once, ahead of the switch. Which other
    // fields of the fault are read depends on its kind: `extra` only for too many colours,
    // `colours` only for unpaired pixels, `colour` for the first two kinds.
    const std::string n = std::to_string(fault.sprite);
    const std::string at = placeText(fault.x, fault.y, frame);
    switch (fault.kind) {
        case ColourFault::Kind::notAC64Colour:
            return "Error: Colour " + hexColour(fault.colour) + " at " + at +
                   " is not a C64 colour.";
        case ColourFault::Kind::partlyTransparent:
            return "Error: The pixel at " + at + " is partly transparent (alpha " +
                   std::to_string(fault.colour.alphaValue) + "): use alpha 0 or 255.";
        case ColourFault::Kind::tooManyColours:
            return "Error: Sprite " + n + " uses more colours than multicolour 1 (" +
                   std::to_string(decision.shared.multicolour1) + "), multicolour 2 (" +
                   std::to_string(decision.shared.multicolour2) + ") and one of its own: colour " +
                   std::to_string(fault.extra) + " at " + at + ".";
        case ColourFault::Kind::unpaired:
            // `colours` is a bit set, not a count: bits 2 and 7 print as "colours 2 and 7".
            return "Error: Sprite " + n + " is multicolour (colours " + colourList(fault.colours) +
                   " besides the background), but its pixels at " + at + " do not pair.";
        // Listed by name with no default beside it, so a compiler that warns about unhandled
        // enumerators can point here when a kind is added.
        case ColourFault::Kind::none:
            break;
    }
    // No fault gives an empty text, which a caller can tell from a message.
    return {};
}

std::string unknownOptionWarning(std::string_view word) {
    return std::string(warningPrefix) + "unknown option ignored: " + std::string(word);
}

std::string strayFramePixelsWarning(std::uint64_t count, std::int64_t x, std::int64_t y,
                                    std::int64_t frame) {
    return std::string(warningPrefix) + std::to_string(count) +
           " pixels of the frame colour are on no frame; the first at " + placeText(x, y, frame);
}

std::string multicolourLossWarning(std::uint64_t count, std::ptrdiff_t firstSprite) {
    // The count is of sprites, not of lost pixels, and the verb follows it: "1 sprite loses", "3
    // sprites lose".
    return std::string(warningPrefix) + std::to_string(count) +
           (count == 1 ? " sprite loses" : " sprites lose") +
           " pixels to multicolour packing; the first is sprite " + std::to_string(firstSprite);
}

std::string illegalColourPlace(std::uint8_t index, std::int64_t x, std::int64_t y,
                               std::ptrdiff_t sprite) {
    // std::to_string takes the byte as an int, so index 65 prints as "65" and not as the letter A.
    return std::string(warningPrefix) + "colour index " + std::to_string(index) + " at " +
           std::to_string(x) + ", " + std::to_string(y) + " in sprite " + std::to_string(sprite);
}

std::string blendModeWarning(std::string_view layer, std::string_view mode) {
    return std::string(warningPrefix) + "layer " + std::string(layer) + " uses blend mode " +
           std::string(mode) + "; drawn as normal";
}

std::string cutPictureWarning(std::uint64_t missing) {
    return std::string(warningPrefix) + "the picture's file ends " + std::to_string(missing) +
           " bytes before its last pixel row; the missing pixels read as colour 0";
}

std::string paletteAmbiguityWarning(const PaletteAmbiguity& ambiguity,
                                    std::string_view chosenName) {
    // `other` indexes publishedPalettes directly, so it must be a valid position in that table.
    // The chosen palette comes as a name instead.
    return std::string(warningPrefix) + "colour " + hexColour(ambiguity.colour) +
           " is C64 colour " + std::to_string(ambiguity.chosenNumber) + " in " +
           std::string(chosenName) + " but " + std::to_string(ambiguity.otherNumber) + " in " +
           std::string(publishedPalettes[ambiguity.other].palette.name) + "; " +
           std::string(chosenName) + " was chosen (-palette names the palette)";
}

std::string onlyBackgroundWarning(std::ptrdiff_t sprite) {
    return std::string(warningPrefix) + "sprite " + std::to_string(sprite) +
           " holds only the background colour";
}

std::string spritesMeetAreaWarning(std::uint32_t first, std::uint32_t last, std::string_view area) {
    return std::string(warningPrefix) + "the sprites at " + hexAddress(first) + "-" +
           hexAddress(last) + " meet " + std::string(area) +
           "; the VIC-II would not show them there";
}

std::string basicListingPastSpritesWarning(std::uint32_t lastByte, std::uint32_t address,
                                           std::uint32_t fit) {
    // $0801 is where a BASIC program starts on the C64, hence the fixed text. A listing that runs
    // past $FFFF still prints in full, as hexAddress adds a fifth digit when needed.
    return std::string(warningPrefix) + "the BASIC listing takes $0801-" + hexAddress(lastByte) +
           " on the C64, past the sprites at " + hexAddress(address) + "; -at " + hexAddress(fit) +
           " is the lowest that fits";
}

std::string basicListingTooLargeWarning(std::uint32_t bytes) {
    // 38911 is the space from $0801 to $9FFF inclusive: 40959 - 2049 + 1.
    return std::string(warningPrefix) + "the BASIC listing needs " + std::to_string(bytes) +
           " bytes, more than the 38911 BASIC has free; write fewer sprites or use -prg";
}

std::string_view readFailureMessage(ReadFailure failure) {
    // The texts are string literals, so the returned views stay valid for the whole run. An empty
    // view does not by itself mean success: two of the failures below return one as well, so
    // callers have to look at the failure value.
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
            return "Error: Wrong PNG format. Use only palette (indexed) files of 1, 2, 4 or 8 "
                   "bits, or RGB or RGBA files of 8 bits.";
        case ReadFailure::pngInterlaced:
            return "Error: Wrong PNG format. Use only non-interlaced files.";
        case ReadFailure::tooManyColours:
            return "Error: More than 255 colours besides the frame colour near the frames.";
        case ReadFailure::sizeRefused:  // the output that refused it has the message
            return {};
        case ReadFailure::notDrawnAtScale:  // the run names the block
            return {};
        case ReadFailure::asepriteFormat:
            return "Error: Wrong Aseprite format. Use only RGBA or indexed files.";
        case ReadFailure::asepriteDamaged:
            return "Error: Aseprite file is damaged.";
    }
    // Reached only by a value outside the enumerators; it gets the not-found text, so it never
    // passes silently as an empty message.
    return "Error: Source file not found.";
}

ConsoleLine progressLine(std::ptrdiff_t n, SpriteOrigin origin, std::int64_t offset,
                         std::int64_t frame) {
    // Proves at compile time that the unchecked writes below fit. There are five numbers: n, x, y,
    // the frame and the offset. The fixed pieces take 13 + 2 + 11 = 26 characters, within the 27,
    // and " of frame " takes the 10. A changed piece or a further number must be counted here too.
    static_assert(progressPrefix.size() + 5 * maxDecimalLength + 27 + 10 <=
                  sizeof ConsoleLine{}.text);
    ConsoleLine line;
    char* end = putText(line.text, progressPrefix);
    end = putDecimal(end, n);
    end = putText(end, " at position ");
    end = putDecimal(end, origin.x);
    end = putText(end, ", ");
    end = putDecimal(end, origin.y);
    if (frame >= 0) {
        end = putText(end, " of frame ");
        end = putDecimal(end, frame);
    }
    end = putText(end, " | offset: ");
    end = putDecimal(end, offset);
    // The text has no terminator, so this length alone says where it ends.
    line.length = static_cast<std::size_t>(end - line.text);
    return line;
}

ConsoleLine overlayProgressLine(std::ptrdiff_t n, SpriteOrigin origin, std::int64_t offset,
                                std::ptrdiff_t under, std::int64_t frame) {
    constexpr std::string_view over = " (hires, over sprite ";
    // Repeats the sum of progressLine with a sixth number for `under`, the length of `over` and 1
    // for the closing bracket. A change to the pieces there has to be carried into this sum as
    // well.
    static_assert(progressPrefix.size() + 6 * maxDecimalLength + 27 + 10 + over.size() + 1 <=
                  sizeof ConsoleLine{}.text);
    // Extends the finished plain line, so both kinds of line read alike up to the offset. The new
    // text starts at the old length, which is replaced once the bracket is in.
    ConsoleLine line = progressLine(n, origin, offset, frame);
    char* end = putText(line.text + line.length, over);
    end = putDecimal(end, under);
    end = putText(end, ")");
    line.length = static_cast<std::size_t>(end - line.text);
    return line;
}

char* putRowLine(char* out, const SpriteRecord& record, int r, bool hex, bool multicolour) {
    // Exactly spriteWidth characters are copied, with no terminator, and the steps below continue
    // straight behind them.
    std::memcpy(out, rowPicture(record, r).data(), spriteWidth);
    char* end = out + spriteWidth;
    std::memcpy(end, " - ", 3);
    end += 3;
    // Each byte with the comma behind it, from the table; the last comma is left behind `end`.
    const auto& texts = hex ? byteTextsWithComma.hex : byteTextsWithComma.decimal;
    for (int b = 0; b < 3; ++b) {
        if (hex) *end++ = ' ';
        // Each byte value owns four characters in the table, so value 10 starts at offset 40; row
        // r uses bytes 3r to 3r + 2. Four characters are copied even for the last byte, although
        // `end` moves by three. `out` therefore needs room for one character past the returned
        // end, unless row 0's label overwrites it.
        std::memcpy(end, texts + 4 * record.bytes[static_cast<std::size_t>(3 * r + b)], 4);
        end += b < 2 ? 4 : 3;
    }
    // "Multicolor" with the C64's spelling, "HIRES" in capitals, as the row lines always read.
    if (r == 0) end = putText(end, multicolour ? "    Multicolor Sprite" : "    HIRES Sprite");
    // Neither a line break nor a terminator has been written; the returned end is the only mark of
    // the row's length, which differs between hex and decimal and is longer for row 0.
    return end;
}

}  // namespace mevrolxx::console
