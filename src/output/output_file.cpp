// Buffered output files. A file that could not be created is "no file": every operation on it
// does nothing and reports nothing.
#include "output/output_file.h"

#include <algorithm>
#include <cstring>
#include <new>

namespace mevrolxx {

namespace {

void flush(OutputFile& file) {
    if (file.used > 0) platform::writeBytes(file.id, file.buffer.get(), file.used);
    file.used = 0;
}

// Appends `count` bytes; the platform sees a write only when the buffer has no room for them.
void put(OutputFile& file, const char* data, std::size_t count) {
    if (file.id == platform::noFile) return;
    if (file.used + count > outputBufferSize) {
        flush(file);
        if (count > outputBufferSize) {
            platform::writeBytes(file.id, data, count);
            return;
        }
    }
    std::memcpy(file.buffer.get() + file.used, data, count);
    file.used += count;
}

}  // namespace

void createOutputFile(OutputFileList& open, OutputFile& file, const std::string& name) {
    file = OutputFile{};
    std::unique_ptr<char[]> buffer(new (std::nothrow) char[outputBufferSize + outputSlack]);
    if (!buffer) return;
    file.id = platform::createForWriting(name);
    if (file.id == platform::noFile) return;
    file.buffer = std::move(buffer);
    open.push_back(&file);
}

void writeLine(OutputFile& file, std::string_view text) {
    if (text.size() + 2 <= outputBufferSize) {
        // The usual case: the line and its CR LF go in as one piece.
        char* out = appendSpace(file, text.size() + 2);
        if (out == nullptr) return;
        std::memcpy(out, text.data(), text.size());
        std::memcpy(out + text.size(), "\r\n", 2);
        return;
    }
    put(file, text.data(), text.size());
    put(file, "\r\n", 2);
}

void writeOutWaiting(OutputFile& file) {
    if (file.id != platform::noFile) flush(file);
}

void writeByte(OutputFile& file, std::uint8_t value) {
    const char byte = static_cast<char>(value);
    put(file, &byte, 1);
}

void closeOutputFile(OutputFileList& open, OutputFile& file) {
    if (file.id == platform::noFile) return;
    flush(file);
    platform::closeFile(file.id);
    file = OutputFile{};
    open.erase(std::remove(open.begin(), open.end(), &file), open.end());
}

void closeAllOutputFiles(OutputFileList& open) {
    while (!open.empty()) closeOutputFile(open, *open.front());
}

}  // namespace mevrolxx
