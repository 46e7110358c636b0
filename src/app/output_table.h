// The table of outputs: every file the tool can write, one row each, in the order the run checks,
// creates, writes and closes them.
//
// Design: a row says what an output is on the command line (its option word, whether it counts
// for the help, the message for a missing name), which writer makes it for the settings at hand,
// and the messages for the limits that writer has. The option scan fills the list of requested
// outputs from the rows; the run sequence walks that list and names no writer. A new output is
// its writer pair, its row here and its messages in console_text.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "output/outputs.h"

namespace mevrolxx {

struct RunSettings;

// One kind of output file.
struct OutputRow {
    std::string_view word;  // the value option that asks for it and names its file
    bool counted;           // whether the option counts: an uncounted one alone shows the help
    bool required;          // asked for on every run, named or not ("-d")
    std::string_view noNameMessage;
    // The writer that makes the file for these settings.
    const OutputWriter& (*writerFor)(const RunSettings& settings);
    // The end when a sprite lies beyond the writer's mostSprites; nullptr when it has none.
    std::string (*tooManySpritesMessage)(const RunSettings& settings) = nullptr;
    // The end when the writer does not fit the picture; empty when it fits every one.
    std::string_view pictureTooLargeMessage = {};
};

// Every row, in the order of creation.
std::span<const OutputRow> outputRows();

// The row whose option word is `word`, or nullptr.
const OutputRow* outputRowFor(std::string_view word);

}  // namespace mevrolxx
