// The output stage: each kind of output as a row of its writer's functions.
#include "output/outputs.h"

#include <algorithm>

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

void spritePad2Header(OutputFile&, const OutputFormat&) {}

void spritePad2Block(OutputFile&, const OutputFormat&, const SpriteBlock&) {}

// On every end: the sprites handed to the outputs before it, as a whole file.
void spritePad2Finish(OutputFile& file, const OutputFormat& format, const RunOutcome& outcome) {
    if (outcome.kept == nullptr || outcome.kept->empty()) return;
    const std::vector<KeptSprite>& kept = *outcome.kept;
    const std::ptrdiff_t sprites =
        std::min(static_cast<std::ptrdiff_t>(kept.size()), spritePad2MostSprites);
    writeSpritePad2Header(file, format.colours, sprites);
    for (std::ptrdiff_t n = 0; n < sprites; ++n) {
        const KeptSprite& sprite = kept[static_cast<std::size_t>(n)];
        writeSpritePadBlock(file, sprite.bytes.data(), sprite.multicolour, format.colours);
    }
    writeSpritePad2Animation(file);
}

}  // namespace

const OutputWriter sourceWriter = {sourceHeader, sourceBlock, nullptr, false};
const OutputWriter rawWriter = {rawHeader, rawBlock, nullptr, false};
const OutputWriter spritePadWriter = {spritePadHeader, spritePadBlock, nullptr, false};
const OutputWriter spritePad2Writer = {spritePad2Header, spritePad2Block, spritePad2Finish, true};

}  // namespace mevrolxx
