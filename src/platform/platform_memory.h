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
    std::string errors;                  // every byte written to standard error, lines end in LF
    std::string consoleFile;             // the file of `files` standard output goes to, if any
    std::string errorsFile;              // the file of `files` standard error goes to, if any
    std::set<std::string> streams;       // names of `files` that stand for pipes or sockets
    bool consoleDropped = false;         // set by dropStandardOutput: console lines are dropped
    bool errorsDropped = false;          // set by dropStandardError
    std::map<std::string, std::string> files;
    std::set<std::string> uncreatable;         // names that cannot be created for writing
    std::set<std::string> unwritable;          // names whose writes fail once the file is open
    std::map<std::string, std::string> links;  // a name that leads to another file, by name
    bool unknownSizes = false;                 // fileSize reports -1, as for a pipe
    int exitStatus = -1;                       // what the run returned; -1 before it ends
    std::size_t blockBytesHeld = 0;      // bytes of pixel blocks allocated and not yet released
    std::size_t mostBlockBytesHeld = 0;  // the largest blockBytesHeld has been
    // Allocations while the world is entered, counted by allocateBlock and by takeAllocation;
    // the one numbered `failingAllocation` (from 1; 0 for none) fails.
    std::size_t allocations = 0;
    std::size_t failingAllocation = 0;
    std::size_t cores = 1;           // what usableCores reports
    bool noThreads = false;          // startThread gives no thread
    std::size_t threadsRunning = 0;  // started by startThread and not yet joined
};

// Counts one allocation of the run on the entered world; false when it is the one to fail. The
// platform's own bookkeeping (the console, the files) is not counted: it stands for the system.
// A test program that replaces operator new asks this before each allocation.
bool takeAllocation();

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
