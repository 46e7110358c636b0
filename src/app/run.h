// The run sequence: the stages in their order, every console line, the pause and the end.
//
// Design: the tool is one pass in one thread. The stages below src/app each take what they are
// given and return what they found (the picture or why it could not be read, the next frame, a
// packed sprite, its writers' bytes); none of them prints, pauses or ends the run. This file
// drives them, prints every line through printLine with the texts of console_text.h, owns the
// output files and closes them on every end, and returns the process's exit status, once.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mevrolxx {

// Writes one line plus CR LF to standard output, visible at once; every console line goes here.
// `text` may hold several lines joined by CR LF, which go out together.
void printLine(std::string_view text);

// One whole run of the tool on `arguments` (without the program's name), the platform's console
// and its files. Returns the exit status; every console line has been written and every output
// file closed by then. Never throws: running out of memory anywhere ends the run with its message.
int runProgram(const std::vector<std::string>& arguments);

// The same on the platform's own arguments; what main calls.
int runProgram();

}  // namespace mevrolxx
