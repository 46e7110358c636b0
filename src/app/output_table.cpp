// The table of outputs: one row for each file the tool can write.
#include "app/output_table.h"

#include "app/console_text.h"
#include "app/options.h"
#include "output/asm_writer.h"
#include "output/basic_writer.h"
#include "output/c_writer.h"
#include "output/preview_writer.h"
#include "output/prg_writer.h"
#include "output/raw_writer.h"
#include "output/spritepad_writer.h"

namespace mevrolxx {

namespace {

const OutputWriter& sourceFor(const RunSettings& settings) {
    return settings.labelOutput ? labelledSourceWriter : sourceWriter;
}

const OutputWriter& rawFor(const RunSettings&) {
    return rawWriter;
}

const OutputWriter& spritePadFor(const RunSettings& settings) {
    return settings.spritePad2Layout ? spritePad2Writer : spritePadWriter;
}

std::string tooManySpritePad2Sprites(const RunSettings&) {
    return std::string(console::tooManySpritePad2Sprites);
}

const OutputWriter& previewFor(const RunSettings&) {
    return previewWriter;
}

const OutputWriter& cFor(const RunSettings&) {
    return cWriter;
}

const OutputWriter& prgFor(const RunSettings&) {
    return prgWriter;
}

const OutputWriter& basicFor(const RunSettings&) {
    return basicWriter;
}

std::string tooManyForTheAddress(const RunSettings& settings) {
    return console::spritesPastTheTop(spriteAddressText(settings));
}

// "-f" and "-preview" do not count: each alone still shows the help.
const OutputRow rows[] = {
    {"-d", true, true, console::noSourceDestination, sourceFor},
    {"-b", true, false, console::noRawDestination, rawFor},
    {"-f", false, false, console::noSpritePadDestination, spritePadFor, tooManySpritePad2Sprites},
    {"-preview", false, false, console::noPreviewDestination, previewFor, nullptr,
     console::pictureTooLargeForPreview},
    {"-c", true, false, console::noCDestination, cFor},
    {"-prg", true, false, console::noPrgDestination, prgFor, tooManyForTheAddress},
    {"-basic", true, false, console::noBasicDestination, basicFor, tooManyForTheAddress},
};

}  // namespace

std::span<const OutputRow> outputRows() {
    return rows;
}

const OutputRow* outputRowFor(std::string_view word) {
    for (const OutputRow& row : rows) {
        if (row.word == word) return &row;
    }
    return nullptr;
}

}  // namespace mevrolxx
