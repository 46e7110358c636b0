// The size of the BASIC listing on the C64: the editor's tokens for single lines, byte for byte;
// the size of whole listings of today's writer against a plain tokeniser written here; the
// lowest sprite address that leaves the listing room.
#include "output/basic_size.h"

#include <regex>
#include <set>
#include <sstream>

#include <gtest/gtest.h>

#include "c64/memory_map.h"
#include "output/basic_writer.h"
#include "support/golden.h"

namespace mevrolxx::testing {
namespace {

// The bytes as the C64 stores them for single lines: keywords, operators and "?" as tokens,
// spaces and digits as they are, nothing tokenised in strings, after REM and in DATA up to ":".
TEST(BasicSize, TokenisedText) {
    struct Row {
        const char* text;
        std::vector<std::uint8_t> bytes;
    };
    const Row rows[] = {
        {"PRINT \"HELLO\"", {0x99, ' ', '"', 'H', 'E', 'L', 'L', 'O', '"'}},
        {"?\"PRINT\"", {0x99, '"', 'P', 'R', 'I', 'N', 'T', '"'}},
        {"FOR I=0 TO 63", {0x81, ' ', 'I', 0xB2, '0', ' ', 0xA4, ' ', '6', '3'}},
        {"READ A:POKE 8192+I,A",
         {0x87, ' ', 'A', ':', 0x97, ' ', '8', '1', '9', '2', 0xAA, 'I', ',', 'A'}},
        {"IF PEEK(45)>1 THEN END",
         {0x8B, ' ', 0xC2, '(', '4', '5', ')', 0xB1, '1', ' ', 0xA7, ' ', 0x80}},
        {"PRINT CHR$(147)", {0x99, ' ', 0xC7, '(', '1', '4', '7', ')'}},
        {"POKE 1,PEEK(1)AND251", {0x97, ' ', '1', ',', 0xC2, '(', '1', ')', 0xAF, '2', '5', '1'}},
        {"X=(Y)OR4", {'X', 0xB2, '(', 'Y', ')', 0xB0, '4'}},
        {"REM PRINT \"X", {0x8F, ' ', 'P', 'R', 'I', 'N', 'T', ' ', '"', 'X'}},
        {"DATA 1,TO,2:PRINT", {0x83, ' ', '1', ',', 'T', 'O', ',', '2', ':', 0x99}},
        {"DATA \"A:B\",PRINT", {0x83, ' ', '"', 'A', ':', 'B', '"', ',', 'P', 'R', 'I', 'N', 'T'}},
        {"PRINT#1:INPUT#1,A$:INPUT B",
         {0x98, '1', ':', 0x84, '1', ',', 'A', '$', ':', 0x85, ' ', 'B'}},
        {"GOTO 10:GO TO 20:GOSUB 30",
         {0x89, ' ', '1', '0', ':', 0xCB, ' ', 0xA4, ' ', '2', '0', ':', 0x8D, ' ', '3', '0'}},
        {"PRINT\"OPEN", {0x99, '"', 'O', 'P', 'E', 'N'}},
        // The editor matches keywords inside names too: "FORMAT" is FOR, M, AT.
        {"FORMAT", {0x81, 'M', 'A', 'T'}},
        {"A=B-C*D/E^F<G", {'A', 0xB2, 'B', 0xAB, 'C', 0xAC, 'D', 0xAD, 'E', 0xAE, 'F', 0xB3, 'G'}},
        {"PRINT SPC(3)TAB(4);", {0x99, ' ', 0xA6, '3', ')', 0xA3, '4', ')', ';'}},
        {"", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(tokenisedBasicText(row.text), row.bytes);
    }
}

// A small program, counted by hand: `10 PRINT "HELLO"` takes $0801-$080E (link, number, PRINT,
// space, 7 bytes of string, 0), then 2 closing bytes; the variables after it.
TEST(BasicSize, SmallListings) {
    struct Row {
        const char* name;
        std::vector<std::string> lines;
        std::uint32_t programBytes;
        std::uint32_t variables;
    };
    const Row rows[] = {
        {"no lines", {}, 2, 0},
        {"hello", {"10 PRINT \"HELLO\""}, 16, 0},
        {"spaces after the number dropped", {"10    PRINT \"HELLO\""}, 16, 0},
        {"one variable twice", {"10 A=1", "20 PRINT A"}, 2 + 8 + 8, 1},
        {"first two characters name it", {"10 AB=1:ABC=2:AB1=3"}, 2 + 5 + 16, 1},
        {"string, integer and real are three", {"10 A=1:A$=\"X\":A%=2"}, 2 + 5 + 15, 3},
        {"arrays are none", {"10 DIM A(5):A(1)=2:B=A(2)"}, 2 + 5 + 20, 1},
        {"in strings, after REM and in DATA none",
         {"10 PRINT \"AB\":REM CD", "20 DATA EF"},
         2 + 5 + 11 + 5 + 4,
         0},
        {"after DATA's colon again", {"10 DATA 1:READ X"}, 2 + 5 + 7, 1},
        {"a function is one, its argument one",
         {"10 DEF FN F(X)=X*2:PRINT FN F(3)"},
         2 + 5 + 21,
         2},
        {"exponents are no variables", {"10 A=1E5:B=2E-3"}, 2 + 5 + 12, 2},
        {"system variables take none", {"10 PRINT TI,TI$,ST"}, 2 + 5 + 11, 0},
        {"spaces inside a name", {"10 A B=1:PRINT AB"}, 2 + 5 + 10, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const BasicSize size = basicListingSize(row.lines);
        EXPECT_EQ(size.programBytes, row.programBytes);
        EXPECT_EQ(size.variables, row.variables);
        EXPECT_EQ(size.lastByte(), 0x0801 + row.programBytes + 7 * row.variables - 1);
    }
}

// A plain tokeniser of whole listings, written apart from the unit's: the keywords in the ROM's
// order as one text, and the variables found with a regular expression on each line with its
// keywords, strings, REM and DATA blanked.
constexpr const char* romKeywords =
    "END FOR NEXT DATA INPUT# INPUT DIM READ LET GOTO RUN IF RESTORE GOSUB RETURN REM STOP ON "
    "WAIT LOAD SAVE VERIFY DEF POKE PRINT# PRINT CONT LIST CLR CMD SYS OPEN CLOSE GET NEW TAB( TO "
    "FN SPC( THEN NOT STEP + - * / ^ AND OR > = < SGN INT ABS USR FRE POS SQR RND LOG EXP COS SIN "
    "TAN ATN PEEK LEN STR$ VAL ASC CHR$ LEFT$ RIGHT$ MID$ GO";

struct PlainCount {
    std::uint32_t bytes = 0;
    std::uint32_t variables = 0;
};

PlainCount plainCount(const std::vector<std::string>& lines) {
    std::vector<std::string> words;
    std::istringstream list(romKeywords);
    for (std::string word; list >> word;) words.push_back(word);
    const std::regex variable("[A-Z][A-Z0-9]*[$%]?(?![A-Z0-9$%(])");
    std::set<std::string> names;
    std::uint32_t bytes = 2;
    for (const std::string& line : lines) {
        std::size_t i = line.find_first_not_of("0123456789");
        i = line.find_first_not_of(' ', i);
        std::string rest = i == std::string::npos ? "" : line.substr(i);
        std::string blanked;  // the line with every token, string, REM and DATA text a '#'
        std::uint32_t stored = 0;
        bool inString = false;
        bool inData = false;
        for (std::size_t k = 0; k < rest.size();) {
            const char c = rest[k];
            if (inString || inData || c == '"' || c == ' ' || (c >= '0' && c <= ';')) {
                if (c == '"') inString = !inString;
                if (c == ':' && !inString) inData = false;
                blanked += inString || inData || c == '"' ? '#' : c;
                ++stored;
                ++k;
                continue;
            }
            std::string matched;
            for (const std::string& word : words) {
                if (rest.compare(k, word.size(), word) == 0) {
                    matched = word;
                    break;
                }
            }
            if (matched.empty()) {
                blanked += c;
                ++stored;
                ++k;
                continue;
            }
            ++stored;
            blanked += '#';
            k += matched.size();
            if (matched == "DATA") inData = true;
            if (matched == "REM") {
                stored += static_cast<std::uint32_t>(rest.size() - k);
                break;
            }
        }
        bytes += 4 + stored + 1;
        for (std::sregex_iterator it(blanked.begin(), blanked.end(), variable), end; it != end;
             ++it) {
            const std::string name = it->str();
            const std::string suffix =
                name.back() == '$' || name.back() == '%' ? name.substr(name.size() - 1) : "";
            names.insert(name.substr(0, std::min<std::size_t>(2, name.size() - suffix.size())) +
                         suffix);
        }
    }
    return {bytes, static_cast<std::uint32_t>(names.size())};
}

KeptSprites sprites(std::size_t count) {
    KeptSprites kept;
    for (std::size_t n = 0; n < count; ++n) {
        KeptSprite sprite;
        for (std::size_t k = 0; k < 63; ++k) {
            sprite.bytes[k] = static_cast<std::uint8_t>(n * 31 + k * 7);
        }
        sprite.multicolour = n % 2 == 1;
        sprite.ownColour = static_cast<std::uint8_t>(n % 16);
        kept.push_back(sprite);
    }
    return kept;
}

// The writer's listing for an address, and the lowest address it pokes in BASIC's memory: the
// writer guards it with its first check line, "IF PEEK(45)+256*PEEK(46)>N", N being that address
// less its two variables' 14 bytes.
ListingForAddress writersListing(const KeptSprites& kept, std::uint32_t address) {
    OutputFormat format;
    format.spriteAddress = address;
    ListingForAddress listing{basicListing(kept, format), basicMemoryEnd};
    const std::string guard = "IF PEEK(45)+256*PEEK(46)>";
    for (const std::string& line : listing.lines) {
        const std::size_t at = line.find(guard);
        if (at != std::string::npos) {
            listing.lowestPoked =
                static_cast<std::uint32_t>(std::stoul(line.substr(at + guard.size())) + 14);
            break;
        }
    }
    return listing;
}

TEST(BasicSize, WritersListingsAgainstThePlainCount) {
    struct Row {
        std::size_t sprites;
        std::uint32_t address;
    };
    const Row rows[] = {{1, 0x2000},  {40, 0x2000}, {300, 0x2000}, {1, 832}, {3, 0x6000},
                        {40, 0x8000}, {5, 0xC000},  {2, 0xD000},   {300, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.sprites) + " at " + std::to_string(row.address));
        const std::vector<std::string> lines =
            writersListing(sprites(row.sprites), row.address).lines;
        const BasicSize size = basicListingSize(lines);
        const PlainCount plain = plainCount(lines);
        EXPECT_EQ(size.programBytes, plain.bytes);
        EXPECT_EQ(size.variables, plain.variables);
        EXPECT_EQ(size.variables, 2u);  // I and A
    }
    for (const char* golden : {"demo.bas", "mixed.bas", "colours.bas"}) {
        SCOPED_TRACE(golden);
        std::vector<std::string> lines;
        std::istringstream text(readGolden(golden));
        for (std::string line; std::getline(text, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            lines.push_back(line);
        }
        ASSERT_GT(lines.size(), 5u);
        EXPECT_EQ(basicListingSize(lines).programBytes, plainCount(lines).bytes);
    }
}

// A listing of one REM line that takes exactly `bytes` bytes on the C64 (at least 8), whatever
// the address.
ListingForAddress listingOfBytes(std::uint32_t bytes, std::uint32_t lowestPoked) {
    return {{"10 REM" + std::string(bytes - 8, 'X')}, lowestPoked};
}

TEST(BasicSize, LowestFittingAddressAroundTheAreas) {
    struct Row {
        const char* name;
        std::uint32_t programBytes;
        std::uint32_t sprites;
        std::optional<std::uint32_t> address;
    };
    const Row rows[] = {
        {"the smallest, past $0801", 8, 1, 0x0840},
        {"ending on $083F", 0x083F - 0x0801 + 1, 1, 0x0840},
        {"ending on $0840", 0x0840 - 0x0801 + 1, 1, 0x0880},
        {"one sprite right below $1000", 0x0FA0 - 0x0801, 1, 0x0FC0},
        {"two sprites would meet $1000", 0x0FA0 - 0x0801, 2, 0x2000},
        {"into $1000 itself", 0x1800 - 0x0801, 1, 0x2000},
        {"below $9000 exactly", 0x8F00 - 0x0801, 4, 0x8F00},
        {"one sprite too many for $9000: above BASIC", 0x8F00 - 0x0801, 5, 0xA000},
        {"all of BASIC's memory", basicBytesFree, 1, 0xA000},
        {"a byte more than BASIC's memory", basicBytesFree + 1, 1, std::nullopt},
        {"1024 sprites fit only at 0", 8, 1024, std::nullopt},
        {"the sprites up to $FFFF", 0x9FF0 - 0x0801, 384, 0xA000},
        {"one sprite more than fits above BASIC", 0x9FF0 - 0x0801, 385, std::nullopt},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const auto maker = [&](std::uint32_t address) {
            return listingOfBytes(row.programBytes, std::min(address, basicMemoryEnd));
        };
        EXPECT_EQ(lowestFittingBasicAddress(row.sprites, maker), row.address);
    }
}

// A listing that also pokes below its sprites (a screen in their bank) has to end below that.
TEST(BasicSize, LowestFittingAddressBelowWhatIsPoked) {
    const auto maker = [](std::uint32_t address) {
        return listingOfBytes(0x4100 - 0x0801, address >= 0x4000 ? 0x4000 : address);
    };
    EXPECT_EQ(lowestFittingBasicAddress(1, maker), std::nullopt);
    const auto reaches = listingOfBytes(0x4000 - 0x0801 + 1, 0x4000);
    EXPECT_TRUE(basicListingReachesPoked(reaches));
    EXPECT_FALSE(basicListingReachesPoked(listingOfBytes(0x4000 - 0x0801, 0x4000)));
}

// The writer's listings: the address found fits by the plain count, and for 1 and 40 sprites no
// multiple of 64 below it does. 120 sprites leave no room below $9000 and fit from $A000 on, with
// the program below the screen at $8000. 300 sprites take more than BASIC's memory wherever they
// are (the search over every address for them, some 700 listings, is left to the table above).
TEST(BasicSize, LowestFittingAddressOfTheWritersListings) {
    struct Row {
        std::uint32_t sprites;
        std::uint32_t address;
    };
    const Row rows[] = {{1, 0x0A80}, {40, 0x30C0}, {120, 0xA000}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.sprites) + " sprites");
        const KeptSprites kept = sprites(row.sprites);
        const auto maker = [&](std::uint32_t address) { return writersListing(kept, address); };
        const auto fits = [&](std::uint32_t address) {
            if (!areasMetBy(address, address + 64 * row.sprites - 1).empty()) return false;
            const ListingForAddress listing = maker(address);
            const PlainCount plain = plainCount(listing.lines);
            const std::uint32_t last = 0x0801 + plain.bytes + 7 * plain.variables - 1;
            return last < address && last < listing.lowestPoked;
        };
        ASSERT_EQ(lowestFittingBasicAddress(row.sprites, maker), row.address);
        EXPECT_TRUE(fits(row.address));
        EXPECT_FALSE(fits(row.address - 64));
        if (row.sprites > 40) continue;
        for (std::uint32_t address = 0x0840; address < row.address; address += 64) {
            ASSERT_FALSE(fits(address)) << address;
        }
    }
    for (const std::uint32_t address : {0x0840u, 0x2000u, 0x8000u, 0xA000u}) {
        SCOPED_TRACE("300 sprites at " + std::to_string(address));
        const ListingForAddress listing = writersListing(sprites(300), address);
        EXPECT_GT(plainCount(listing.lines).bytes, basicBytesFree);
        EXPECT_TRUE(basicListingReachesPoked(listing));
    }
}

}  // namespace
}  // namespace mevrolxx::testing
