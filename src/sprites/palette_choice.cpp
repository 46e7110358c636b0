// The palette a sheet's colours fit best, and the colours another fitting palette numbers
// otherwise.
#include "sprites/palette_choice.h"

#include <array>

#include "text/letter_case.h"

namespace mevrolxx {

namespace {

// How well a palette fits the colours: how many lie within the limit of their nearest entry,
// and the sum of all their distances to it.
struct Fit {
    std::size_t held = 0;
    std::uint64_t distance = 0;
};

Fit fitOf(const C64Palette& palette, std::span<const Rgb> colours) {
    Fit fit;
    for (const Rgb colour : colours) {
        const int squared = nearestEntry(palette, colour).squaredDistance;
        if (withinC64Limit(squared)) ++fit.held;
        fit.distance += distanceInSixteenths(squared);
    }
    return fit;
}

bool fitsBetter(const Fit& a, const Fit& b) {
    return a.held != b.held ? a.held > b.held : a.distance < b.distance;
}

bool holdsEvery(const C64Palette& palette, std::span<const Rgb> colours) {
    return fitOf(palette, colours).held == colours.size();
}

}  // namespace

std::size_t chooseSheetPalette(std::span<const Rgb> colours) {
    std::size_t best = 0;
    Fit bestFit = fitOf(publishedPalettes[0].palette, colours);
    for (std::size_t p = 1; p < publishedPalettes.size(); ++p) {
        const Fit fit = fitOf(publishedPalettes[p].palette, colours);
        // Strictly better only: on a tie the earlier palette stays.
        if (fitsBetter(fit, bestFit)) {
            best = p;
            bestFit = fit;
        }
    }
    return best;
}

std::optional<PaletteAmbiguity> findPaletteAmbiguity(std::span<const Rgb> colours,
                                                     std::size_t chosen) {
    std::array<bool, publishedPaletteCount> holding{};
    for (std::size_t p = 0; p < publishedPalettes.size(); ++p) {
        holding[p] = p != chosen && holdsEvery(publishedPalettes[p].palette, colours);
    }
    for (const Rgb colour : colours) {
        const std::uint8_t number = nearestEntry(publishedPalettes[chosen].palette, colour).number;
        for (std::size_t p = 0; p < publishedPalettes.size(); ++p) {
            if (!holding[p]) continue;
            const std::uint8_t other = nearestEntry(publishedPalettes[p].palette, colour).number;
            if (other != number) return PaletteAmbiguity{colour, number, p, other};
        }
    }
    return std::nullopt;
}

const PublishedPalette* findPublishedPalette(std::string_view name) {
    for (const PublishedPalette& entry : publishedPalettes) {
        if (sameWithoutCase(name, entry.palette.name)) return &entry;
    }
    return nullptr;
}

}  // namespace mevrolxx
