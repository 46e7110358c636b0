// The room a BASIC V2 listing takes on the C64 once typed in, and the lowest sprite address at
// which the listing stays clear of the sprites: for the warnings of the BASIC listing ("-basic").
//
// The size is the C64's own: the editor stores each line from $0801 as a 2-byte link, a 2-byte
// line number, the line's text tokenised (each keyword one byte, numbers as their digits) and a
// 0 byte; two 0 bytes close the program; the variables follow it, 7 bytes for each simple
// variable. The listing's text is taken as the BASIC writer writes it: capitals, digits and
// punctuation, which PETSCII and ASCII share.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace mevrolxx {

// The program's first byte with BASIC's default memory, and the end of BASIC's memory ($A000,
// exclusive): 38911 bytes between them.
constexpr std::uint32_t basicProgramStart = 0x0801;
constexpr std::uint32_t basicMemoryEnd = 0xA000;
constexpr std::uint32_t basicBytesFree = basicMemoryEnd - basicProgramStart;

// The bytes the C64's editor stores for the text of a line after its number (the spaces that
// follow the number dropped, as the editor drops them), without the line's closing 0 byte:
// keywords become their tokens ("?" is PRINT's) outside quotes, nothing after REM and nothing
// up to the next ":" after DATA; every other character stays as it is. Never fails.
std::vector<std::uint8_t> tokenisedBasicText(std::string_view text);

// The size of a listing on the C64.
struct BasicSize {
    std::uint32_t programBytes = 0;  // from $0801 to the two closing 0 bytes, inclusive
    std::uint32_t variables = 0;     // distinct simple variables the program names
    // The program and its variables, in bytes.
    std::uint32_t bytes() const { return programBytes + 7 * variables; }
    // Its last byte, inclusive; past $FFFF when the listing would not fit into memory at all.
    std::uint32_t lastByte() const { return basicProgramStart + bytes() - 1; }
    // Whether it reaches up to `address` or past it.
    bool reaches(std::uint32_t address) const { return lastByte() >= address; }
};

// The size of the listing of `lines`, each "NUMBER TEXT" as the writer writes it without the
// line end. The simple variables are found as the C64 names them: a letter and what follows of
// letters and digits, of which the first two count, with "$" or "%" behind for a string or
// integer variable; a name followed by "(" is an array, not counted (the writer uses none), a
// name after FN a function, which takes 7 bytes as a variable does; TI, TI$ and ST are the
// system's and take none. Every variable named counts, also one only ever read (which the C64
// leaves out of its table; the writer assigns all of its, I and A). A line without a number
// counts as number 0. Never fails.
BasicSize basicListingSize(const std::vector<std::string>& lines);

// The BASIC writer's listing for one sprite address, and the lowest address it pokes in BASIC's
// memory (the sprites, or a screen or a character copy it places below them), basicMemoryEnd
// where it pokes nothing there: the program and its variables must end below it.
struct ListingForAddress {
    std::vector<std::string> lines;
    std::uint32_t lowestPoked = basicMemoryEnd;
};
using ListingMaker = std::function<ListingForAddress(std::uint32_t address)>;

// Whether the listing made for an address reaches what it pokes: its last byte is at or past
// the lowest address poked.
bool basicListingReachesPoked(const ListingForAddress& listing);

// The lowest multiple of 64 at which the listing that `listingAt` makes for `sprites` sprites (at
// least one) there ends below that address and below everything it pokes, with the sprites
// meeting none of hiddenSpriteAreas() and ending below $10000. Addresses from $A000 on count:
// the listing pokes the RAM below the ROMs there, and the program and its variables only have to
// end below the screen it places in the sprites' bank, or below $A000. Nothing when no address
// fits, which comes down to the program and its variables passing $9FFF, the end of BASIC's
// memory. Asks `listingAt` for each address it tries, in rising order.
std::optional<std::uint32_t> lowestFittingBasicAddress(std::uint32_t sprites,
                                                       const ListingMaker& listingAt);

}  // namespace mevrolxx
