// The command line: option scan into RunSettings and the checks of the source name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "bitmap/bitmap.h"
#include "output/asm_writer.h"

namespace mevrolxx {

// The option flags and file names of one run, filled once by parseOptions.
struct RunSettings {
    std::string sourceFileName;
    std::string destinationFileName;
    bool rawOutput = false;
    std::string rawFileName;
    bool spritePadOutput = false;
    std::string spritePadFileName;
    bool spritePad2Layout = false;  // "-spd2": the SpritePad file in the SPD version 1 layout
    SourceDialect dialect = SourceDialect::kickAssembler;  // the last dialect flag given
    bool labelOutput = false;                              // "-l" was given
    std::string labelName;
    bool previewOutput = false;
    std::string previewFileName;
    bool hexNumbers = false;
    bool verbose = false;
    bool pauseAtEnd = false;
    bool quiet = false;        // "-q": no banner and no progress lines
    bool showVersion = false;  // "--version": the banner line alone
    bool showHelp = false;
    bool helpAsked = false;  // "-?", "-help" or "-h", rather than the want of a counted option
    std::int64_t optionCount = 0;
    std::vector<std::string> unknownWords;  // words that match no option, in the order read
};

// Scans the arguments (without the program's name) into settings. Never fails: unknown words
// are collected and otherwise ignored, and an empty argument where an option word is expected
// ends the scan.
RunSettings parseOptions(const std::vector<std::string>& arguments);

// The format that reads the source picture, or the message that rejects its name.
struct SourceNameCheck {
    const PictureFormat* format = nullptr;
    std::string_view error;  // set exactly when format is nullptr
};

// The source name must be set and its extension name a format the tool reads (any case).
SourceNameCheck checkSourceName(const std::string& name);

// The longest label name ("-l") that every assembler the source is written for takes.
constexpr std::size_t longestLabelName = 32;

// A label name ("-l"): an ASCII letter, then ASCII letters, digits and '_', at most
// longestLabelName in all. A leading '_' is refused: 64tass takes such a name as a local label.
bool isLabelName(std::string_view name);

// How the source file is written for these settings.
SourceFormat sourceFormatOf(const RunSettings& settings);

// The text after the last dot of the name's last path part, up to a double quote if one follows;
// empty when that part has no dot.
std::string fileExtension(std::string_view name);

}  // namespace mevrolxx
