// The run plan: every check of the settings, in the order of their messages.
#include "app/run_plan.h"

#include <utility>

#include "app/console_text.h"
#include "output/c_header_writer.h"
#include "output/c_keywords.h"
#include "output/c_writer.h"
#include "text/sprite_address_text.h"

namespace mevrolxx {

namespace {

PlanCheck rejected(std::string message) {
    return {{}, std::move(message)};
}

// Whether the command line names an output that is not required: the source ("-d") is then
// written only when it is named too.
bool namesAnOptionalOutput(const RunSettings& settings) {
    for (const RequestedOutput& output : settings.outputs) {
        if (!output.kind->required) return true;
    }
    return false;
}

// The outputs asked for, each with its writer and limit for these choices; a required output the
// command line does not name is left out when it names another.
std::vector<PlannedOutput> plannedOutputs(const RunSettings& settings,
                                          const OutputChoices& choices) {
    const bool othersNamed = namesAnOptionalOutput(settings);
    std::vector<PlannedOutput> outputs;
    outputs.reserve(settings.outputs.size());
    for (const RequestedOutput& output : settings.outputs) {
        const OutputKind& kind = *output.kind;
        if (!output.given && othersNamed) continue;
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
    const std::string cName =
        settings.labelOutput ? settings.labelName : std::string(defaultCArrayName);
    const RequestedOutput* cFile = requestedOutput(settings, "-c");
    const RequestedOutput* cHeader = requestedOutput(settings, "-ch");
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
    choices.labelled = settings.labelOutput;
    choices.spritePad2Layout = settings.spritePad2Layout;
    choices.spriteAddressText = spriteAddressText(settings);
    plan.pictureName = settings.pictureFileName;
    plan.pictureFormat = picture.format;
    plan.meaning = settings.colours ? PixelMeaning::colours : PixelMeaning::pens;
    plan.givenColours = numbers.given;
    plan.source = sourceFormatOf(settings);
    plan.c = {cName, settings.hexNumbers};
    if (cHeader != nullptr) {
        plan.c.headerName = cHeader->name;
        if (cFile != nullptr) plan.c.headerInclude = cIncludeName(cFile->name, cHeader->name);
    }
    plan.spriteAddress = choices.spriteAddress;
    plan.outputs = plannedOutputs(settings, choices);
    plan.verbose = settings.verbose;
    plan.quiet = settings.quiet;
    plan.hexNumbers = settings.hexNumbers;
    return check;
}

}  // namespace mevrolxx
