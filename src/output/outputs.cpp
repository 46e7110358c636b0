// The output stage: each kind of output as a row of its writer's functions.
#include "output/outputs.h"

#include <algorithm>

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

// With a label name, after the last block of a complete run: the colour table and constants.
void sourceFinish(OutputFile& file, const OutputFormat& format, const RunOutcome& outcome) {
    if (outcome.end != RunOutcome::End::complete || outcome.kept == nullptr) return;
    SourceTrailer trailer;
    trailer.spriteColours.reserve(outcome.kept->size());
    for (const KeptSprite& sprite : *outcome.kept) {
        trailer.spriteColours.push_back(spritePadFlag(sprite.multicolour, sprite.ownColour));
    }
    trailer.background = format.colours.background;
    trailer.multicolour1 = format.colours.multicolour1;
    trailer.multicolour2 = format.colours.multicolour2;
    writeSourceTrailer(file, format.source, trailer);
}

void rawBlock(OutputFile& file, const OutputFormat&, const SpriteBlock& sprite) {
    writeRawBlock(file, sprite.record->bytes.data());
}

void spritePadHeader(OutputFile& file, const OutputFormat& format) {
    writeSpritePadHeader(file, format.colours);
}

void spritePadBlock(OutputFile& file, const OutputFormat&, const SpriteBlock& sprite) {
    writeSpritePadBlock(file, sprite.record->bytes.data(), sprite.multicolour, sprite.ownColour);
}

// On every end: the sprites handed to the outputs before it, as a whole file.
void spritePad2Finish(OutputFile& file, const OutputFormat& format, const RunOutcome& outcome) {
    if (outcome.kept == nullptr || outcome.kept->empty()) return;
    const std::vector<KeptSprite>& kept = *outcome.kept;
    const std::ptrdiff_t sprites =
        std::min(static_cast<std::ptrdiff_t>(kept.size()), spritePad2MostSprites);
    writeSpritePad2Header(file, format.colours, sprites);
    for (std::ptrdiff_t n = 0; n < sprites; ++n) {
        const KeptSprite& sprite = kept[static_cast<std::size_t>(n)];
        writeSpritePadBlock(file, sprite.bytes.data(), sprite.multicolour, sprite.ownColour);
    }
    writeSpritePad2Animation(file);
}

void previewFinish(OutputFile& file, const OutputFormat& format, const RunOutcome& outcome) {
    writePreview(file, format, outcome);
}

}  // namespace

const OutputWriter sourceWriter = {sourceHeader, sourceBlock, nullptr, false};
const OutputWriter labelledSourceWriter = {sourceHeader, sourceBlock, sourceFinish, true};
const OutputWriter rawWriter = {nullptr, rawBlock, nullptr, false};
const OutputWriter spritePadWriter = {spritePadHeader, spritePadBlock, nullptr, false};
// Written whole by their finish, from the kept sprites.
const OutputWriter spritePad2Writer = {nullptr, nullptr, spritePad2Finish, true};
const OutputWriter previewWriter = {nullptr, nullptr, previewFinish, true};

}  // namespace mevrolxx
