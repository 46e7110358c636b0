// A sheet read as colours: the palette, the shared colours, each sprite's packing and its checks.
#include "sprites/sprite_colours.h"

#include <bit>

#include "sprites/overlay_split.h"

namespace mevrolxx {

namespace {

using ColourSet = std::uint16_t;  // bit n: C64 colour n

constexpr ColourSet setOf(std::uint8_t number) {
    return static_cast<ColourSet>(1u << number);
}

// A sprite's inside as C64 colour numbers (numberOf), row by row.
using SpriteNumbers = std::array<std::uint8_t, spriteWidth * spriteHeight>;

std::int64_t insideStart(const PixelBuffer& pixels, SpriteOrigin origin) {
    return static_cast<std::int64_t>(origin.y) * pixels.width + static_cast<std::int64_t>(origin.x);
}

void readNumbers(const PixelBuffer& pixels, SpriteOrigin origin, const ColourDecision& decision,
                 SpriteNumbers& numbers) {
    const std::int64_t start = insideStart(pixels, origin);
    for (int r = 0; r < spriteHeight; ++r) {
        std::uint8_t* row = numbers.data() + r * spriteWidth;
        copyPixels(pixels, start + static_cast<std::int64_t>(r) * pixels.width, spriteWidth, row);
        for (int c = 0; c < spriteWidth; ++c) row[c] = decision.numberOf[row[c]];
    }
}

// What the first look at a sprite tells: the C64 colours it uses and, on its edges, how often
// each colour and transparency stand there.
struct SpriteSurvey {
    ColourSet used = 0;
};

SpriteSurvey survey(const SpriteNumbers& numbers, std::array<std::int64_t, 18>& edgeCounts) {
    SpriteSurvey result;
    for (const std::uint8_t number : numbers) {
        if (number < 16) result.used |= setOf(number);
    }
    // The edges: the first and last rows whole, and the first and last columns between them.
    const auto count = [&](int r, int c) {
        ++edgeCounts[numbers[static_cast<std::size_t>(r * spriteWidth + c)]];
    };
    for (int c = 0; c < spriteWidth; ++c) {
        count(0, c);
        count(spriteHeight - 1, c);
    }
    for (int r = 1; r < spriteHeight - 1; ++r) {
        count(r, 0);
        count(r, spriteWidth - 1);
    }
    return result;
}

// The most common of the colours not in `excluded`, the lower number on a tie.
std::uint8_t mostCommon(const std::array<std::int64_t, 18>& counts, ColourSet excluded) {
    std::uint8_t best = 0;
    std::int64_t bestCount = -1;
    for (std::uint8_t number = 0; number < 16; ++number) {
        if ((excluded & setOf(number)) != 0) continue;
        if (counts[number] > bestCount) {
            best = number;
            bestCount = counts[number];
        }
    }
    return best;
}

// The background from the insides' edges. Where transparent pixels stand there more often than
// any colour, the sheet is drawn on transparency: the background is then a colour no sprite
// uses, so that every visible pixel keeps its colour (the lowest such; 0 when all are used).
std::uint8_t edgeBackground(const std::array<std::int64_t, 18>& edgeCounts, ColourSet used) {
    const std::uint8_t common = mostCommon(edgeCounts, 0);
    if (edgeCounts[transparentColour] <= edgeCounts[common]) return common;
    for (std::uint8_t number = 0; number < 16; ++number) {
        if ((used & setOf(number)) == 0) return number;
    }
    return 0;
}

// A pixel's colour as the packing sees it: transparency is the background.
std::uint8_t shown(std::uint8_t number, std::uint8_t background) {
    return number == transparentColour ? background : number;
}

// The left pixel (row × 24 + column) of the first pixel pair of two colours, or -1.
int firstUnpaired(const SpriteNumbers& numbers, std::uint8_t background) {
    for (int at = 0; at < spriteWidth * spriteHeight; at += 2) {
        const auto left = static_cast<std::size_t>(at);
        if (shown(numbers[left], background) != shown(numbers[left + 1], background)) return at;
    }
    return -1;
}

void placeFault(ColourFault& fault, const PixelBuffer& pixels, SpriteOrigin origin, int r, int c) {
    const std::int64_t position =
        insideStart(pixels, origin) + static_cast<std::int64_t>(r) * pixels.width + c;
    fault.x = position % pixels.width;
    fault.y = position / pixels.width;
}

// The checks of one sprite, and its colouring when they pass.
ColourFault checkSprite(const PixelBuffer& pixels, const PictureColours& colours,
                        SpriteOrigin origin, std::ptrdiff_t n, ColourSet used,
                        const ColourDecision& decision, SpriteColouring& colouring) {
    SpriteNumbers numbers;
    readNumbers(pixels, origin, decision, numbers);
    ColourFault fault;
    fault.sprite = n;
    for (int i = 0; i < spriteWidth * spriteHeight; ++i) {
        if (numbers[static_cast<std::size_t>(i)] != foreignColour) continue;
        fault.kind = ColourFault::Kind::notAC64Colour;
        placeFault(fault, pixels, origin, i / spriteWidth, i % spriteWidth);
        std::uint8_t slot = 0;
        copyPixels(pixels,
                   insideStart(pixels, origin) + (i / spriteWidth) * std::int64_t{pixels.width} +
                       i % spriteWidth,
                   1, &slot);
        fault.colour = colours.slots[slot];
        return fault;
    }
    const ColourSet others = used & static_cast<ColourSet>(~setOf(decision.background));
    colouring.multicolour = std::popcount(others) >= 2;
    if (!colouring.multicolour) {
        colouring.own =
            others != 0 ? static_cast<std::uint8_t>(std::countr_zero(others)) : decision.background;
        return fault;
    }
    const ColourSet own =
        others &
        static_cast<ColourSet>(~(setOf(decision.multicolour1) | setOf(decision.multicolour2)));
    if (std::popcount(own) > 1) {
        fault.kind = ColourFault::Kind::tooManyColours;
        return fault;
    }
    colouring.own =
        own != 0 ? static_cast<std::uint8_t>(std::countr_zero(own)) : decision.background;
    const int unpaired = firstUnpaired(numbers, decision.background);
    if (unpaired >= 0) {
        fault.kind = ColourFault::Kind::unpaired;
        placeFault(fault, pixels, origin, unpaired / spriteWidth, unpaired % spriteWidth);
    }
    return fault;
}

// Multicolour 1 and 2 as given, else the most voted colours besides the background (and the
// other one), multicolour 1 first.
void chooseMulticolours(const std::array<std::int64_t, 18>& votes, const GivenColours& given,
                        ColourDecision& decision) {
    const ColourSet background = setOf(decision.background);
    if (given.multicolour1) {
        decision.multicolour1 = *given.multicolour1;
        decision.multicolour2 = given.multicolour2
                                    ? *given.multicolour2
                                    : mostCommon(votes, background | setOf(decision.multicolour1));
    } else if (given.multicolour2) {
        decision.multicolour2 = *given.multicolour2;
        decision.multicolour1 = mostCommon(votes, background | setOf(decision.multicolour2));
    } else {
        decision.multicolour1 = mostCommon(votes, background);
        decision.multicolour2 = mostCommon(votes, background | setOf(decision.multicolour1));
    }
}

// Each slot's C64 colour in the chosen palette: its nearest entry within the limit, else none;
// transparency as it is.
void numberSlots(const PictureColours& colours, ColourDecision& decision) {
    for (std::size_t slot = 0; slot < 256; ++slot) {
        const SlotColour& colour = colours.slots[slot];
        const NearestEntry nearest =
            nearestEntry(*decision.palette, {colour.red, colour.green, colour.blue});
        const bool none = slot == frameSlot || colour.alpha == SlotColour::Alpha::partial ||
                          !withinC64Limit(nearest.squaredDistance);
        decision.numberOf[slot] = colour.alpha == SlotColour::Alpha::transparent ? transparentColour
                                  : none                                         ? foreignColour
                                                                                 : nearest.number;
    }
}

// The frame at `origin` (origin k) as an overlay pair, when it splits: the multicolour sprite,
// then the hires sprite over it.
bool addOverlayPair(const PixelBuffer& pixels, SpriteOrigin origin, std::size_t k,
                    ColourDecision& decision) {
    SpriteNumbers numbers;
    readNumbers(pixels, origin, decision, numbers);
    const std::optional<OverlayPair> pair =
        splitOverlay(numbers, {decision.background, decision.multicolour1, decision.multicolour2});
    if (!pair) return false;
    const std::size_t pens = decision.overlayPens.size();
    decision.overlayPens.push_back(pair->multicolourPens);
    decision.overlayPens.push_back(pair->hiresPens);
    decision.sprites.push_back({true, pair->multicolourOwn, k, OverlayRole::under, pens});
    decision.sprites.push_back({false, pair->hiresColour, k, OverlayRole::over, pens + 1});
    return true;
}

}  // namespace

const C64Palette& choosePalette(const PictureColours& colours) {
    std::array<std::uint64_t, c64Palettes.size()> totals{};
    colours.seen.forEach([&](std::uint32_t rgb) {
        const Rgb colour = {static_cast<std::uint8_t>(rgb >> 16),
                            static_cast<std::uint8_t>(rgb >> 8), static_cast<std::uint8_t>(rgb)};
        for (std::size_t p = 0; p < c64Palettes.size(); ++p) {
            totals[p] += distanceInSixteenths(nearestEntry(c64Palettes[p], colour).squaredDistance);
        }
    });
    std::size_t best = 0;
    for (std::size_t p = 1; p < c64Palettes.size(); ++p) {
        if (totals[p] < totals[best]) best = p;
    }
    return c64Palettes[best];
}

ColourFault decideColours(const PixelBuffer& pixels, const PictureColours& colours,
                          const std::vector<SpriteOrigin>& origins, const GivenColours& given,
                          ColourDecision& decision, const OverlayFrames& overlays) {
    decision.palette = &choosePalette(colours);
    numberSlots(colours, decision);
    // First look: the colours of every sprite and of the insides' edges.
    std::array<std::int64_t, 18> edgeCounts{};
    std::vector<ColourSet> used(origins.size());
    ColourSet everyUsed = 0;
    SpriteNumbers numbers;
    for (std::size_t n = 0; n < origins.size(); ++n) {
        readNumbers(pixels, origins[n], decision, numbers);
        used[n] = survey(numbers, edgeCounts).used;
        everyUsed |= used[n];
    }
    decision.background =
        given.background ? *given.background : edgeBackground(edgeCounts, everyUsed);
    // The shared multicolours: the colours the most multicolour sprites use.
    std::array<std::int64_t, 18> votes{};
    const ColourSet background = setOf(decision.background);
    for (const ColourSet set : used) {
        const auto others = static_cast<ColourSet>(set & ~background);
        if (std::popcount(others) < 2) continue;
        for (std::uint8_t number = 0; number < 16; ++number) {
            if ((others & setOf(number)) != 0) ++votes[number];
        }
    }
    chooseMulticolours(votes, given, decision);
    decision.sprites.clear();
    decision.sprites.reserve(origins.size());
    decision.overlayPens.clear();
    for (std::size_t k = 0; k < origins.size(); ++k) {
        const auto n = static_cast<std::ptrdiff_t>(decision.sprites.size());
        SpriteColouring colouring;
        colouring.origin = k;
        const ColourFault fault =
            checkSprite(pixels, colours, origins[k], n, used[k], decision, colouring);
        if (fault.kind == ColourFault::Kind::none) {
            decision.sprites.push_back(colouring);
            continue;
        }
        const bool mayPair = k < overlays.size() && overlays[k] &&
                             (fault.kind == ColourFault::Kind::tooManyColours ||
                              fault.kind == ColourFault::Kind::unpaired);
        if (!mayPair || !addOverlayPair(pixels, origins[k], k, decision)) return fault;
    }
    return {};
}

PicturePalette shownColours(const PictureColours& colours, const ColourDecision& decision) {
    PicturePalette shown;
    for (std::size_t slot = 0; slot < shown.size(); ++slot) {
        const SlotColour& colour = colours.slots[slot];
        const Rgb rgb =
            slot == frameSlot ? Rgb{0xFF, 0x00, 0xFF}
            : colour.alpha == SlotColour::Alpha::transparent
                ? decision.palette->colours[decision.background]
                : decision.palette->colours[nearestEntry(*decision.palette,
                                                         {colour.red, colour.green, colour.blue})
                                                .number];
        shown[slot] = {rgb, true};
    }
    return shown;
}

void spritePens(const PixelBuffer& pixels, SpriteOrigin origin, const ColourDecision& decision,
                const SpriteColouring& sprite, SpritePens& pens) {
    if (sprite.overlay != OverlayRole::none) {
        pens = decision.overlayPens[sprite.pens];
        return;
    }
    SpriteNumbers numbers;
    readNumbers(pixels, origin, decision, numbers);
    std::array<std::uint8_t, 18> penOf{};  // every colour the checks let through, and the rest 0
    if (sprite.multicolour) {
        penOf[decision.multicolour2] = 3;
        penOf[decision.multicolour1] = 1;
        penOf[sprite.own] = 2;
    } else {
        penOf[sprite.own] = 1;
    }
    penOf[decision.background] = 0;
    penOf[transparentColour] = 0;
    for (std::size_t i = 0; i < pens.size(); ++i) pens[i] = penOf[numbers[i]];
}

}  // namespace mevrolxx
