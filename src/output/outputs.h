// The output stage: the files the run writes, each through the same few steps.
//
// Design: every kind of output is one OutputWriter, a row of plain functions over its file,
// written once in the writer's own source (asm_writer, raw_writer, spritepad_writer, ...). The
// run sequence creates the files it was asked for and walks them: the header of each, then each
// sprite's block in each, then each one's finish, told how the run ended; it closes every file
// on every end and learns from the close whether its bytes arrived. Each step returns what went
// wrong, if anything. A writer takes what it is given and writes; it never prints, never ends the
// run and never looks at another output. What a writer needs beyond its own steps (the sprites
// kept for its finish, the most sprites its file holds, the pictures it can be made for) stands
// in its row, so that the run knows no writer by name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "c64/c64_palettes.h"
#include "c64/pen_colours.h"
#include "picture/picture.h"
#include "output/asm_writer.h"
#include "output/output_file.h"
#include "output/spritepad_writer.h"
#include "sprites/sprite_encoder.h"

namespace mevrolxx {

// Where the outputs bound to an address (the PRG file, the BASIC listing) put the sprites when the
// command line names none: $2000 (8192), in the VIC-II's first bank past the screen and the
// character ROM image that the VIC-II sees at $1000 to $1FFF.
constexpr std::uint32_t defaultSpriteAddress = 0x2000;

// How this run writes its outputs, the same for every sprite.
struct OutputFormat {
    SourceFormat source;
    SpritePadColours colours;
    // The C64 address of sprite 0's first byte: a multiple of 64 from 0 to $FFC0.
    std::uint32_t spriteAddress = defaultSpriteAddress;
    // The C64 colours as the outputs that draw (the preview) show them: the palette a sheet in
    // colours is drawn in, Pepto's for pens.
    const C64Palette* palette = &peptoPalette();
    // A sheet read as colours: the colour each pixel value is shown in (its C64 colour); nullptr
    // for the sheet's own palette.
    const PicturePalette* pictureShownAs = nullptr;
};

// One packed sprite as every output receives it.
struct SpriteBlock {
    std::ptrdiff_t number = 0;
    // The packing: with pens run-wide from the first multicolour sprite on, with colours the
    // sprite's own.
    bool multicolour = false;
    const SpriteRecord* record = nullptr;
    std::uint8_t ownColour = 0;  // the sprite's C64 colour ($D027 + n)
};

// A sprite as the run keeps it for the writers that need every sprite at the end.
struct KeptSprite {
    SpriteOrigin origin;
    bool multicolour = false;
    std::array<std::uint8_t, 64> bytes{};
    std::uint8_t ownColour = 0;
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
    memory,      // the writer could not have the memory it works in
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
    // The most sprites the file holds in this format; nullptr for no limit. The run ends before
    // the progress line of a sprite beyond them.
    std::ptrdiff_t (*mostSprites)(const OutputFormat& format) = nullptr;
    // Whether the file can be made for a picture of this size; nullptr for every size. The run
    // ends before any output is created when it cannot.
    bool (*fitsPicture)(std::int32_t width, std::int32_t height) = nullptr;
    bool drawsPicture = false;  // its finish is handed the picture
};

// The assembler source file ("-d"), the raw file ("-b") and the SpritePad file ("-f").
extern const OutputWriter sourceWriter;
// The source file with a label name ("-l"): it keeps every sprite for the colour table that
// closes it.
extern const OutputWriter labelledSourceWriter;
extern const OutputWriter rawWriter;
extern const OutputWriter spritePadWriter;
// The SpritePad file in the SPD version 1 layout ("-f" with "-spd2"): its header counts the
// sprites, so the whole file is written by its finish, from the kept sprites (at most
// spritePad2MostSprites: the run ends before a sprite beyond them). With none kept it stays empty.
extern const OutputWriter spritePad2Writer;

// The preview ("-preview", preview_writer.h): written whole by its finish, from the kept sprites.
extern const OutputWriter previewWriter;

}  // namespace mevrolxx
