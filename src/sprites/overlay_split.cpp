// Overlay pairs: one drawn sprite split into a multicolour sprite and a hires sprite over it.
#include "sprites/overlay_split.h"

#include <algorithm>
#include <bit>
#include <vector>

namespace mevrolxx {

namespace {

// The sprite with transparency as the background: the colours the packing sees.
SpriteColourNumbers shownNumbers(const SpriteColourNumbers& numbers, std::uint8_t background) {
    SpriteColourNumbers shown = numbers;
    for (std::uint8_t& number : shown) {
        if (number == transparentColour) number = background;
    }
    return shown;
}

// The sprite without colour `h`: each pixel pair holding one h pixel takes the other pixel's
// colour, a pair of two the background.
SpriteColourNumbers without(const SpriteColourNumbers& shown, std::uint8_t h,
                            std::uint8_t background) {
    SpriteColourNumbers rest = shown;
    for (std::size_t at = 0; at < rest.size(); at += 2) {
        const bool left = rest[at] == h;
        const bool right = rest[at + 1] == h;
        if (left && right) {
            rest[at] = rest[at + 1] = background;
        } else if (left) {
            rest[at] = rest[at + 1];
        } else if (right) {
            rest[at + 1] = rest[at];
        }
    }
    return rest;
}

// The multicolour rule of the single-sprite checks (sprite_colours.cpp, checkSprite), on colour
// numbers: every pixel pair of one colour, and besides the background and the two multicolours
// at most one colour, which becomes `own` (the background when there is none).
bool isValidMulticolour(const SpriteColourNumbers& rest, const SharedColours& shared,
                        std::uint8_t& own) {
    ColourSet used = 0;
    for (std::size_t at = 0; at < rest.size(); at += 2) {
        if (rest[at] != rest[at + 1]) return false;
        used |= setOf(rest[at]);
    }
    const ColourSet owns = ownColoursOf(used, shared);
    if (std::popcount(owns) > 1) return false;
    own = ownColourOf(owns, shared.background);
    return true;
}

OverlayPair pairOf(const SpriteColourNumbers& shown, const SpriteColourNumbers& rest,
                   std::uint8_t h, std::uint8_t own, const SharedColours& shared) {
    OverlayPair pair;
    pair.hiresColour = h;
    pair.multicolourOwn = own;
    const std::array<std::uint8_t, 18> penOf = multicolourPensOf(shared, own);
    for (std::size_t i = 0; i < rest.size(); ++i) {
        pair.multicolourPens[i] = penOf[rest[i]];
        pair.hiresPens[i] = shown[i] == h ? 1 : 0;
    }
    return pair;
}

}  // namespace

std::optional<OverlayPair> splitOverlay(const SpriteColourNumbers& numbers,
                                        const SharedColours& shared) {
    const SpriteColourNumbers shown = shownNumbers(numbers, shared.background);
    std::array<int, 16> counts{};
    for (const std::uint8_t number : shown) {
        if (number >= 16) return std::nullopt;
        ++counts[number];
    }
    std::vector<std::uint8_t> order;
    for (std::uint8_t number = 0; number < 16; ++number) {
        if (number != shared.background && counts[number] > 0) order.push_back(number);
    }
    // Fewest pixels first, the lower number first on a tie.
    std::sort(order.begin(), order.end(), [&](std::uint8_t a, std::uint8_t b) {
        return counts[a] != counts[b] ? counts[a] < counts[b] : a < b;
    });
    for (const std::uint8_t h : order) {
        const SpriteColourNumbers rest = without(shown, h, shared.background);
        std::uint8_t own = shared.background;
        if (isValidMulticolour(rest, shared, own)) return pairOf(shown, rest, h, own, shared);
    }
    return std::nullopt;
}

}  // namespace mevrolxx
