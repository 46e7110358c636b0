// The run sequence and the services every stage uses: console lines and the end of the run.
#pragma once

#include <cstddef>
#include <string_view>

#include "platform/platform.h"

namespace mevrolxx {

struct RunState;

// Writes one line plus CR LF to standard output, visible at once. Every console line goes here.
void printLine(std::string_view text);

// Prints the line that `build` writes from the pointer it is given (returning the line's end),
// at most `longest` characters: built in place in the console's block where there is one,
// else in a buffer of its own and through printLine. For the lines printed once per sprite or
// per sprite row.
template <std::size_t longest, class Build>
void printBuiltLine(Build&& build) {
    static_assert(longest <= platform::consoleRoomLimit);
    if (char* room = platform::consoleRoom(longest)) {
        platform::writeConsoleRoom(static_cast<std::size_t>(build(room) - room));
        return;
    }
    char line[longest];
    printLine(std::string_view(line, static_cast<std::size_t>(build(line) - line)));
}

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
