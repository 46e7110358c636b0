// The BASIC listing ("-basic"): a C64 BASIC V2 program as text, in the form that BASIC
// tokenisers and the paste of emulators read, that pokes the sprites to their address ("-at")
// and shows sprite 0 on the screen.
//
// The listing, its lines numbered from 10 in steps of 10, every line at most 79 characters (one
// less than the C64's input line, so that the cursor stays on the line when it is typed) and in
// capitals only (what a paste types on the C64's upper-case character set):
//   - two REM lines: the header text and what the listing loads where;
//   - when what it pokes lies in BASIC's memory from 2049 on, a check that the program itself
//     (and its two variables) ends below it, which otherwise stops with "THIS PROGRAM REACHES"
//     and the address;
//   - the loader: FOR I, READ A, POKE address + I, NEXT, over every sprite's 64 bytes; sprites
//     in $D000 to $DFFF, where BASIC reaches the I/O chips, are poked with the character ROM
//     switched in, so that the writes go to the RAM below it;
//   - the multicolours (53285, 53286) and sprite 0's own colour (53287);
//   - when the address lies outside the VIC-II's first 16 KiB bank: the screen moved into the
//     bank of the sprites ($D018, 648 for the KERNAL, a clear screen), after the character ROM
//     has been copied into that bank where the VIC-II sees none there (banks 1 and 3), and the
//     bank switched through CIA 2 ($DD00). The screen and the copy go where the CPU reads and
//     writes RAM with BASIC running and where the sprites are not; where there is no such room,
//     a REM says that sprite 0 is not shown, and the listing ends after the colours;
//   - sprite 0's pointer (the screen's last 8 bytes: 2040 in bank 0), its multicolour bit, its
//     place in the middle of the screen and its enable bit, each register's other bits kept;
//   - END, then the bytes as DATA lines in decimal, each sprite's 64 from a new line.
// The address has to leave room for every sprite below $10000 (the run ends before a sprite
// that would not fit). Written whole at the end, from the kept sprites.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "output/basic_size.h"
#include "output/outputs.h"

namespace mevrolxx {

// The longest line the listing holds.
constexpr std::size_t longestBasicLine = 79;

// The lines of the listing for `kept` (at least one sprite) at format.spriteAddress, without
// their line ends.
std::vector<std::string> basicListing(const KeptSprites& kept, const OutputFormat& format);

// The lowest address that the listing for `sprites` sprites at `address` pokes in BASIC's memory
// from 2049 on (the sprites, or the screen or the character copy it places in their bank), or
// 40960 ($A000) when it pokes none there: the program and its variables must end below it.
std::uint32_t basicLowestPoked(std::size_t sprites, std::uint32_t address);

// Whether the listing for `kept` at format.spriteAddress leaves itself room on the C64: its size
// there, whether the program and its variables reach what it pokes, and if so the lowest address
// whose listing fits (lowestFittingBasicAddress over this writer's listings; nothing when none
// does).
struct BasicRoom {
    BasicSize size;
    bool reachesPoked = false;
    std::optional<std::uint32_t> lowestFit;
};
BasicRoom basicRoom(const KeptSprites& kept, const OutputFormat& format);

// The BASIC listing's writer: its finish writes the whole listing, or nothing when no sprite was
// handed to the outputs; at most blocksBelowTheTop(format.spriteAddress) sprites.
extern const OutputWriter basicWriter;

}  // namespace mevrolxx
