// The output stage: each kind of output as a row of its writer's functions.
#include "output/outputs.h"

#include "output/preview_writer.h"
#include "output/raw_writer.h"

namespace mevrolxx {

namespace {

void sourceHeader(OutputFile& file, const OutputFormat& format) {
    writeSourceHeader(file, format.source);
}

void sourceBlock(OutputFile& file, const OutputFormat& format, const SpriteBlock& sprite) {
    writeSourceBlock(file, format.source, sprite.number, sprite.multicolour, *sprite.record);
}

void rawHeader(OutputFile&, const OutputFormat&) {}

void rawBlock(OutputFile& file, const OutputFormat&, const SpriteBlock& sprite) {
    writeRawBlock(file, sprite.record->bytes.data());
}

void spritePadHeader(OutputFile& file, const OutputFormat& format) {
    writeSpritePadHeader(file, format.colours);
}

void spritePadBlock(OutputFile& file, const OutputFormat& format, const SpriteBlock& sprite) {
    writeSpritePadBlock(file, sprite.record->bytes.data(), sprite.multicolour, format.colours);
}

void previewHeader(OutputFile&, const OutputFormat&) {}

void previewBlock(OutputFile&, const OutputFormat&, const SpriteBlock&) {}

void previewFinish(OutputFile& file, const OutputFormat& format, const RunOutcome& outcome) {
    writePreview(file, format, outcome);
}

}  // namespace

const OutputWriter sourceWriter = {sourceHeader, sourceBlock, nullptr, false};
const OutputWriter rawWriter = {rawHeader, rawBlock, nullptr, false};
const OutputWriter spritePadWriter = {spritePadHeader, spritePadBlock, nullptr, false};
const OutputWriter previewWriter = {previewHeader, previewBlock, previewFinish, true};

}  // namespace mevrolxx
