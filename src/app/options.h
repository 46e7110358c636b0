// The command line: option scan into RunSettings, the help text and the source-name checks.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mevrolxx {

struct RunState;

// The option flags and file names of one run, filled once by parseOptions.
struct RunSettings {
    std::string sourceFileName;
    std::string destinationFileName;
    bool rawOutput = false;
    std::string rawFileName;
    bool spritePadOutput = false;
    std::string spritePadFileName;
    bool acmeSyntax = false;
    bool hexNumbers = false;
    bool verbose = false;
    bool pauseAtEnd = false;
    bool showHelp = false;
    std::int64_t optionCount = 0;
};

// The next command-line argument; the empty text once all have been used.
std::string nextArgument(RunState& run);

// Scans the arguments into run.settings. Never fails: unknown words are ignored.
void parseOptions(RunState& run);

// Prints the help text and ends the run.
[[noreturn]] void printHelp(RunState& run);

// Returns only when the source name is set and ends in ".bmp" or ".png" (any case), and then
// records which of the two readers reads it; otherwise reports and ends the run.
void checkSourceName(RunState& run);

// The text after the last dot of the name's last path part, up to a double quote if one follows;
// empty when that part has no dot.
std::string fileExtension(std::string_view name);

// Splits a Windows command line as the tool reads it: spaces separate, a leading double quote
// runs to the next one, no escapes, "" is an empty argument; the program's name is left out.
std::vector<std::string> splitCommandLine(std::string_view line);

}  // namespace mevrolxx
