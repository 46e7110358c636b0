// Buffered front-to-back reading of a source picture, a block at a time and never seeking: shared
// by the BMP and the PNG reader.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>

#include "platform/platform.h"

namespace mevrolxx {

#ifndef MEVROLXX_FUZZ_BUILD
// Small enough that the block, the row ring and the rows being scanned stay in the L2 cache.
constexpr std::size_t readBlock = 64 * 1024;
#else
// The fuzz build's inputs are at most 8 KiB, and AddressSanitizer hands out every block as fresh
// memory. Small blocks also make the fuzzer reach the refills.
// Fuzz build: 64 KiB blocks cost 2 % in freeing alone, `perf record` of a fuzz corpus replay.
constexpr std::size_t readBlock = 4 * 1024;
#endif

// Buffered front-to-back reading of the source file, or of bytes already in memory.
class ByteReader {
public:
    // Throws std::bad_alloc when the read buffer cannot be had.
    explicit ByteReader(platform::FileId file)
        : file_(file), buffer_(new std::uint8_t[readBlock]), capacity_(readBlock) {}

    // Takes over `count` bytes already read; there is nothing to read after them.
    ByteReader(std::unique_ptr<std::uint8_t[]> bytes, std::size_t count)
        : file_(platform::noFile), buffer_(std::move(bytes)), capacity_(count), end_(count) {}

    std::int64_t consumed() const { return consumed_; }

    // Points `bytes` at the next bytes of the input, at most `most` of them, without copying,
    // and returns how many there are; 0 at the end. They stay valid until the next call.
    std::size_t next(std::size_t most, const std::uint8_t*& bytes) {
        if (position_ == end_ && !refill()) return 0;
        bytes = buffer_.get() + position_;
        const std::size_t take = std::min(most, end_ - position_);
        position_ += take;
        consumed_ += static_cast<std::int64_t>(take);
        return take;
    }

    // Copies up to `count` bytes into `target`; fewer only at the end of the input.
    std::size_t read(std::uint8_t* target, std::size_t count) {
        std::size_t done = 0;
        while (done < count) {
            if (position_ == end_) {
                // Large requests skip the buffer and land in place.
                if (count - done >= capacity_ && file_ != platform::noFile) {
                    const std::size_t got = platform::readBytes(file_, target + done, count - done);
                    if (got == 0) break;
                    done += got;
                    consumed_ += static_cast<std::int64_t>(got);
                    continue;
                }
                if (!refill()) break;
            }
            const std::size_t take = std::min(count - done, end_ - position_);
            std::memcpy(target + done, buffer_.get() + position_, take);
            position_ += take;
            done += take;
            consumed_ += static_cast<std::int64_t>(take);
        }
        return done;
    }

    void skip(std::uint64_t count) {
        while (count > 0) {
            if (position_ == end_ && !refill()) return;
            const std::size_t take =
                static_cast<std::size_t>(std::min<std::uint64_t>(count, end_ - position_));
            position_ += take;
            count -= take;
            consumed_ += static_cast<std::int64_t>(take);
        }
    }

    std::uint16_t readU16() {
        std::uint8_t bytes[2] = {0, 0};
        read(bytes, 2);
        return static_cast<std::uint16_t>(bytes[0] | bytes[1] << 8);
    }

    std::uint32_t readU32() {
        std::uint8_t bytes[4] = {0, 0, 0, 0};
        read(bytes, 4);
        return static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
               static_cast<std::uint32_t>(bytes[2]) << 16 |
               static_cast<std::uint32_t>(bytes[3]) << 24;
    }

private:
    bool refill() {
        if (file_ == platform::noFile) return false;
        position_ = 0;
        end_ = platform::readBytes(file_, buffer_.get(), capacity_);
        return end_ > 0;
    }

    platform::FileId file_;
    std::unique_ptr<std::uint8_t[]> buffer_;
    std::size_t capacity_;
    std::size_t position_ = 0;
    std::size_t end_ = 0;
    std::int64_t consumed_ = 0;
};

}  // namespace mevrolxx
