// The run plan: every check of the settings, in the order of their messages.
#include "app/run_plan.h"

#include <optional>
#include <utility>

#include "app/console_text.h"
#include "c64/palette_table.h"
#include "output/c_writer.h"
#include "picture/palette_file.h"
#include "picture/picture_scale.h"
#include "sprites/grid_cells.h"

namespace mevrolxx {

namespace {

PlanCheck rejected(std::string message) {
    return {{}, std::move(message)};
}

// The outputs asked for, each with its writer and limit for these choices.
std::vector<PlannedOutput> plannedOutputs(const RunSettings& settings,
                                          const OutputChoices& choices) {
    std::vector<PlannedOutput> outputs;
    outputs.reserve(settings.outputs.size());
    for (const RequestedOutput& output : settings.outputs) {
        const OutputKind& kind = *output.kind;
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
    if (const PublishedPalette* published = findPublishedPalette(settings.palette)) {
        setting = {PaletteSetting::Kind::given, published->palette,
                   std::string(published->palette.name)};
        return {};
    }
    if (settings.palette == "index") {
        setting.kind = PaletteSetting::Kind::index;
        return {};
    }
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

PlanCheck planRun(const RunSettings& settings) {
    PlanCheck check;
    RunPlan& plan = check.plan;
    const PictureNameCheck picture = checkPictureName(settings.pictureFileName);
    if (picture.format == nullptr) return rejected(std::string(picture.error));
    if (settings.labelOutput && !isLabelName(settings.labelName)) {
        return rejected(console::badLabelName(settings.labelName));
    }
    OutputChoices choices;
    if (settings.spriteAddressGiven &&
        !parseSpriteAddress(settings.spriteAddress, choices.spriteAddress)) {
        return rejected(console::badSpriteAddress(settings.spriteAddress));
    }
    const ColourNumbersCheck numbers = checkColourNumbers(settings);
    if (numbers.badValue) return rejected(console::badColourNumber(*numbers.badValue));
    if (givenColoursClash(numbers.given)) return rejected(std::string(console::equalColourNumbers));
    std::string paletteMessage = readPaletteSetting(settings, plan.palette);
    if (!paletteMessage.empty()) return rejected(std::move(paletteMessage));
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
    choices.labelled = settings.labelOutput;
    choices.spritePad2Layout = settings.spritePad2Layout;
    choices.spriteAddressText = spriteAddressText(settings);
    plan.pictureName = settings.pictureFileName;
    plan.pictureFormat = picture.format;
    plan.meaning =
        settings.colours || settings.paletteGiven ? PixelMeaning::colours : PixelMeaning::pens;
    plan.givenColours = numbers.given;
    plan.overlays = settings.overlays;
    plan.source = sourceFormatOf(settings);
    plan.c = {settings.labelOutput ? settings.labelName : std::string(defaultCArrayName),
              settings.hexNumbers};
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
