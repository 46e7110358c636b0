// Which palette of the table a sheet in colours is drawn in, and whether another one would
// number its colours otherwise.
//
// Design: both look only at the colours inside the frames (colours elsewhere on the sheet count
// for nothing), given once each in the order met row by row from the picture's top: opaque
// colours, the frame colour not among them. Neither prints; the run warns of an ambiguity.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "c64/c64_palettes.h"
#include "c64/palette_table.h"

namespace mevrolxx {

// The palette of publishedPalettes (its place there) that holds the most of `colours` within
// the limit; among those, the one with the least total distance (in sixteenths, over all of
// `colours`, each to its nearest entry); then the first in the table. Pepto's, the first, when
// there are no colours. Never fails.
std::size_t chooseSheetPalette(std::span<const Rgb> colours);

// A colour that two palettes holding every colour within the limit give different numbers.
struct PaletteAmbiguity {
    Rgb colour{};
    std::uint8_t chosenNumber = 0;  // its number in the chosen palette
    std::size_t other = 0;          // the other palette's place in publishedPalettes
    std::uint8_t otherNumber = 0;   // its number there
};

// Whether a palette of the table other than the `chosen` one (its place there) also holds every
// one of `colours` within the limit and numbers one of them otherwise: the first such colour of
// `colours`, and the first such palette in the table's order for it. Nothing when there is
// none. Never fails.
std::optional<PaletteAmbiguity> findPaletteAmbiguity(std::span<const Rgb> colours,
                                                     std::size_t chosen);

// The palette of the table whose name is `name`, letters compared without case; nullptr when
// none is.
const PublishedPalette* findPublishedPalette(std::string_view name);

}  // namespace mevrolxx
