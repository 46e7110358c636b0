// Whole runs of the tool on the in-memory platform, for tests.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "app/run.h"
#include "platform/platform_memory.h"

namespace mevrolxx::testing {

// Runs the tool once on `world`, as the program would run with its command line and files.
inline void runWorld(memory::World& world) {
    memory::runInMemory(world, [] { return runProgram(); });
}

// Runs the tool with `arguments` over `files`; the returned world holds the console and the
// files as the run left them.
inline memory::World runTool(std::vector<std::string> arguments,
                             std::map<std::string, std::string> files = {},
                             std::string input = {}) {
    memory::World world;
    world.arguments = std::move(arguments);
    world.files = std::move(files);
    world.input = std::move(input);
    runWorld(world);
    return world;
}

// The banner line as the 64-bit or the 32-bit build prints it, with its CR LF.
inline std::string bannerLine() {
    return sizeof(void*) >= 8
               ? "mevrolxx V0.3.614 written 2013 by -zorbin of Orvask | Plumetide\r\n"
               : "mevrolxx V0.3.615 written 2013 by -zorbin of Orvask | Plumetide\r\n";
}

// Lines joined, each with CR LF.
inline std::string crlfLines(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) text += line + "\r\n";
    return text;
}

}  // namespace mevrolxx::testing
