// The tool's only contact with the operating system: arguments, console, files, memory and
// threads.
// Exactly one implementation is linked into each program (POSIX, Windows, or in-memory for tests).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace mevrolxx::platform {

// An open file; `noFile` when an open or create failed.
using FileId = std::intptr_t;
constexpr FileId noFile = -1;

// Called once by main before anything else; keeps what the argument list needs. A standard
// input, output or error that the starting program left closed or invalid acts from then on as
// an empty input or an output that drops what is written, and no file the tool opens takes its
// place; the ones that are there are left as they are.
void start(int argc, char** argv);

// The command-line arguments in order, without the program's own name.
std::vector<std::string> arguments();

// Writes `text` and CR LF to standard output and makes the line visible. `text` may hold several
// lines joined by CR LF, which go out together. Failures are ignored.
void writeConsoleLine(std::string_view text);

// Writes `text` and the system's own line end (LF, CR LF on Windows) to standard error at once,
// after every console line written before it. Failures are ignored.
void writeErrorLine(std::string_view text);

// Reads one line from standard input and discards it. Returns at the first CR or LF, at the end
// of the input or on a read error; never reads past the line end.
void readConsoleLine();

// Opens an existing file for reading only, other readers still allowed. Returns noFile on failure.
FileId openForReading(const std::string& name);

// The size of an open file in bytes, or -1 when the file has no known size (a pipe, a device).
std::int64_t fileSize(FileId file);

// Reads up to `count` bytes into `target`. Returns the number read; 0 at the end or on error.
std::size_t readBytes(FileId file, void* target, std::size_t count);

// Which file on disk a name or an open file is: the same for every spelling of its path, for a
// hard link and through symbolic links. Only regular files have one that compares; pipes and
// sockets have one that compares with other pipes and sockets.
struct FileKey {
    bool regular = false;  // an existing regular file; false for a device, a folder, no file
    std::uint64_t volume = 0;
    std::uint64_t index = 0;
    bool stream = false;  // a pipe or a socket: what is written to it goes on to one reader
};

// Whether both keys name one regular file.
inline bool sameRegularFile(const FileKey& a, const FileKey& b) {
    return a.regular && b.regular && a.volume == b.volume && a.index == b.index;
}

// Whether both keys name one regular file or one pipe or socket: what two writers of them write
// ends up mixed in one place. A terminal or a device such as the null device is neither.
inline bool sameFileOrStream(const FileKey& a, const FileKey& b) {
    return sameRegularFile(a, b) ||
           (a.stream && b.stream && a.volume == b.volume && a.index == b.index);
}

// The key of the file `name` leads to, without changing or holding it; not regular when there is
// none or it cannot be looked at.
FileKey fileKeyOf(const std::string& name);

// The key of a file this run has open.
FileKey fileKeyOf(FileId file);

// The keys of the files that standard output and standard error write into; regular only when
// that is a file on disk, a stream when it is a pipe or a socket (not a terminal or a device).
FileKey standardOutputKey();
FileKey standardErrorKey();

// From now on every line for standard output (or standard error) is dropped, as if it had none:
// for a console stream that is the picture's own file, which the tool must not write.
void dropStandardOutput();
void dropStandardError();

// Opens a file for writing, creating it when it does not exist; an existing file keeps every
// byte until emptyFile. Returns noFile when it cannot be opened or when this run or another
// program already holds it open for writing; in that case nothing of the existing file is changed.
FileId createForWriting(const std::string& name);

// Cuts a file from createForWriting to zero length. True for noFile and for what has no length
// (a device, a pipe); false when the system refuses.
bool emptyFile(FileId file);

// Writes all `count` bytes. Returns false when they could not all be written (a full disk, a
// closed pipe, noFile).
bool writeBytes(FileId file, const void* data, std::size_t count);

// Closes a file opened by openForReading or createForWriting. Returns false when the system
// reports a failure (for a file being written: bytes that may not have arrived); true for noFile.
bool closeFile(FileId file);

// Closes a file opened for reading when it goes: on every way out of the reading, the exception
// for a lack of memory included.
class ClosedAtTheEnd {
public:
    explicit ClosedAtTheEnd(FileId file) : file_(file) {}
    ~ClosedAtTheEnd() { closeFile(file_); }
    ClosedAtTheEnd(const ClosedAtTheEnd&) = delete;
    ClosedAtTheEnd& operator=(const ClosedAtTheEnd&) = delete;

private:
    FileId file_;
};

// Memory for the picture's pixels and a writer's large buffers, not yet touched: pages cost
// nothing until written. Returns nullptr when the block cannot be had. Large blocks are backed by
// large pages where the system offers them, which makes filling them much cheaper.
std::uint8_t* allocateBlock(std::size_t size);

// Gives back a block from allocateBlock with the same size; nullptr is ignored.
void releaseBlock(std::uint8_t* block, std::size_t size);

// How many cores this process may run on: those its affinity allows, not the machine's count;
// at least 1.
std::size_t usableCores();

// A thread started by startThread; `noThread` when none could be started.
using ThreadId = std::intptr_t;
constexpr ThreadId noThread = 0;

// Runs `work(context)` on a new thread. Returns noThread when the system gives none; the caller
// then does without it. Every thread started must be joined.
ThreadId startThread(void (*work)(void* context), void* context);

// Waits until `thread` has returned from its work and gives back what it held.
void joinThread(ThreadId thread);

}  // namespace mevrolxx::platform
