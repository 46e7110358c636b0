// Buffered output files, owned by the run sequence as values.
#include "output/output_file.h"

#include <cstring>
#include <utility>

namespace mevrolxx {

namespace {

// Appends `count` bytes; the platform sees a write only when the buffer has no room for them.
void put(OutputFile& file, const char* data, std::size_t count) {
    if (file.id == platform::noFile) return;
    // Room is measured against outputBufferSize, so the outputSlack bytes behind it are not
    // counted. With the 1048576-byte buffer, 1048000 waiting bytes and 1000 new ones make 1049000,
    // so the waiting ones go out first.
    if (file.used + count > outputBufferSize) {
        flush(file);
        // A piece larger than the whole buffer bypasses it; the flush before has already sent the
        // earlier bytes, so the order in the file holds.
        if (count > outputBufferSize) {
            if (!platform::writeBytes(file.id, data, count)) file.writeFailed = true;
            return;
        }
    }
    std::memcpy(file.buffer.get() + file.used, data, count);
    file.used += count;
}

}  // namespace

// The source is left as no file, so its destructor closes nothing.
OutputFile::OutputFile(OutputFile&& other) noexcept
    : id(std::exchange(other.id, platform::noFile)),
      buffer(std::move(other.buffer)),
      used(std::exchange(other.used, 0)),
      writeFailed(std::exchange(other.writeFailed, false)) {}

OutputFile& OutputFile::operator=(OutputFile&& other) noexcept {
    if (this != &other) {
        // The target's own file is closed first, or its id would be lost; the result is dropped
        // here, so a caller that needs it closes beforehand.
        closeOutputFile(*this);
        id = std::exchange(other.id, platform::noFile);
        buffer = std::move(other.buffer);
        used = std::exchange(other.used, 0);
        writeFailed = std::exchange(other.writeFailed, false);
    }
    return *this;
}

OutputFile::~OutputFile() {
    closeOutputFile(*this);
}

bool createOutputFile(OutputFile& file, const std::string& name) {
    closeOutputFile(file);
    // Allocated before the file is opened: if this throws, no id is left open without a buffer.
    std::unique_ptr<char[]> buffer(new char[outputBufferSize + outputSlack]);
    file.id = platform::createForWriting(name);
    if (file.id == platform::noFile) return false;
    file.buffer = std::move(buffer);
    return true;
}

bool emptyOutputFile(OutputFile& file) {
    return platform::emptyFile(file.id);
}

void writeLine(OutputFile& file, std::string_view text) {
    // reserve takes at most outputBufferSize bytes, CR LF included; a longer line goes through put
    // in two pieces.
    if (text.size() + 2 <= outputBufferSize) {
        // The usual case: the line and its CR LF go in as one piece.
        char* out = reserve(file, text.size() + 2);
        if (out == nullptr) return;
        std::memcpy(out, text.data(), text.size());
        std::memcpy(out + text.size(), "\r\n", 2);
        return;
    }
    put(file, text.data(), text.size());
    put(file, "\r\n", 2);
}

void writeByte(OutputFile& file, std::uint8_t value) {
    const char byte = static_cast<char>(value);
    put(file, &byte, 1);
}

void writeBytes(OutputFile& file, const void* data, std::size_t count) {
    put(file, static_cast<const char*>(data), count);
}

bool flush(OutputFile& file) {
    if (file.id == platform::noFile) return true;
    if (file.used > 0 && !platform::writeBytes(file.id, file.buffer.get(), file.used)) {
        file.writeFailed = true;
    }
    // Emptied even after a failed write: those bytes are dropped, but reserve and put can count on
    // an empty buffer. The failure stays in writeFailed.
    file.used = 0;
    return !file.writeFailed;
}

bool closeOutputFile(OutputFile& file) {
    if (file.id == platform::noFile) return true;
    // The result is taken before writeFailed is cleared below, and the close runs even when the
    // flush failed.
    const bool written = flush(file);
    const bool closed = platform::closeFile(file.id);
    file.id = platform::noFile;
    file.buffer.reset();
    file.used = 0;
    file.writeFailed = false;
    return written && closed;
}

}  // namespace mevrolxx
