// A sheet read as colours: the palette, the shared colours, each sprite's packing and its checks.
#include "sprites/sprite_colours.h"

#include <algorithm>
#include <bit>
#include <limits>

#include "c64/palette_table.h"

#include "sprites/overlay_split.h"

namespace mevrolxx {

namespace {

// A sprite's inside, row by row: its slots, or their C64 colour numbers (numberOf).
using SpriteNumbers = std::array<std::uint8_t, spriteWidth * spriteHeight>;

std::int64_t insideStart(const PixelBuffer& pixels, SpriteOrigin origin) {
    return static_cast<std::int64_t>(origin.y) * pixels.width + static_cast<std::int64_t>(origin.x);
}

void readSlots(const PixelBuffer& pixels, SpriteOrigin origin, SpriteNumbers& slots) {
    const std::int64_t start = insideStart(pixels, origin);
    for (int r = 0; r < spriteHeight; ++r) {
        copyPixels(pixels, start + static_cast<std::int64_t>(r) * pixels.width, spriteWidth,
                   slots.data() + r * spriteWidth);
    }
}

void readNumbers(const PixelBuffer& pixels, SpriteOrigin origin, const ColourDecision& decision,
                 SpriteNumbers& numbers) {
    readSlots(pixels, origin, numbers);
    for (std::uint8_t& number : numbers) number = decision.numberOf[number];
}

// What the first look at a sprite tells: the C64 colours it uses and, on its edges, how often
// each colour and transparency stand there.
struct SpriteSurvey {
    ColourSet used = 0;
    bool transparent = false;  // it has a transparent pixel
};

SpriteSurvey survey(const SpriteNumbers& numbers, std::array<std::int64_t, 18>& edgeCounts) {
    SpriteSurvey result;
    for (const std::uint8_t number : numbers) {
        if (number < 16) result.used |= setOf(number);
        if (number == transparentColour) result.transparent = true;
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

// The first pixel of the sprite that is no C64 colour, as a fault; none when there is none.
ColourFault firstForeignPixel(const PixelBuffer& pixels, const PictureColours& colours,
                              SpriteOrigin origin, const SpriteNumbers& slots,
                              const SpriteNumbers& numbers, ColourFault fault) {
    for (int i = 0; i < spriteWidth * spriteHeight; ++i) {
        const auto at = static_cast<std::size_t>(i);
        if (numbers[at] != foreignColour) continue;
        fault.colour = colours.slots[slots[at]];
        fault.kind = fault.colour.alpha == SlotColour::Alpha::partial
                         ? ColourFault::Kind::partlyTransparent
                         : ColourFault::Kind::notAC64Colour;
        placeFault(fault, pixels, origin, i / spriteWidth, i % spriteWidth);
        return fault;
    }
    return fault;
}

// A multicolour sprite with two colours of its own: the first colour of `own` met row by row is
// taken as its own, and the first pixel of another one is the fault.
ColourFault firstExtraColour(const PixelBuffer& pixels, SpriteOrigin origin,
                             const SpriteNumbers& numbers, ColourSet own, ColourFault fault) {
    int first = -1;
    for (int i = 0; i < spriteWidth * spriteHeight; ++i) {
        const std::uint8_t number = numbers[static_cast<std::size_t>(i)];
        if (number >= 16 || (own & setOf(number)) == 0) continue;
        if (first < 0) {
            first = number;
        } else if (number != first) {
            fault.kind = ColourFault::Kind::tooManyColours;
            fault.extra = number;
            placeFault(fault, pixels, origin, i / spriteWidth, i % spriteWidth);
            return fault;
        }
    }
    return fault;
}

// The checks of one sprite, and its colouring when they pass.
ColourFault checkSprite(const PixelBuffer& pixels, const PictureColours& colours,
                        SpriteOrigin origin, std::ptrdiff_t n, ColourSet used,
                        const ColourDecision& decision, SpriteColouring& colouring) {
    SpriteNumbers slots;
    readSlots(pixels, origin, slots);
    SpriteNumbers numbers;
    for (std::size_t i = 0; i < numbers.size(); ++i) numbers[i] = decision.numberOf[slots[i]];
    ColourFault fault;
    fault.sprite = n;
    fault = firstForeignPixel(pixels, colours, origin, slots, numbers, fault);
    if (fault.kind != ColourFault::Kind::none) return fault;
    const SharedColours& shared = decision.shared;
    const ColourSet others = used & static_cast<ColourSet>(~setOf(shared.background));
    colouring.multicolour = std::popcount(others) >= 2;
    if (!colouring.multicolour) {
        colouring.own = ownColourOf(others, shared.background);
        return fault;
    }
    const ColourSet own = ownColoursOf(used, shared);
    if (std::popcount(own) > 1) return firstExtraColour(pixels, origin, numbers, own, fault);
    colouring.own = ownColourOf(own, shared.background);
    const int unpaired = firstUnpaired(numbers, shared.background);
    if (unpaired >= 0) {
        fault.kind = ColourFault::Kind::unpaired;
        fault.colours = others;
        placeFault(fault, pixels, origin, unpaired / spriteWidth, unpaired % spriteWidth);
    }
    return fault;
}

// Multicolour 1 and 2 as given, else the most voted colours besides the background (and the
// other one), multicolour 1 first.
void chooseMulticolours(const std::array<std::int64_t, 18>& votes, const GivenColours& given,
                        ColourDecision& decision) {
    const ColourSet background = setOf(decision.shared.background);
    if (given.multicolour1) {
        decision.shared.multicolour1 = *given.multicolour1;
        decision.shared.multicolour2 =
            given.multicolour2
                ? *given.multicolour2
                : mostCommon(votes, background | setOf(decision.shared.multicolour1));
    } else if (given.multicolour2) {
        decision.shared.multicolour2 = *given.multicolour2;
        decision.shared.multicolour1 =
            mostCommon(votes, background | setOf(decision.shared.multicolour2));
    } else {
        decision.shared.multicolour1 = mostCommon(votes, background);
        decision.shared.multicolour2 =
            mostCommon(votes, background | setOf(decision.shared.multicolour1));
    }
}

// Each slot's C64 colour in the chosen palette: its nearest entry within the limit, else none
// (with `byIndex`, the palette index it stands for when that is 0 to 15, else none);
// transparency as it is.
void numberSlots(const PictureColours& colours, bool byIndex, ColourDecision& decision) {
    for (std::size_t slot = 0; slot < 256; ++slot) {
        const SlotColour& colour = colours.slots[slot];
        bool none = slot == frameSlot || colour.alpha == SlotColour::Alpha::partial;
        std::uint8_t number = colours.indexOf[slot];
        if (byIndex) {
            none = none || number >= 16;
        } else {
            const NearestEntry nearest =
                nearestEntry(*decision.palette, {colour.red, colour.green, colour.blue});
            none = none || !withinC64Limit(nearest.squaredDistance);
            number = nearest.number;
        }
        decision.numberOf[slot] = colour.alpha == SlotColour::Alpha::transparent ? transparentColour
                                  : none                                         ? foreignColour
                                                                                 : number;
    }
}

// The frame at `origin` (origin k) as an overlay pair, when it splits: the multicolour sprite,
// then the hires sprite over it.
bool addOverlayPair(const PixelBuffer& pixels, SpriteOrigin origin, std::size_t k,
                    ColourDecision& decision) {
    SpriteNumbers numbers;
    readNumbers(pixels, origin, decision, numbers);
    const std::optional<OverlayPair> pair = splitOverlay(numbers, decision.shared);
    if (!pair) return false;
    const std::size_t pens = decision.overlayPens.size();
    decision.overlayPens.push_back(pair->multicolourPens);
    decision.overlayPens.push_back(pair->hiresPens);
    decision.sprites.push_back({true, pair->multicolourOwn, k, OverlayRole::under, pens});
    decision.sprites.push_back({false, pair->hiresColour, k, OverlayRole::over, pens + 1});
    return true;
}

// The sheet's entries 0 to 15 as a palette named "index": the colours the slots of those
// indices hold (black for an index whose slot another entry took).
void buildIndexPalette(const PictureColours& colours, C64Palette& palette) {
    palette.name = "index";
    for (std::uint8_t number = 0; number < 16; ++number) {
        palette.colours[number] =
            colours.indexOf[number] == number ? Rgb{colours.slots[number]} : Rgb{};
    }
}

// The palette as the setting asks: the given one, the sheet's entries, or the one of the table
// the colours inside the frames fit best, with an ambiguity when there is one.
void setPalette(const PixelBuffer& pixels, const PictureColours& colours,
                const std::vector<SpriteOrigin>& origins, const PaletteSetting& setting,
                ColourDecision& decision) {
    switch (setting.kind) {
        case PaletteSetting::Kind::given:
            decision.palette = &setting.palette;
            decision.paletteName = setting.name;
            return;
        case PaletteSetting::Kind::index:
            buildIndexPalette(colours, decision.indexPalette);
            decision.palette = &decision.indexPalette;
            decision.paletteName = decision.indexPalette.name;
            return;
        case PaletteSetting::Kind::chosen:
            break;
    }
    const std::vector<Rgb> inside = coloursInsideFrames(pixels, colours, origins);
    const std::size_t place = chooseSheetPalette(inside);
    decision.palette = &publishedPalettes[place].palette;
    decision.paletteName = decision.palette->name;
    decision.ambiguity = findPaletteAmbiguity(inside, place);
}

}  // namespace

std::vector<Rgb> coloursInsideFrames(const PixelBuffer& pixels, const PictureColours& colours,
                                     const std::vector<SpriteOrigin>& origins) {
    // Each slot's first position inside a frame: positions are row by row from the top.
    constexpr std::int64_t never = std::numeric_limits<std::int64_t>::max();
    std::array<std::int64_t, 256> first;
    first.fill(never);
    SpriteNumbers slots;
    for (const SpriteOrigin origin : origins) {
        readSlots(pixels, origin, slots);
        const std::int64_t start = insideStart(pixels, origin);
        for (int r = 0; r < spriteHeight; ++r) {
            for (int c = 0; c < spriteWidth; ++c) {
                const std::int64_t position = start + std::int64_t{r} * pixels.width + c;
                std::int64_t& at = first[slots[static_cast<std::size_t>(r * spriteWidth + c)]];
                at = std::min(at, position);
            }
        }
    }
    std::vector<std::size_t> met;
    for (std::size_t slot = 0; slot < frameSlot; ++slot) {
        if (first[slot] != never && colours.slots[slot].alpha == SlotColour::Alpha::opaque) {
            met.push_back(slot);
        }
    }
    // No two slots share a first position: the order is a strict one.
    std::sort(met.begin(), met.end(),
              [&](std::size_t a, std::size_t b) { return first[a] < first[b]; });
    std::vector<Rgb> inside;
    for (const std::size_t slot : met) {
        const Rgb colour = colours.slots[slot];
        // Two palette entries of an indexed sheet may hold one colour.
        if (std::find(inside.begin(), inside.end(), colour) == inside.end()) {
            inside.push_back(colour);
        }
    }
    return inside;
}

namespace {

// What the first look over the sprites found: the colours each uses, and whether any holds a
// transparent pixel.
struct SheetSurvey {
    std::vector<ColourSet> used;
    bool transparency = false;
};

// The palette, the slots' numbers and the background, from a first look at the colours of every
// sprite and of the insides' edges.
SheetSurvey surveySheet(const PixelBuffer& pixels, const PictureColours& colours,
                        const std::vector<SpriteOrigin>& origins, const GivenColours& given,
                        const PaletteSetting& setting, ColourDecision& decision) {
    setPalette(pixels, colours, origins, setting, decision);
    numberSlots(colours, setting.kind == PaletteSetting::Kind::index, decision);
    std::array<std::int64_t, 18> edgeCounts{};
    SheetSurvey sheet;
    sheet.used.resize(origins.size());
    ColourSet everyUsed = 0;
    SpriteNumbers numbers;
    for (std::size_t n = 0; n < origins.size(); ++n) {
        readNumbers(pixels, origins[n], decision, numbers);
        const SpriteSurvey look = survey(numbers, edgeCounts);
        sheet.used[n] = look.used;
        everyUsed |= look.used;
        sheet.transparency = sheet.transparency || look.transparent;
    }
    decision.shared.background =
        given.background ? *given.background : edgeBackground(edgeCounts, everyUsed);
    return sheet;
}

}  // namespace

void decideBackground(const PixelBuffer& pixels, const PictureColours& colours,
                      const std::vector<SpriteOrigin>& origins, const GivenColours& given,
                      const PaletteSetting& setting, ColourDecision& decision) {
    surveySheet(pixels, colours, origins, given, setting, decision);
}

ColourFault decideColours(const PixelBuffer& pixels, const PictureColours& colours,
                          const std::vector<SpriteOrigin>& origins, const GivenColours& given,
                          const PaletteSetting& setting, ColourDecision& decision,
                          const OverlayFrames& overlays) {
    const SheetSurvey sheet = surveySheet(pixels, colours, origins, given, setting, decision);
    const std::vector<ColourSet>& used = sheet.used;
    const bool transparency = sheet.transparency;
    SharedColours& shared = decision.shared;
    // The shared multicolours: the colours the most multicolour sprites use.
    std::array<std::int64_t, 18> votes{};
    const ColourSet background = setOf(shared.background);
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
            if (transparency && used[k] == background) decision.onlyBackground.push_back(n);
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
    const C64Palette& palette = *decision.palette;
    for (std::size_t slot = 0; slot < shown.size(); ++slot) {
        const SlotColour& colour = colours.slots[slot];
        const std::uint8_t number = decision.numberOf[slot];
        const Rgb rgb =
            slot == frameSlot             ? frameColourRgb
            : number == transparentColour ? palette.colours[decision.shared.background]
            : number < 16
                ? palette.colours[number]
                : palette.colours[nearestEntry(palette, {colour.red, colour.green, colour.blue})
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
    // Every colour the checks let through, and the rest 0.
    std::array<std::uint8_t, 18> penOf{};
    if (sprite.multicolour) {
        penOf = multicolourPensOf(decision.shared, sprite.own);
    } else {
        penOf[sprite.own] = 1;
        penOf[decision.shared.background] = 0;
    }
    for (std::size_t i = 0; i < pens.size(); ++i) pens[i] = penOf[numbers[i]];
}

std::uint8_t ownColourOf(ColourSet owns, std::uint8_t background) {
    return owns != 0 ? static_cast<std::uint8_t>(std::countr_zero(owns)) : background;
}

std::array<std::uint8_t, 18> multicolourPensOf(const SharedColours& shared, std::uint8_t own) {
    std::array<std::uint8_t, 18> penOf{};
    penOf[shared.multicolour2] = 3;
    penOf[shared.multicolour1] = 1;
    penOf[own] = 2;
    penOf[shared.background] = 0;
    penOf[transparentColour] = 0;
    return penOf;
}

}  // namespace mevrolxx
