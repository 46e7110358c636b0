// The run-wide state: everything one run of the tool knows, set up empty and filled stage by stage.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "app/options.h"
#include "app/run.h"
#include "bitmap/bmp_reader.h"
#include "bitmap/sheet_palette.h"
#include "output/output_file.h"
#include "platform/platform.h"
#include "sprites/frame_locator.h"
#include "sprites/sprite_encoder.h"

namespace mevrolxx {

struct RunState {
    RunState() = default;
    RunState(const RunState&) = delete;
    RunState& operator=(const RunState&) = delete;

    std::vector<std::string> arguments;  // as the platform gave them
    std::size_t nextArgumentIndex = 0;
    RunSettings settings;

    PictureFormat pictureFormat = PictureFormat::bmp;  // set by checkSourceName
    BmpHeader header;
    PixelBuffer pixels;
    SheetPalette palette;  // entries 0 to 3, for the SpritePad colours
    platform::FileId sourcePicture = platform::noFile;  // open only while it is being read

    SpriteOrigin firstOrigin;  // found by the locating stage
    FrameScan frameScan;       // where the scan for the next origin goes on
    bool multicolourMode = false;
    bool illegalColourSeen = false;
    SpriteRecord record;  // the sprite being encoded and written

    OutputFileList openOutputFiles;
    OutputFile sourceOutput;
    OutputFile rawOutput;
    OutputFile spritePadOutput;
};

}  // namespace mevrolxx
