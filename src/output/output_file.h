// Buffered output files, owned by the run sequence as values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace mevrolxx {

// Large writes: the kernel's page-cache path costs less per byte in big steps, and the block of
// a huge sheet's source file reaches it in a few dozen writes instead of hundreds.
#ifndef MEVROLXX_FUZZ_BUILD
constexpr std::size_t outputBufferSize = 1024 * 1024;
#else
// The fuzz build's AddressSanitizer maps and poisons every allocation above 128 KiB afresh, and
// its outputs are small. Below that it still hands out each buffer as fresh memory, so they are
// smaller still, which also makes the fuzzer reach the writes of full buffers.
// Fuzz: 1 MiB buffers, 1/4 of the time; `build/fuzz/fuzz/mevrolxx_fuzz -runs=0 build/fuzz/corpus`.
constexpr std::size_t outputBufferSize = 4 * 1024;
#endif

// Bytes past the end of a piece from reserve that its writer may fill with anything: the
// buffer has them spare, and the next piece overwrites them.
constexpr std::size_t outputSlack = 64;

// One file open for writing with its buffer. A file that was never created, or has been closed,
// is "no file": every operation on it does nothing. Moving it hands the file over; the
// destructor closes a file still open as a safety net, but the run closes each one explicitly,
// to learn whether its bytes arrived.
struct OutputFile {
    OutputFile() = default;
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&& other) noexcept;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;
    ~OutputFile();

    platform::FileId id = platform::noFile;
    std::unique_ptr<char[]> buffer;
    std::size_t used = 0;
    bool writeFailed = false;  // a write-out lost bytes
};

// Opens `name` for writing into `file`, creating it when it does not exist; an existing file
// keeps its bytes until emptyOutputFile. False, leaving no file, when the platform refuses (a
// directory, a missing folder, a file this run already writes). Throws std::bad_alloc when the
// buffer cannot be had.
bool createOutputFile(OutputFile& file, const std::string& name);

// Cuts the file to zero length before anything is written to it; false when the system refuses.
// True for no file.
bool emptyOutputFile(OutputFile& file);

// Hands over the text and then CR LF.
void writeLine(OutputFile& file, std::string_view text);

// Hands over one byte.
void writeByte(OutputFile& file, std::uint8_t value);

// Hands over `count` bytes from `data`.
void writeBytes(OutputFile& file, const void* data, std::size_t count);

// Writes out the waiting bytes at once; the file stays open. False when bytes were lost now or
// earlier. True for no file.
bool flush(OutputFile& file);

// Takes a piece of exactly `count` bytes (at most outputBufferSize) behind the waiting ones,
// writing those out first when the piece does not fit, and returns where the caller puts it;
// the piece counts as waiting from then on. Returns nullptr for no file.
inline char* reserve(OutputFile& file, std::size_t count) {
    if (file.id == platform::noFile) return nullptr;
    if (file.used + count > outputBufferSize) flush(file);
    char* piece = file.buffer.get() + file.used;
    file.used += count;
    return piece;
}

// Writes out the waiting bytes and closes the file; it is no file after. Returns whether every
// byte handed to it reached the file and the close succeeded; true for no file.
bool closeOutputFile(OutputFile& file);

}  // namespace mevrolxx
