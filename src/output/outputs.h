// The output stage: the files the run writes, each through the same few steps.
//
// Design: every kind of output is one OutputWriter, a row of plain functions over its file,
// written once in the writer's own source (asm_writer, raw_writer, spritepad_writer). The run
// sequence creates the files it was asked for and walks them: the header of each, then each
// sprite's block in each, then, only on a complete run, each one's finish; it closes every file
// on every end and learns from the close whether its bytes arrived. A writer takes what it is
// given and writes; it never prints, never ends the run and never looks at another output.
#pragma once

#include <cstddef>

#include "output/asm_writer.h"
#include "output/output_file.h"
#include "output/spritepad_writer.h"
#include "sprites/sprite_encoder.h"

namespace mevrolxx {

// How this run writes its outputs, the same for every sprite.
struct OutputFormat {
    SourceFormat source;
    SpritePadColours colours;
};

// One packed sprite as every output receives it.
struct SpriteBlock {
    std::ptrdiff_t number = 0;
    bool multicolour = false;  // the packing: run-wide from the first multicolour sprite on
    const SpriteRecord* record = nullptr;
};

// The steps of one kind of output file. `finish` may be nullptr: nothing follows the last block.
struct OutputWriter {
    void (*header)(OutputFile& file, const OutputFormat& format);
    void (*block)(OutputFile& file, const OutputFormat& format, const SpriteBlock& sprite);
    void (*finish)(OutputFile& file, const OutputFormat& format, std::ptrdiff_t sprites);
};

// The assembler source file ("-d"), the raw file ("-b") and the SpritePad file ("-f").
extern const OutputWriter sourceWriter;
extern const OutputWriter rawWriter;
extern const OutputWriter spritePadWriter;

}  // namespace mevrolxx
