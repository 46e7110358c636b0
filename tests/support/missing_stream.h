// Runs the real program as a child process with one of its standard streams missing, the way
// launchers, IDE integrations and service managers sometimes start tools.
#pragma once

#include <string>
#include <vector>

#include "support/process.h"

namespace mevrolxx::testing {

enum class StandardStream { input, output, error };

// How the stream is missing. POSIX knows only `closed`; on Windows `closed` is a handle value
// that was valid when the child was made and is closed in the child before it starts, so that
// its slot is free for the next handle the child opens.
enum class Absence {
    closed,
    nullHandle,     // Windows: the handle is NULL, as without a console
    invalidHandle,  // Windows: the handle is INVALID_HANDLE_VALUE
    nulDevice,      // Windows: the NUL device
    noConsole,      // Windows: a detached process, all three handles NULL (`stream` is ignored)
};

// The time a run may take before it counts as hanging: the child is then killed and the
// result's `ended` is false. Generous, for runs under valgrind and wine.
constexpr int hangSeconds = 60;

struct MissingStreamRun {
    bool ended = false;
    int status = -1;
    std::string out;  // what reached stdout.txt and stderr.txt, where those are given
    std::string err;
};

// Runs the program in `folder` with `arguments`: standard input from stdin.txt holding `input`,
// output into stdout.txt and error into stderr.txt, except for `missing`.
MissingStreamRun runWithMissingStream(const TempFolder& folder,
                                      const std::vector<std::string>& arguments,
                                      StandardStream missing, Absence how,
                                      const std::string& input = {});

}  // namespace mevrolxx::testing
