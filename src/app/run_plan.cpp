// The run plan: every check of the settings, in the order of their messages.
#include "app/run_plan.h"

#include <utility>

#include "app/console_text.h"
#include "output/c_writer.h"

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
    choices.labelled = settings.labelOutput;
    choices.spritePad2Layout = settings.spritePad2Layout;
    choices.spriteAddressText = spriteAddressText(settings);
    plan.pictureName = settings.pictureFileName;
    plan.pictureFormat = picture.format;
    plan.meaning = settings.colours ? PixelMeaning::colours : PixelMeaning::pens;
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
    return check;
}

}  // namespace mevrolxx
