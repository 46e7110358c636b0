// The table of outputs: one entry for each file the tool can write.
#include "app/output_table.h"

#include "app/console_text.h"
#include "output/asm_writer.h"
#include "output/basic_writer.h"
#include "output/c_header_writer.h"
#include "output/c_writer.h"
#include "output/preview_writer.h"
#include "output/prg_writer.h"
#include "output/raw_writer.h"
#include "output/spritepad_writer.h"

namespace mevrolxx {

namespace {

const OutputWriter& sourceFor(const OutputChoices& choices) {
    return choices.labelled ? labelledSourceWriter : sourceWriter;
}

const OutputWriter& rawFor(const OutputChoices&) {
    return rawWriter;
}

const OutputWriter& spritePadFor(const OutputChoices& choices) {
    return choices.spritePad2Layout ? spritePad2Writer : spritePadWriter;
}

// Only the SPD version 1 layout counts its sprites in a byte.
SpriteLimit spritePadLimit(const OutputChoices& choices) {
    if (!choices.spritePad2Layout) return {};
    return {spritePad2MostSprites, std::string(console::tooManySpritePad2Sprites)};
}

const OutputWriter& previewFor(const OutputChoices&) {
    return previewWriter;
}

const OutputWriter& cFor(const OutputChoices&) {
    return cWriter;
}

const OutputWriter& prgFor(const OutputChoices&) {
    return prgWriter;
}

const OutputWriter& basicFor(const OutputChoices&) {
    return basicWriter;
}

const OutputWriter& cHeaderFor(const OutputChoices&) {
    return cHeaderWriter;
}

// The sprites of "-prg" and "-basic" lie from the sprite address up to $FFFF.
SpriteLimit belowTheTop(const OutputChoices& choices) {
    return {blocksBelowTheTop(choices.spriteAddress),
            console::spritesPastTheTop(choices.spriteAddressText)};
}

// "-d", "-b" and the first line of "-f" are in the help's opening lines. "-f" and "-preview" do
// not count: each alone still shows the help.
const OutputKind kinds[] = {
    {"-d", true, true, {}, {}, "Error: No destination file for sourcecode output.", sourceFor},
    {"-b", true, false, {}, {}, "Error: No destination file for raw output.", rawFor},
    {"-f",
     false,
     false,
     "  -f <spritepad file> also writes the sprites as a SpritePad file.",
     {},
     "Error: No destination file for SpritePad output.",
     spritePadFor,
     spritePadLimit},
    {"-preview", false, false, "  -preview <png file> also writes a picture of what was found.",
     "-l", "Error: No destination file for the preview.", previewFor, nullptr, previewFits,
     console::pictureTooLargeForPreview},
    {"-c", true, false, "  -c <C file> the sprites as a C array, named by -l or sprites.", "-l",
     "Error: No destination file for C output.", cFor},
    {"-prg",
     true,
     false,
     "  -prg <PRG file> the sprites after their load address, for LOAD \"NAME\",8,1.",
     "-l",
     "Error: No destination file for PRG output.",
     prgFor,
     belowTheTop,
     nullptr,
     {},
     AddressUse::sprites},
    {"-basic",
     true,
     false,
     "  -basic <BASIC file> a BASIC listing that pokes the sprites and shows sprite 0.",
     "-l",
     "Error: No destination file for BASIC output.",
     basicFor,
     belowTheTop,
     nullptr,
     {},
     AddressUse::basicListing},
    {"-ch", true, false,
     "  -ch <C header> declares what the -c file holds; the -c file includes it.", "-l",
     "Error: No destination file for the C header.", cHeaderFor},
};

}  // namespace

std::span<const OutputKind> outputKinds() {
    return kinds;
}

const OutputKind* outputKindFor(std::string_view word) {
    for (const OutputKind& kind : kinds) {
        if (kind.word == word) return &kind;
    }
    return nullptr;
}

}  // namespace mevrolxx
