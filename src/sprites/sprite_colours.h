// A sheet read as colours: the C64 palette it is drawn in, the background and the two shared
// multicolours, each sprite's packing and own colour, and the checks that every sprite can be
// packed exactly as it is drawn.
//
// Design: this stage runs once between the frame locator and the outputs, over every frame;
// it returns what it decided, or the first fault in the order of the sprites, and creates
// nothing. The encoder then packs each sprite from the pens spritePens gives it, in the
// sprite's own packing: the pen convention's sticky multicolour does not apply.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "c64/c64_palettes.h"
#include "c64/frame.h"
#include "c64/shared_colours.h"
#include "picture/picture_colours.h"
#include "picture/picture_palette.h"
#include "picture/pixel_buffer.h"
#include "sprites/frame_locator.h"
#include "sprites/palette_choice.h"

namespace mevrolxx {

// The colour numbers fixed on the command line ("-bg", "-mc1", "-mc2"); the others are found.
struct GivenColours {
    std::optional<std::uint8_t> background;
    std::optional<std::uint8_t> multicolour1;
    std::optional<std::uint8_t> multicolour2;
};

// A slot's C64 colour once the palette is chosen: 0 to 15, or one of these two.
constexpr std::uint8_t foreignColour = 16;      // no C64 colour (far from every entry, partly
                                                // transparent, or the frame colour)
constexpr std::uint8_t transparentColour = 17;  // alpha 0: the background, whichever it is

// A set of C64 colours: bit n for colour n.
using ColourSet = std::uint16_t;

constexpr ColourSet setOf(std::uint8_t number) {
    return static_cast<ColourSet>(1u << number);
}

// The multicolour rule, shared by the checks of one sprite and the overlay split. The own
// colours a multicolour sprite of the colours `used` needs: every one but the background and the
// two multicolours. A valid sprite has at most one.
constexpr ColourSet ownColoursOf(ColourSet used, const SharedColours& shared) {
    return static_cast<ColourSet>(used & ~(setOf(shared.background) | setOf(shared.multicolour1) |
                                           setOf(shared.multicolour2)));
}

// A sprite's own colour from the set of those it needs (at most one): its number, or the
// background's when there is none.
std::uint8_t ownColourOf(ColourSet owns, std::uint8_t background);

// The pen of each colour number (transparentColour included) in a multicolour sprite whose own
// colour is `own`: multicolour 2 3, multicolour 1 1, the own colour 2, the background and
// transparency 0, set in that order, so that where two of them are one colour the later wins;
// any other colour 0.
std::array<std::uint8_t, 18> multicolourPensOf(const SharedColours& shared, std::uint8_t own);

// A sprite's part in an overlay pair: the multicolour sprite under, or the hires sprite over it
// that follows it.
enum class OverlayRole : std::uint8_t { none, under, over };

// How the palette of a sheet in colours is had ("-palette").
struct PaletteSetting {
    enum class Kind {
        chosen,  // the palette of the table that fits the colours inside the frames best
        given,   // `palette`: a palette of the table, or a palette file's colours
        index,   // an indexed sheet's index n is C64 colour n, its entries 0 to 15 their colours
    };
    Kind kind = Kind::chosen;
    C64Palette palette;  // Kind::given: its colours
    std::string name;    // Kind::given: the name the colours line gives it
};

// One sprite as it is drawn: its packing, and its own colour (the background's when it has
// none). With overlays one frame can give two sprites: `origin` is the index of the sprite's
// frame among the origins decided on, and a sprite of a pair takes its pens from the decision.
struct SpriteColouring {
    bool multicolour = false;
    std::uint8_t own = 0;
    std::size_t origin = 0;
    OverlayRole overlay = OverlayRole::none;
    std::size_t pens = 0;  // of a pair: its pens in ColourDecision::overlayPens
};

// What was decided for the sheet.
struct ColourDecision {
    const C64Palette* palette = &peptoPalette();
    std::string_view paletteName = palette->name;  // as the colours line gives it
    C64Palette indexPalette;  // PaletteSetting::Kind::index: the sheet's entries 0 to 15
    SharedColours shared;
    std::array<std::uint8_t, 256> numberOf{};  // each slot's C64 colour
    std::vector<SpriteColouring> sprites;      // by sprite number
    // The pens of the sprites of overlay pairs, the under sprite's first.
    std::vector<std::array<std::uint8_t, spriteWidth * spriteHeight>> overlayPens;
    // A chosen palette: a colour inside the frames that another palette holding them all
    // numbers otherwise.
    std::optional<PaletteAmbiguity> ambiguity;
    // On a sheet with transparent pixels inside its frames: the sprites whose opaque pixels are
    // all of the background colour, in order (up to the first fault).
    std::vector<std::ptrdiff_t> onlyBackground;
};

// Which frames may be split into an overlay pair ("-overlays"): none when empty, else those whose
// entry is true (the cells of an object never are).
using OverlayFrames = std::vector<bool>;

// The first fault the checks met, over the sprites in their order and, within a sprite, a
// pixel that is no C64 colour (partly transparent, or not one), then too many colours, then a
// pixel pair that does not pair.
struct ColourFault {
    enum class Kind { none, notAC64Colour, partlyTransparent, tooManyColours, unpaired };
    Kind kind = Kind::none;
    std::ptrdiff_t sprite = 0;
    // The pixel in sheet coordinates: the first of the kind in the sprite, row by row (unpaired:
    // the left one of the first pair of two colours; tooManyColours: the first pixel of `extra`).
    std::int64_t x = 0;
    std::int64_t y = 0;
    SlotColour colour;  // notAC64Colour, partlyTransparent: the pixel's colour as the file gives it
    std::uint16_t colours = 0;  // unpaired: bit n for each C64 colour n besides the background
    std::uint8_t extra = 0;     // tooManyColours: the first colour beyond the three
};

// The distinct opaque colours of the slots inside the frames at `origins`, the frame colour
// aside, each once in the order met row by row from the picture's top. Throws std::bad_alloc
// when the list cannot be had.
std::vector<Rgb> coloursInsideFrames(const PixelBuffer& pixels, const PictureColours& colours,
                                     const std::vector<SpriteOrigin>& origins);

// Decides everything for the sprites at `origins` (at least one) of a sheet read as colours,
// then checks them in order. The palette (from `setting`), the slots' numbers, the background
// and the multicolours are always set in `decision`. A frame of `overlays` that fails the checks
// of a single sprite for too many colours or an unpaired pixel pair is tried as an overlay pair
// (overlay_split.h): when it splits it gives two sprites, the multicolour one and then the hires
// one, and the numbers of the sprites after it move on by one. The sprites' colourings are
// complete up to the faulty sprite, all of them when no fault is returned, the fault naming the
// sprite by its number.
ColourFault decideColours(const PixelBuffer& pixels, const PictureColours& colours,
                          const std::vector<SpriteOrigin>& origins, const GivenColours& given,
                          const PaletteSetting& setting, ColourDecision& decision,
                          const OverlayFrames& overlays = {});

// The first part of decideColours alone: the palette, the slots' numbers and the background,
// set in `decision` as decideColours sets them; nothing is checked.
void decideBackground(const PixelBuffer& pixels, const PictureColours& colours,
                      const std::vector<SpriteOrigin>& origins, const GivenColours& given,
                      const PaletteSetting& setting, ColourDecision& decision);

// Each slot in the colour of its C64 colour in the chosen palette, a slot that is none in that of
// its nearest entry whatever the distance (transparency as the background, the frame slot as
// #FF00FF): the sheet as the preview shows it.
PicturePalette shownColours(const PictureColours& colours, const ColourDecision& decision);

// The pens of a checked sprite, 24 a row for 21 rows, as the encoder packs them: 0 the
// background; hires 1 its own colour; multicolour 1 multicolour 1, 2 its own colour, 3
// multicolour 2. A sprite of an overlay pair takes its pens from the pair.
using SpritePens = std::array<std::uint8_t, spriteWidth * spriteHeight>;
void spritePens(const PixelBuffer& pixels, SpriteOrigin origin, const ColourDecision& decision,
                const SpriteColouring& sprite, SpritePens& pens);

}  // namespace mevrolxx
