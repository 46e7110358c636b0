// The raw sprite file: each sprite as one 64-byte block, its 63 bytes and a zero.
#include "output/raw_writer.h"

#include "output/output_file.h"

namespace mevrolxx {

void writeRawByte(OutputFile& raw, std::uint8_t value) { writeByte(raw, value); }

void endRawBlock(OutputFile& raw) { writeByte(raw, blockPadding); }

}  // namespace mevrolxx
