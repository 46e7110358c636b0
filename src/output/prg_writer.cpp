// The PRG file: a load address and the sprites' 64-byte blocks.
#include "output/prg_writer.h"

#include "output/raw_writer.h"

namespace mevrolxx {

namespace {

// The C64's address space ends at $FFFF.
constexpr std::uint32_t addressSpace = 0x10000;

OutputFailure prgHeader(OutputFile& file, const OutputFormat& format) {
    writeByte(file, static_cast<std::uint8_t>(format.spriteAddress & 0xFF));
    writeByte(file, static_cast<std::uint8_t>(format.spriteAddress >> 8 & 0xFF));
    return writeResult(file);
}

}  // namespace

std::ptrdiff_t blocksBelowTheTop(std::uint32_t address) {
    return address < addressSpace ? static_cast<std::ptrdiff_t>((addressSpace - address) / 64) : 0;
}

const OutputWriter prgWriter = {prgHeader, rawBlock, nullptr};

}  // namespace mevrolxx
