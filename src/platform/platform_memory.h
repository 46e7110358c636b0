// An in-memory platform for tests and the fuzzer: arguments, console and files are plain values,
// and a whole run of the tool happens inside the calling process.
#pragma once

#include <cstddef>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace mevrolxx::memory {

struct World {
    std::vector<std::string> arguments;  // without the program's name
    std::string input;                   // what standard input holds
    std::size_t inputConsumed = 0;       // bytes of `input` the run has read
    std::string console;                 // every byte written to standard output
    std::map<std::string, std::string> files;
    std::set<std::string> uncreatable;   // names that cannot be created for writing
    std::set<std::string> unwritable;    // names whose writes fail once the file is open
    std::map<std::string, std::string> links;  // a name that leads to another file, by name
    bool unknownSizes = false;           // fileSize reports -1, as for a pipe
    int exitStatus = -1;                 // what the run returned; -1 before it ends
    std::size_t blockBytesHeld = 0;      // bytes of pixel blocks allocated and not yet released
    std::size_t mostBlockBytesHeld = 0;  // the largest blockBytesHeld has been
    std::size_t cores = 1;               // what usableCores reports
    bool noThreads = false;              // startThread gives no thread
};

// Makes the platform calls act on `world` until leaveWorld; for tests of a single stage.
void enterWorld(World& world);
void leaveWorld();

// Opens file `name` of `world`, hands its FileId to `read` and closes it again, all inside the
// world, and gives what `read` returned; for tests of a reader on its own. A missing file comes
// to `read` as platform::noFile.
template <class Read>
auto readInWorld(World& world, const std::string& name, Read&& read) {
    enterWorld(world);
    const platform::FileId file = platform::openForReading(name);
    auto result = read(file);
    platform::closeFile(file);
    leaveWorld();
    return result;
}

// Runs `body` (a whole run of the tool, returning its exit status) on `world`, as the program
// would run with that command line and files, and keeps the status in world.exitStatus.
template <class Body>
void runInMemory(World& world, Body&& body) {
    enterWorld(world);
    world.exitStatus = body();
    leaveWorld();
}

}  // namespace mevrolxx::memory
