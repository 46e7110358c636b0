// The BASIC listing: a C64 BASIC V2 program that pokes the sprites into memory and shows sprite 0.
#include "output/basic_writer.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstddef>
#include <cstring>
#include <string_view>

#include "output/prg_writer.h"
#include "output/raw_writer.h"
#include "text/letter_case.h"

namespace mevrolxx {

namespace {

// The C64's memory as the listing meets it with BASIC running.
constexpr std::uint32_t bankSize = 16384;        // what the VIC-II sees at a time
constexpr std::uint32_t screenSize = 1024;       // a text screen and the 8 sprite pointers
constexpr std::uint32_t pointersOffset = 1016;   // where the pointers lie in the screen
constexpr std::uint32_t bankZeroPointer = 2040;  // the KERNAL's screen at 1024
constexpr std::uint32_t charactersSize = 4096;   // both character sets of the character ROM
constexpr std::uint32_t characterRom = 53248;    // $D000, where the CPU switches it in
constexpr std::uint32_t ioStart = 0xD000;        // the I/O chips take $D000 to $DFFF
constexpr std::uint32_t ioEnd = 0xE000;
constexpr std::uint32_t variablesSize = 14;  // the listing's two variables, I and A

// sprite 0 in the middle of the screen: the visible area starts at x = 24, y = 50.
constexpr int spriteX = 24 + (320 - 24) / 2;
constexpr int spriteY = 50 + (200 - 21) / 2;

// A span of memory, [start, end).
struct Span {
    std::uint32_t start = 0;
    std::uint32_t end = 0;
    bool meets(const Span& other) const { return start < other.end && other.start < end; }
};

// Where the listing moves the screen, and copies the character ROM to, in a bank other than
// the first.
struct BankRoom {
    bool found = false;
    Span screen;
    bool copiesCharacters = false;
    Span characters;
    std::uint32_t charactersSlot = 1;  // the 4 KiB slot of the bank that holds the copy
};

// The screen slots (1 KiB each) of bank `bank` where the CPU reads and writes RAM with BASIC and
// the KERNAL switched in, and the VIC-II sees RAM: all of bank 1, the first 4 KiB of banks 2 and
// 3 (above them lie the character ROM image, BASIC's ROM, the I/O chips and the KERNAL).
std::uint32_t screenSlotsOf(std::uint32_t bank) {
    return bank == 1 ? 16 : 4;
}

// The first room for the screen (and the copy of the character ROM in banks 1 and 3, where the
// VIC-II sees none) that the sprites leave; the copy preferably where the ROM's image lies in
// banks 0 and 2, 4 KiB into the bank, so that the character set bits of $D018 stay.
BankRoom roomIn(std::uint32_t bank, const Span& sprites) {
    const std::uint32_t base = bank * bankSize;
    const bool copies = bank != 2;
    const std::uint32_t charactersSlots[] = {1, 2, 3, 0};
    for (const std::uint32_t slot : charactersSlots) {
        const Span characters = {base + slot * charactersSize, base + (slot + 1) * charactersSize};
        if (copies && characters.meets(sprites)) continue;
        for (std::uint32_t k = 0; k < screenSlotsOf(bank); ++k) {
            const Span screen = {base + k * screenSize, base + (k + 1) * screenSize};
            if (screen.meets(sprites) || (copies && screen.meets(characters))) continue;
            return {true, screen, copies, characters, slot};
        }
        if (!copies) break;
    }
    return {};
}

// One line of the listing put together in place: no allocation, so that the listing can be
// written after the run ran out of memory.
class LineText {
public:
    LineText& operator<<(std::string_view text) {
        const std::size_t count = std::min(text.size(), sizeof text_ - size_);
        std::memcpy(text_ + size_, text.data(), count);
        size_ += count;
        return *this;
    }
    LineText& operator<<(std::uint64_t value) {
        char digits[20] = {};
        const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
        return *this << std::string_view(digits, static_cast<std::size_t>(end - digits));
    }
    LineText& operator<<(std::int64_t value) {
        if (value < 0) *this << "-";
        return *this << (value < 0 ? 0 - static_cast<std::uint64_t>(value)
                                   : static_cast<std::uint64_t>(value));
    }
    LineText& operator<<(std::uint32_t value) { return *this << std::uint64_t{value}; }
    LineText& operator<<(int value) { return *this << static_cast<std::uint64_t>(value); }
    std::size_t size() const { return size_; }
    std::string_view view() const { return {text_, size_}; }

private:
    char text_[2 * longestBasicLine];
    std::size_t size_ = 0;
};

// The listing's lines, numbered as they are added and handed to `put` one at a time.
class Listing {
public:
    using Put = void (*)(void* context, std::string_view line);
    Listing(Put put, void* context) : put_(put), context_(context) {}

    void add(const LineText& text) {
        LineText line;
        line << number_ << " " << text.view();
        put_(context_, line.view());
        number_ += 10;
    }
    void add(std::string_view text) { add(LineText() << text); }
    // A DATA line of `bytes`, and more until all are in, each as long as the line allows.
    void addData(const std::uint8_t* bytes, std::size_t count) {
        std::size_t k = 0;
        while (k < count) {
            LineText line;
            line << number_ << " DATA " << std::uint32_t{bytes[k++]};
            while (k < count) {
                LineText next;
                next << "," << std::uint32_t{bytes[k]};
                if (line.size() + next.size() > longestBasicLine) break;
                line << next.view();
                ++k;
            }
            put_(context_, line.view());
            number_ += 10;
        }
    }

private:
    Put put_;
    void* context_;
    int number_ = 10;
};

// "ORn" (no spaces, as the listing packs its lines), or nothing for 0.
LineText& orPart(LineText& line, std::uint32_t value) {
    if (value != 0) line << "OR" << value;
    return line;
}

// Stops the CIA 1 timer's interrupt and switches the character ROM in instead of the I/O chips:
// reads from $D000 to $DFFF then give the ROM, and writes there go to the RAM below it.
constexpr std::string_view characterRomIn = "POKE 56334,PEEK(56334)AND254:POKE 1,PEEK(1)AND251";
constexpr std::string_view characterRomOut = "POKE 1,PEEK(1)OR4:POKE 56334,PEEK(56334)OR1";

// Copies the character ROM into the bank and moves the screen there, then switches the bank.
void addBankSwitch(Listing& listing, std::uint32_t bank, const BankRoom& room) {
    if (room.copiesCharacters) {
        listing.add(characterRomIn);
        listing.add(LineText() << "FOR I=0 TO " << charactersSize - 1);
        listing.add(LineText() << "POKE " << room.characters.start << "+I,PEEK(" << characterRom
                               << "+I)");
        listing.add("NEXT");
        listing.add(characterRomOut);
    }
    // CIA 2's bits 0 and 1 select the bank, inverted.
    const std::uint32_t bankBits = 3 - bank;
    LineText cia;
    cia << "POKE 56576,";
    if (bankBits == 0) {
        cia << "PEEK(56576)AND252";
    } else {
        orPart(cia << "(PEEK(56576)AND252)", bankBits);
    }
    listing.add(cia);
    // $D018: the screen's 1 KiB slot in bits 4 to 7, the character set's 2 KiB slot in bits 1 to
    // 3, whose bit 1 (upper or lower case) stays.
    const std::uint32_t screenBits = (room.screen.start % bankSize) / screenSize * 16;
    LineText vic;
    vic << "POKE 53272,";
    if (!room.copiesCharacters || room.charactersSlot == 1) {
        if (screenBits == 0) {
            vic << "PEEK(53272)AND15";
        } else {
            orPart(vic << "(PEEK(53272)AND15)", screenBits);
        }
    } else {
        orPart(vic << "(PEEK(53272)AND2)", screenBits + 4 * room.charactersSlot);
    }
    listing.add(vic);
    listing.add(LineText() << "POKE 648," << room.screen.start / 256 << ":PRINT CHR$(147)");
}

// Where the listing for `count` sprites at `address` puts what it pokes.
struct Placement {
    Span sprites;
    std::uint32_t bank = 0;
    BankRoom room;
    // The lowest address poked in BASIC's memory from $0801 on; basicMemoryEnd when none is.
    std::uint32_t lowest = basicMemoryEnd;
};

Placement placementOf(std::size_t count, std::uint32_t address) {
    Placement placement;
    const auto bytes = static_cast<std::uint32_t>(64 * count);
    placement.sprites = {address, address + bytes};
    placement.bank = address / bankSize;
    if (placement.bank != 0) placement.room = roomIn(placement.bank, placement.sprites);
    const BankRoom& room = placement.room;
    // Everything the listing pokes into BASIC's memory must lie above the program and its
    // variables.
    Span poked[3] = {placement.sprites};
    std::size_t pokedCount = 1;
    if (room.found) poked[pokedCount++] = room.screen;
    if (room.found && room.copiesCharacters) poked[pokedCount++] = room.characters;
    for (std::size_t k = 0; k < pokedCount; ++k) {
        const Span& span = poked[k];
        if (span.end > basicProgramStart && span.start < basicMemoryEnd) {
            placement.lowest = std::min(placement.lowest, span.start);
        }
    }
    return placement;
}

// The listing for `kept` (at least one sprite), line by line into `listing`.
void makeListing(Listing& listing, const KeptSprites& kept, const OutputFormat& format) {
    const std::uint32_t address = format.spriteAddress;
    const auto bytes = static_cast<std::uint32_t>(64 * kept.size());
    const Placement placement = placementOf(kept.size(), address);
    const Span& sprites = placement.sprites;
    const std::uint32_t bank = placement.bank;
    const BankRoom& room = placement.room;
    LineText header;
    header << "REM ";
    for (const char c : generatedHeaderText) {
        const char upper = upperCase(c);
        header << std::string_view(&upper, 1);
    }
    listing.add(header);
    listing.add(LineText() << "REM " << std::uint64_t{kept.size()}
                           << (kept.size() == 1 ? " SPRITE" : " SPRITES") << " AT " << address);
    const std::uint32_t lowest = placement.lowest;
    if (lowest < basicMemoryEnd) {
        listing.add(LineText() << "IF PEEK(45)+256*PEEK(46)>"
                               << static_cast<std::int64_t>(lowest) - variablesSize
                               << " THEN PRINT \"THIS PROGRAM REACHES " << lowest << "\":END");
    }
    const bool underIo = sprites.meets({ioStart, ioEnd});
    if (underIo) listing.add(characterRomIn);
    listing.add(LineText() << "FOR I=0 TO " << bytes - 1);
    listing.add(LineText() << "READ A:POKE " << address << "+I,A");
    listing.add("NEXT");
    if (underIo) listing.add(characterRomOut);
    const std::uint8_t own = kept.front().ownColour;
    listing.add(LineText() << "POKE 53285," << int{format.colours.shared.multicolour1}
                           << ":POKE 53286," << int{format.colours.shared.multicolour2}
                           << ":POKE 53287," << int{own});
    if (bank != 0 && !room.found) {
        listing.add(LineText() << "REM NO ROOM FOR A SCREEN IN BANK " << bank
                               << ": SPRITE 0 IS NOT SHOWN");
    } else {
        if (bank != 0) addBankSwitch(listing, bank, room);
        const std::uint32_t pointer =
            bank == 0 ? bankZeroPointer : room.screen.start + pointersOffset;
        listing.add(
            LineText() << "POKE " << pointer << "," << address % bankSize / 64 << ":POKE 53276,"
                       << (kept.front().multicolour ? "PEEK(53276)OR1" : "PEEK(53276)AND254"));
        listing.add(LineText() << "POKE 53248," << spriteX << ":POKE 53249," << spriteY
                               << ":POKE 53264,PEEK(53264)AND254");
        listing.add("POKE 53269,PEEK(53269)OR1");
    }
    listing.add("END");
    for (const KeptSprite& sprite : kept) {
        // The 64 bytes of the raw file's block.
        std::array<std::uint8_t, 64> block = sprite.bytes;
        block[63] = blockPadding;
        listing.addData(block.data(), block.size());
    }
}

}  // namespace

std::uint32_t basicLowestPoked(std::size_t sprites, std::uint32_t address) {
    return placementOf(sprites, address).lowest;
}

std::vector<std::string> basicListing(const KeptSprites& kept, const OutputFormat& format) {
    std::vector<std::string> lines;
    Listing listing(
        [](void* context, std::string_view line) {
            static_cast<std::vector<std::string>*>(context)->emplace_back(line);
        },
        &lines);
    makeListing(listing, kept, format);
    return lines;
}

BasicRoom basicRoom(const KeptSprites& kept, const OutputFormat& format) {
    const auto listingAt = [&](std::uint32_t address) {
        OutputFormat at = format;
        at.spriteAddress = address;
        return ListingForAddress{basicListing(kept, at), basicLowestPoked(kept.size(), address)};
    };
    const ListingForAddress written = listingAt(format.spriteAddress);
    BasicRoom room;
    room.size = basicListingSize(written.lines);
    room.reachesPoked = room.size.reaches(written.lowestPoked);
    if (!room.reachesPoked) return room;
    // Every listing holds the same DATA lines whatever the address (a line number takes two bytes
    // whatever its value) and the loader's I and A: when those alone pass BASIC's memory, no
    // address fits, and the search over some 700 listings is left out.
    // 300 sprites: 0.12 s to 0.00 s, `time build/release/mevrolxx -s s300.bmp -basic x.bas -q`.
    std::vector<std::string> data;
    for (const std::string& line : written.lines) {
        if (line.find(" DATA ") != std::string::npos) data.push_back(line);
    }
    if (basicListingSize(data).programBytes + variablesSize > basicBytesFree) return room;
    room.lowestFit = lowestFittingBasicAddress(static_cast<std::uint32_t>(kept.size()), listingAt);
    return room;
}

namespace {

// On every end: the sprites handed to the outputs before it, as a whole listing, each line
// written as it is made.
OutputFailure basicFinish(OutputFile& file, const OutputFormat& format, const RunOutcome& outcome) {
    if (outcome.kept == nullptr || outcome.kept->empty()) return writeResult(file);
    Listing listing(
        [](void* context, std::string_view line) {
            writeLine(*static_cast<OutputFile*>(context), line);
        },
        &file);
    makeListing(listing, *outcome.kept, format);
    return writeResult(file);
}

}  // namespace

const OutputWriter basicWriter = {nullptr, nullptr, basicFinish, Kept::sprites};

}  // namespace mevrolxx
