// The output stage: the files the run writes, each through the same few steps.
//
// Design: every kind of output is one OutputWriter, a row of plain functions over its file,
// written once in the writer's own source (asm_writer, raw_writer, spritepad_writer). The run
// sequence creates the files it was asked for and walks them: the header of each, then each
// sprite's block in each, then each one's finish, told how the run ended; it closes every file
// on every end and learns from the close whether its bytes arrived. A writer takes what it is
// given and writes; it never prints, never ends the run and never looks at another output.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "bitmap/bitmap.h"
#include "output/asm_writer.h"
#include "output/output_file.h"
#include "output/spritepad_writer.h"
#include "sprites/sprite_encoder.h"

namespace mevrolxx {

// How this run writes its outputs, the same for every sprite.
struct OutputFormat {
    SourceFormat source;
    SpritePadColours colours;
    // The C64 colours as the outputs that draw (the preview) show them: the palette a sheet in
    // colours is drawn in, Pepto's for pens.
    const C64Palette* palette = &peptoPalette();
    // A sheet read as colours: the colour each pixel value is shown in (its C64 colour); nullptr
    // for the sheet's own palette.
    const SheetPalette* sheetShownAs = nullptr;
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

// How the run came to its end, for each output's last step.
struct RunOutcome {
    enum class End {
        complete,       // every sprite was handed to the outputs
        illegalColour,  // a sprite met a colour index above 3
        error,          // any other end through an error after the outputs were created
    };
    End end = End::complete;
    // Every one of them, in order, when some writer asked for them (keepsSprites); else empty.
    const std::vector<KeptSprite>* kept = nullptr;
    const Picture* picture = nullptr;
    // With End::illegalColour: the failing sprite and the row where its packing stopped.
    SpriteOrigin failingOrigin;
    int illegalRow = spriteHeight;
};

// The steps of one kind of output file; a step that is nullptr writes nothing. `finish` runs
// once on every end after the files were created (a trailer on a complete run, or a file written
// whole at the end).
struct OutputWriter {
    void (*header)(OutputFile& file, const OutputFormat& format);
    void (*block)(OutputFile& file, const OutputFormat& format, const SpriteBlock& sprite);
    void (*finish)(OutputFile& file, const OutputFormat& format, const RunOutcome& outcome);
    bool keepsSprites = false;  // the run keeps every sprite for this writer's finish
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
