// Buffered output files. A file that could not be created is "no file": every operation on it
// does nothing and reports nothing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/platform.h"

namespace mevrolxx {

// Large writes: the kernel's page-cache path costs less per byte in big steps, and the block of
// a huge sheet's source file reaches it in a few dozen writes instead of hundreds.
constexpr std::size_t outputBufferSize = 1024 * 1024;

// Bytes past the end of a piece from appendSpace that its writer may fill with anything: the
// buffer has them spare, and the next piece overwrites them.
constexpr std::size_t outputSlack = 64;

struct OutputFile {
    platform::FileId id = platform::noFile;
    std::unique_ptr<char[]> buffer;
    std::size_t used = 0;
};

// The output files still open, oldest first.
using OutputFileList = std::vector<OutputFile*>;

// Creates or truncates `name` into `file` and adds it to `open`. Leaves `file` as no file when
// the platform refuses (a directory, a missing folder, a file this run already writes).
void createOutputFile(OutputFileList& open, OutputFile& file, const std::string& name);

// Hands over the text and then CR LF.
void writeLine(OutputFile& file, std::string_view text);

// Writes out the waiting bytes at once; the file stays open. Does nothing for no file.
void writeOutWaiting(OutputFile& file);

// Takes a piece of exactly `count` bytes (at most outputBufferSize) behind the waiting ones,
// writing those out first when the piece does not fit, and returns where the caller puts it;
// the piece counts as waiting from then on. Returns nullptr for no file.
inline char* appendSpace(OutputFile& file, std::size_t count) {
    if (file.id == platform::noFile) return nullptr;
    if (file.used + count > outputBufferSize) writeOutWaiting(file);
    char* piece = file.buffer.get() + file.used;
    file.used += count;
    return piece;
}

// Hands over one byte.
void writeByte(OutputFile& file, std::uint8_t value);

// Writes out the waiting bytes, closes the file and removes it from `open`; it is no file after.
void closeOutputFile(OutputFileList& open, OutputFile& file);

// Closes every file still in `open`, oldest first.
void closeAllOutputFiles(OutputFileList& open);

}  // namespace mevrolxx
