// The raw sprite file: each sprite as one 64-byte block, its 63 bytes and a zero.
#include "output/raw_writer.h"

#include <cstring>

#include "output/output_file.h"
#include "output/outputs.h"

namespace mevrolxx {

void writeSpriteBlock(OutputFile& file, const std::uint8_t* spriteBytes, std::uint8_t last) {
    // In a raw file the buffer holds a whole number of blocks, so whole blocks reach the file at
    // the same points as single bytes would.
    static_assert(outputBufferSize % 64 == 0);
    char* block = reserve(file, 64);
    if (block == nullptr) return;
    std::memcpy(block, spriteBytes, 63);
    block[63] = static_cast<char>(last);
}

OutputFailure rawBlock(OutputFile& file, const OutputFormat&, const SpriteBlock& sprite) {
    writeRawBlock(file, sprite.record->bytes.data());
    return writeResult(file);
}

const OutputWriter rawWriter = {nullptr, rawBlock, nullptr};

}  // namespace mevrolxx
