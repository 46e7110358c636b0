// The run plan: the settings of one run, checked once, as the run sequence reads them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/output_table.h"
#include "output/outputs.h"
#include "picture/picture.h"
#include "sprites/sprite_colours.h"

namespace mevrolxx {

// An output of the run: its kind, the writer chosen for it, the name it was given (empty when
// none followed its option) and its limit on sprites.
struct PlannedOutput {
    const OutputKind* kind = nullptr;
    const OutputWriter* writer = nullptr;
    std::string name;
    SpriteLimit limit;
};

// Everything the run sequence needs of the command line once the help and the version are out
// of the way.
struct RunPlan {
    std::string pictureName;
    const PictureFormat* pictureFormat = nullptr;  // the reader the picture's name picks
    PixelMeaning meaning = PixelMeaning::pens;
    GivenColours givenColours;  // "-bg", "-mc1", "-mc2", for a sheet in colours
    bool overlays = false;      // "-overlays", for a sheet in colours
    SourceFormat source;
    CFormat c;
    std::uint32_t spriteAddress = defaultSpriteAddress;
    // Every output asked for, in the order of the output table; the source file first.
    std::vector<PlannedOutput> outputs;
    bool verbose = false;
    bool quiet = false;
    bool hexNumbers = false;
};

// The plan, or the first message that rejects the settings: the picture's name (none given, or
// a format the tool does not read), the label name, the sprite address, then the colour numbers
// ("-bg", "-mc1", "-mc2", in that order). `message` is empty exactly when the plan is set.
struct PlanCheck {
    RunPlan plan;
    std::string message;
};
PlanCheck planRun(const RunSettings& settings);

}  // namespace mevrolxx
