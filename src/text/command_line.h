// The Windows command line split into arguments, as the tool reads it: a pure function, used by
// the Windows platform layer and tested on every system.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mevrolxx {

// Splits a Windows command line: spaces separate (several count as one), an argument that starts
// with a double quote runs to the next one (or the end), there is no escape character, and ""
// is an empty argument. The first argument, the program's own name, is left out. Never fails.
std::vector<std::string> splitCommandLine(std::string_view line);

}  // namespace mevrolxx
