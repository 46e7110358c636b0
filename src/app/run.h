// The run sequence and the services every stage uses: console lines and the end of the run.
#pragma once

#include <string_view>

namespace mevrolxx {

struct RunState;

// Writes one line plus CR LF to standard output, visible at once. Every console line goes here.
void printLine(std::string_view text);

// The banner line with the tool's name, version and credits.
void printBanner();

// With "-p": shows the pause prompt and waits for one line of input. Then, with `endNow`, closes
// everything still open and ends the process with status 0; without it, returns.
void finishRun(RunState& run, bool endNow);

// Closes every file still open and ends the process with status 0.
[[noreturn]] void endRun(RunState& run);

// The error end: prints `message`, then finishRun(run, true).
[[noreturn]] void failRun(RunState& run, std::string_view message);

// One whole run of the tool on the platform's arguments, console and files.
void runProgram();

}  // namespace mevrolxx
