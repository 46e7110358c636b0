// Packs one framed sprite into its 63 VIC-II bytes and row pictures, with its console lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace mevrolxx {

struct RunState;

constexpr int spriteWidth = 24;
constexpr int spriteHeight = 21;
constexpr int spriteDataBytes = 63;

// One packed sprite: bytes[3r + b] is byte b of row r (columns 8b to 8b + 7), bytes[63] is
// never written; rowPictures[r] is row r drawn as one character per pixel ("." "1" "2" "3" "?").
struct SpriteRecord {
    std::array<std::uint8_t, 64> bytes{};
    std::array<std::array<char, spriteWidth>, spriteHeight> rowPictures{};
};

// The picture of row r as text.
inline std::string_view rowPicture(const SpriteRecord& record, int r) {
    return std::string_view(record.rowPictures[static_cast<std::size_t>(r)].data(), spriteWidth);
}

// Eight pixels as one hires byte: every non-zero colour index sets its bit, leftmost bit 7.
std::uint8_t packHires(const std::uint8_t* pixels);

// Eight pixels as one multicolour byte: the even columns alone give the four bit pairs
// (index 1 -> 01, 2 -> 10, 3 -> 11, anything else -> 00), leftmost pair in bits 7 and 6.
std::uint8_t packMulticolour(const std::uint8_t* pixels);

// One sprite row in both packings, with what its colours tell.
struct RowCode {
    std::array<char, spriteWidth> picture{};
    std::array<std::uint8_t, 3> hires{};
    std::array<std::uint8_t, 3> multicolour{};
    bool twoOrThree = false;  // a pixel has colour index 2 or 3
    bool illegal = false;     // a pixel has a colour index above 3
};

// Works out the 24 pixels from `pixels` on as one row.
RowCode encodeRow(const std::uint8_t* pixels);

// Encodes sprite n whose 24 × 21 area starts at column x, row y into run.record, printing its
// progress line (and its row lines under "-v"). Sets run.multicolourMode once a sprite uses
// index 2 or 3. A colour index above 3 in the area reports and ends the run after its row.
void encodeSprite(RunState& run, std::ptrdiff_t n, std::ptrdiff_t x, std::ptrdiff_t y);

}  // namespace mevrolxx
