// The run plan: every check of the settings, in the order of their messages.
#include "app/run_plan.h"

#include <optional>
#include <utility>

#include "app/console_text.h"
#include "c64/palette_table.h"
#include "output/c_header_writer.h"
#include "output/c_keywords.h"
#include "output/c_writer.h"
#include "picture/palette_file.h"
#include "picture/picture_scale.h"
#include "sprites/grid_cells.h"
#include "sprites/palette_choice.h"
#include "text/sprite_address_text.h"

namespace mevrolxx {

namespace {

// The plan beside the message is a default one, so a caller must look at `message` first. The text
// passed in must not be empty, because an empty message means success.
PlanCheck rejected(std::string message) {
    return {{}, std::move(message)};
}

// Whether the command line names an output that is not required: the source ("-d") is then
// written only when it is named too.
bool namesAnOptionalOutput(const RunSettings& settings) {
    // The source's own entry never counts here, even when the command line gave it. A single entry
    // of a kind that is not required is enough.
    for (const RequestedOutput& output : settings.outputs) {
        if (!output.kind->required) return true;
    }
    return false;
}

// The outputs asked for, each with its writer and limit for these choices; a required output the
// command line does not name is left out when it names another.
std::vector<PlannedOutput> plannedOutputs(const RunSettings& settings,
                                          const OutputChoices& choices) {
    // Settled over the whole list before the loop, because the source may stand ahead of the
    // optional output that displaces it.
    const bool othersNamed = namesAnOptionalOutput(settings);
    std::vector<PlannedOutput> outputs;
    outputs.reserve(settings.outputs.size());
    for (const RequestedOutput& output : settings.outputs) {
        const OutputKind& kind = *output.kind;
        // With "-c" alone, the source's entry has `given` false and is skipped. With "-d" and "-c"
        // both stay, and with no output named the source stays.
        if (!output.given && othersNamed) continue;
        // The kind and its writer are kept as pointers, so both must outlive the plan. A kind
        // without a limit function gets the default SpriteLimit.
        outputs.push_back(
            {&kind, &kind.writerFor(choices), output.name,
             kind.spriteLimit != nullptr ? kind.spriteLimit(choices) : SpriteLimit{}});
    }
    return outputs;
}

// The palette "-palette" names: a palette of the table (any case), "index", else a
// palette file, named by the value as given; or the message that rejects the file.
std::string readPaletteSetting(const RunSettings& settings, PaletteSetting& setting) {
    if (!settings.paletteGiven) return {};
    // The table is searched before the disk, so a file that shares a table palette's name is not
    // reached by that bare name.
    if (const PublishedPalette* published = findPublishedPalette(settings.palette)) {
        setting = {PaletteSetting::Kind::given, published->palette,
                   std::string(published->palette.name)};
        return {};
    }
    // This comparison is exact: "Index", unless the table holds it, goes on to be read as a file
    // name.
    if (settings.palette == "index") {
        setting.kind = PaletteSetting::Kind::index;
        return {};
    }
    // Kind and name are set before the read, so a failed read leaves `setting` partly filled.
    // planRun then drops the whole plan through rejected.
    setting.kind = PaletteSetting::Kind::given;
    setting.name = settings.palette;
    switch (readPaletteFile(settings.palette, setting.palette.colours)) {
        case PaletteFileFailure::none:
            return {};
        case PaletteFileFailure::unreadable:
            return console::cannotReadPaletteFile(settings.palette);
        case PaletteFileFailure::notAPalette:
            break;
    }
    return console::notAPaletteFile(settings.palette);
}

}  // namespace

// The first failed check returns at once, so a bad label name hides a bad sprite address. Moving a
// check changes which message the user sees.
PlanCheck planRun(const RunSettings& settings) {
    PlanCheck check;
    RunPlan& plan = check.plan;
    const PictureNameCheck picture = checkPictureName(settings.pictureFileName);
    if (picture.format == nullptr) return rejected(std::string(picture.error));
    if (settings.labelOutput && !isLabelName(settings.labelName)) {
        return rejected(console::badLabelName(settings.labelName));
    }
    const std::string cName =
        settings.labelOutput ? settings.labelName : std::string(defaultCArrayName);
    const RequestedOutput* cFile = requestedOutput(settings, "-c");
    const RequestedOutput* cHeader = requestedOutput(settings, "-ch");
    // Keywords matter only when C is written, so a label such as "int" is refused here with "-c"
    // or "-ch" but not without them.
    if ((cFile != nullptr || cHeader != nullptr) && isCKeyword(cName)) {
        return rejected(console::cKeywordName(cName));
    }
    OutputChoices choices;
    if (settings.spriteAddressGiven) {
        const std::optional<std::uint32_t> address = spriteAddressFromText(settings.spriteAddress);
        if (!address) return rejected(console::badSpriteAddress(settings.spriteAddress));
        choices.spriteAddress = *address;
    }
    const ColourNumbersCheck numbers = checkColourNumbers(settings);
    if (numbers.badValue) return rejected(console::badColourNumber(*numbers.badValue));
    // The clash is tested only once each given number has been read, so a malformed number is
    // reported ahead of two equal ones.
    if (givenColoursClash(numbers.given)) return rejected(std::string(console::equalColourNumbers));
    // This may read a file, and it fills the plan directly. A palette that cannot be read is
    // reported before a bad grid gap or scale.
    std::string paletteMessage = readPaletteSetting(settings, plan.palette);
    if (!paletteMessage.empty()) return rejected(std::move(paletteMessage));
    // A gap of 0 is a valid request, so "not given" is held as an empty optional, which becomes
    // `noGrid` below.
    std::optional<int> gridGap;
    if (settings.gridGiven) {
        gridGap = smallNumber(settings.gridGap, 0, gridMostGap);
        if (!gridGap) return rejected(console::badGridGap(settings.gridGap));
    }
    std::optional<int> scale;
    if (settings.scaleGiven) {
        scale = smallNumber(settings.scale, 1, mostScale);
        if (!scale) return rejected(console::badScale(settings.scale));
    }
    // `choices` must be complete before plannedOutputs runs, since the writers and limits are
    // picked from it.
    choices.labelled = settings.labelOutput;
    choices.spritePad2Layout = settings.spritePad2Layout;
    choices.spriteAddressText = spriteAddressText(settings);
    plan.pictureName = settings.pictureFileName;
    plan.pictureFormat = picture.format;
    // Giving "-palette" is enough to have the pixels read as colours, even when `settings.colours`
    // is false.
    plan.meaning =
        settings.colours || settings.paletteGiven ? PixelMeaning::colours : PixelMeaning::pens;
    plan.givenColours = numbers.given;
    plan.overlays = settings.overlays;
    plan.source = sourceFormatOf(settings);
    plan.c = {cName, settings.hexNumbers};
    if (cHeader != nullptr) {
        plan.c.headerName = cHeader->name;
        // The include name relates the C file to the header, so it is set only when both are
        // written.
        if (cFile != nullptr) plan.c.headerInclude = cIncludeName(cFile->name, cHeader->name);
    }
    plan.spriteAddress = choices.spriteAddress;
    plan.outputs = plannedOutputs(settings, choices);
    plan.verbose = settings.verbose;
    plan.quiet = settings.quiet;
    plan.hexNumbers = settings.hexNumbers;
    plan.gridGap = gridGap.value_or(noGrid);
    plan.scale = scale.value_or(1);
    return check;
}

}  // namespace mevrolxx
