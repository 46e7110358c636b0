// The output stage: the files the run writes, each through the same few steps.
//
// Design: every kind of output is one OutputWriter, a table entry of plain functions over its file,
// written once in the writer's own source (asm_writer, raw_writer, spritepad_writer, ...). The
// run sequence creates the files it was asked for and walks them: the header of each, then each
// sprite's block in each, then each one's finish, told how the run ended; it closes every file
// on every end and learns from the close whether its bytes arrived. Each step returns what went
// wrong, if anything. A writer takes what it is given and writes; it never prints, never ends the
// run and never looks at another output. What a writer needs beyond its own steps (the sprites
// kept for its finish, the picture its finish draws) stands in its entry, and the limits of its
// file in the output's entry of the run's table, so that the run knows no writer by name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "c64/c64_palettes.h"
#include "c64/pen_colours.h"
#include "output/asm_writer.h"
#include "output/output_file.h"
#include "output/spritepad_writer.h"
#include "picture/picture.h"
#include "sprites/sprite_colours.h"
#include "sprites/sprite_encoder.h"

namespace mevrolxx {

// Where the outputs bound to an address (the PRG file, the BASIC listing) put the sprites when the
// command line names none: $2000 (8192), in the VIC-II's first bank past the screen and the
// character ROM image that the VIC-II sees at $1000 to $1FFF.
constexpr std::uint32_t defaultSpriteAddress = 0x2000;

// How the C file ("-c") is written: its array's name (the label name, or "sprites") and the
// number base.
struct CFormat {
    std::string arrayName;
    bool hexNumbers = false;
};

// How this run writes its outputs, the same for every sprite.
struct OutputFormat {
    SourceFormat source;
    CFormat c;
    SpritePadColours colours;
    // The C64 address of sprite 0's first byte: a multiple of 64 from 0 to $FFC0.
    std::uint32_t spriteAddress = defaultSpriteAddress;
    // The C64 colours as the outputs that draw (the preview) show them: the palette a sheet in
    // colours is drawn in, Pepto's for pens.
    const C64Palette* palette = &peptoPalette();
    // A sheet read as colours: the colour each pixel value is shown in (its C64 colour); nullptr
    // for the sheet's own palette.
    const PicturePalette* pictureShownAs = nullptr;
    // A sheet read as colours: what was decided for it; nullptr for a sheet of pens.
    const ColourDecision* decision = nullptr;

    // Whether the sheet was read as colours: the one way the run and the outputs ask it.
    bool inColours() const { return decision != nullptr; }
};

// One packed sprite as every output receives it.
struct SpriteBlock {
    std::ptrdiff_t number = 0;
    // The packing: with pens run-wide from the first multicolour sprite on, with colours the
    // sprite's own.
    bool multicolour = false;
    const SpriteRecord* record = nullptr;
    std::uint8_t ownColour = 0;  // the sprite's C64 colour ($D027 + n)
    OverlayRole overlay = OverlayRole::none;
};

// The sides of a sprite's frame, as bits.
inline constexpr std::uint8_t frameTop = 1;
inline constexpr std::uint8_t frameBottom = 2;
inline constexpr std::uint8_t frameLeft = 4;
inline constexpr std::uint8_t frameRight = 8;
inline constexpr std::uint8_t allFrameSides = frameTop | frameBottom | frameLeft | frameRight;

// A sprite as the run keeps it for the writers that need every sprite at the end.
struct KeptSprite {
    SpriteOrigin origin;
    bool multicolour = false;
    std::array<std::uint8_t, 64> bytes{};
    std::uint8_t ownColour = 0;
    // The sides of its frame that the preview draws: all four for an ordinary frame, for a cell
    // of an object only those on the object's outline.
    std::uint8_t frameSides = allFrameSides;
    bool overlaid = false;  // the next sprite lies over it: the under sprite of an overlay pair
    bool overlies = false;  // it lies over the sprite before: the hires sprite of a pair
};

// A kept sprite's row pictures, for the writers that show them.
using KeptPictures = decltype(SpriteRecord{}.rowPictures);

// How the run came to its end, for each output's last step.
struct RunOutcome {
    enum class End {
        complete,       // every sprite was handed to the outputs
        illegalColour,  // a sprite met a colour index above 3
        error,          // any other end through an error after the outputs were created
    };
    End end = End::complete;
    // Every sprite handed to the outputs, in order, when some writer asked for them (Kept);
    // else empty. `pictures` holds their row pictures when a writer asked for those too.
    const std::vector<KeptSprite>* kept = nullptr;
    const std::vector<KeptPictures>* pictures = nullptr;
    // The sheet's objects in the order met, each once its first sprite was handed to the outputs.
    const std::vector<SheetObject>* objects = nullptr;
    // An Aseprite file's tags as animations of the sprites handed to the outputs; nullptr for
    // other sheets.
    const std::vector<SpriteAnimation>* animations = nullptr;
    // The picture, for the writers that draw it (drawsPicture); nullptr for the others.
    const Picture* picture = nullptr;
    // With End::illegalColour: the failing sprite and the row where its packing stopped.
    SpriteOrigin failingOrigin;
    int illegalRow = spriteHeight;
};

// What went wrong in a writer's step.
enum class OutputFailure : std::uint8_t {
    none,
    write,       // bytes did not reach the file
    compressor,  // the compressor gave up
};

// `write` when the file has lost bytes, else `none`: the result of every step that only hands
// bytes to its file.
inline OutputFailure writeResult(const OutputFile& file) {
    return file.writeFailed ? OutputFailure::write : OutputFailure::none;
}

// What a writer needs the run to keep of every sprite for its finish.
enum class Kept : std::uint8_t {
    nothing,
    sprites,             // origin, packing and bytes
    spritesAndPictures,  // and the row pictures
};

// The steps of one kind of output file; a step that is nullptr writes nothing. `finish` runs
// once on every end after the files were created (a trailer on a complete run, or a file written
// whole at the end).
struct OutputWriter {
    OutputFailure (*header)(OutputFile& file, const OutputFormat& format);
    OutputFailure (*block)(OutputFile& file, const OutputFormat& format, const SpriteBlock& sprite);
    OutputFailure (*finish)(OutputFile& file, const OutputFormat& format,
                            const RunOutcome& outcome);
    Kept kept = Kept::nothing;
    bool drawsPicture = false;  // its finish is handed the picture
};

}  // namespace mevrolxx
