// In-memory implementation of the platform seam, used by the tests and the fuzzer.
#include "platform/platform_memory.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>

#include "platform/platform.h"

namespace mevrolxx {

namespace {

// Platform calls act on the World that enterWorld made current, using its strings and maps in
// place of a real system. A FileId is an index into openFiles: reads and writes go from the id
// through fileOf to an entry, and by its name to the bytes in the world's files. Most calls use
// current untested, so enterWorld must come first; the block, core and thread calls also work
// without a world. Bookkeeping scopes keep the platform's own allocations out of the count by
// which takeAllocation fails a chosen one.
struct OpenFile {
    std::string name;
    std::size_t position = 0;
    bool forWriting = false;
    bool open = false;
};

memory::World* current = nullptr;
// Entries stay after a close, so an id is not reused within a world. An append may move them: a
// pointer from fileOf holds only until the next open.
std::vector<OpenFile> openFiles;
// Nonzero while a platform call does its own bookkeeping: those allocations are not the run's.
int uncounted = 0;

// Marks the platform's own work for the length of a call.
struct Bookkeeping {
    Bookkeeping() { ++uncounted; }
    ~Bookkeeping() { --uncounted; }
    // A copy would lower the count twice for one raise.
    Bookkeeping(const Bookkeeping&) = delete;
    Bookkeeping& operator=(const Bookkeeping&) = delete;
};

OpenFile* fileOf(platform::FileId id) {
    if (id < 0 || static_cast<std::size_t>(id) >= openFiles.size()) return nullptr;
    OpenFile& file = openFiles[static_cast<std::size_t>(id)];
    return file.open ? &file : nullptr;
}

// A name as the file it leads to: links are followed, one step.
const std::string& fileNameOf(const std::string& name) {
    // The result refers into links or to `name` itself, so it must not outlive the argument. With
    // links a to b and b to c, a gives b.
    const auto link = current->links.find(name);
    return link != current->links.end() ? link->second : name;
}

platform::FileId addOpenFile(const std::string& name, bool forWriting) {
    openFiles.push_back({name, 0, forWriting, true});
    return static_cast<platform::FileId>(openFiles.size() - 1);
}

}  // namespace

namespace memory {

void enterWorld(World& world) {
    current = &world;
    openFiles.clear();
}

void leaveWorld() {
    openFiles.clear();
    current = nullptr;
}

bool takeAllocation() {
    if (current == nullptr || uncounted > 0) return true;
    // Counting goes on after the failure: with failingAllocation 3, the third call gives false and
    // the fourth true again. The count starts at 1, so 0 matches none.
    return ++current->allocations != current->failingAllocation;
}

}  // namespace memory

namespace platform {

void start(int, char**) {}

std::vector<std::string> arguments() {
    return current->arguments;
}

void writeConsoleLine(std::string_view text) {
    if (current->consoleDropped) return;
    const Bookkeeping own;
    current->console.append(text);
    current->console.append("\r\n");
}

void writeErrorLine(std::string_view text) {
    if (current->errorsDropped) return;
    const Bookkeeping own;
    current->errors.append(text);
    current->errors.append("\n");
}

void readConsoleLine() {
    const std::string& input = current->input;
    while (current->inputConsumed < input.size()) {
        // The line end is consumed too: from "a\r\nb" the first call takes two bytes, the next
        // only the LF.
        const char c = input[current->inputConsumed++];
        if (c == '\r' || c == '\n') return;
    }
}

FileId openForReading(const std::string& name) {
    const Bookkeeping own;
    const std::string target = fileNameOf(name);
    // Looked up with count, because operator[] would create the missing file.
    if (current->files.count(target) == 0) return noFile;
    return addOpenFile(target, false);
}

std::int64_t fileSize(FileId id) {
    const OpenFile* file = fileOf(id);
    if (file == nullptr || current->unknownSizes) return -1;
    return static_cast<std::int64_t>(current->files[file->name].size());
}

std::size_t readBytes(FileId id, void* target, std::size_t count) {
    OpenFile* file = fileOf(id);
    if (file == nullptr) return 0;
    const std::string& bytes = current->files[file->name];
    // The file may have been emptied through another id since the last read; the subtraction below
    // would then wrap.
    if (file->position >= bytes.size()) return 0;
    const std::size_t got = std::min(count, bytes.size() - file->position);
    std::memcpy(target, bytes.data() + file->position, got);
    file->position += got;
    return got;
}

FileKey keyOf(const std::string& name) {
    const Bookkeeping own;
    const std::string& target = fileNameOf(name);
    const auto file = current->files.find(target);
    if (file == current->files.end()) return {};
    const bool stream = current->streams.count(target) != 0;
    return {!stream, 1, std::hash<std::string>{}(target), stream};
}

FileKey fileKeyOf(const std::string& name) {
    return keyOf(name);
}

FileKey fileKeyOf(FileId id) {
    const OpenFile* file = fileOf(id);
    return file != nullptr ? keyOf(file->name) : FileKey{};
}

FileKey standardOutputKey() {
    return current->consoleFile.empty() ? FileKey{} : keyOf(current->consoleFile);
}

FileKey standardErrorKey() {
    return current->errorsFile.empty() ? FileKey{} : keyOf(current->errorsFile);
}

void dropStandardOutput() {
    current->consoleDropped = true;
}

void dropStandardError() {
    current->errorsDropped = true;
}

FileId createForWriting(const std::string& name) {
    const Bookkeeping own;
    // This set is matched against the name as given, before links; unwritable is matched against
    // the file a link leads to.
    if (current->uncreatable.count(name) != 0) return noFile;
    const std::string target = fileNameOf(name);
    for (const OpenFile& file : openFiles) {
        if (file.open && file.forWriting && file.name == target) return noFile;
    }
    current->files[target];  // created empty when missing, else kept as it is
    return addOpenFile(target, true);
}

bool emptyFile(FileId id) {
    const OpenFile* file = fileOf(id);
    if (file != nullptr) current->files[file->name].clear();
    return true;
}

bool writeBytes(FileId id, const void* data, std::size_t count) {
    const Bookkeeping own;
    OpenFile* file = fileOf(id);
    if (file == nullptr || !file->forWriting) return false;
    if (current->unwritable.count(file->name) != 0) return false;
    // Bytes go to the end whatever the position: "de" written to a kept "abc" gives "abcde", so
    // replacing contents needs emptyFile first.
    current->files[file->name].append(static_cast<const char*>(data), count);
    return true;
}

bool closeFile(FileId id) {
    OpenFile* file = fileOf(id);
    if (file != nullptr) file->open = false;
    return true;
}

// Blocks are counted while a world is entered, so that tests can see what a reader held.
std::uint8_t* allocateBlock(std::size_t size) {
    if (!memory::takeAllocation()) return nullptr;
    std::uint8_t* block = nullptr;
    {
        // A replaced operator new that asks takeAllocation would otherwise count this block a
        // second time.
        const Bookkeeping own;
        block = new (std::nothrow) std::uint8_t[size];
    }
    if (block != nullptr && current != nullptr) {
        current->blockBytesHeld += size;
        current->mostBlockBytesHeld =
            std::max(current->mostBlockBytesHeld, current->blockBytesHeld);
    }
    return block;
}

void releaseBlock(std::uint8_t* block, std::size_t size) {
    if (block != nullptr && current != nullptr) {
        // A block from before the world was entered was never added; the min keeps the unsigned
        // total from wrapping below zero.
        current->blockBytesHeld -= std::min(size, current->blockBytesHeld);
    }
    delete[] block;
}

// Outside a world: one core, and threads as the system gives them.
std::size_t usableCores() {
    return current != nullptr ? std::max<std::size_t>(current->cores, 1) : 1;
}

// Real threads, so that the sanitizers see what runs at the same time. A thread whose memory
// cannot be had is one the system does not give, as on the real platforms.
ThreadId startThread(void (*work)(void* context), void* context) {
    if (current != nullptr && current->noThreads) return noThread;
    std::thread* thread = nullptr;
    try {
        thread = new std::thread(work, context);
    } catch (const std::bad_alloc&) {
        return noThread;
    } catch (const std::system_error&) {
        return noThread;
    }
    if (current != nullptr) ++current->threadsRunning;
    return reinterpret_cast<ThreadId>(thread);
}

void joinThread(ThreadId id) {
    if (id == noThread) return;
    auto* thread = reinterpret_cast<std::thread*>(id);
    thread->join();
    delete thread;
    if (current != nullptr && current->threadsRunning > 0) --current->threadsRunning;
}

}  // namespace platform

}  // namespace mevrolxx
