// The output stage: each kind of output as a row of its writer's functions.
#include "output/outputs.h"

#include <algorithm>

#include "output/preview_writer.h"
#include "output/raw_writer.h"

namespace mevrolxx {

namespace {

// Bytes wait in the buffer, so a result of none means only that nothing has been lost so far; a
// later step or the close can still report a failure.
OutputFailure sourceHeader(OutputFile& file, const OutputFormat& format) {
    writeSourceHeader(file, format.source);
    return writeResult(file);
}

OutputFailure sourceBlock(OutputFile& file, const OutputFormat& format, const SpriteBlock& sprite) {
    // The sprite's own colour is not handed on here; with a label name, sourceFinish writes the
    // colours from the kept sprites.
    writeSourceBlock(file, format.source, sprite.number, sprite.multicolour, *sprite.record);
    return writeResult(file);
}

// With a label name, after the last block of a complete run: the colour table and constants.
OutputFailure sourceFinish(OutputFile& file, const OutputFormat& format,
                           const RunOutcome& outcome) {
    // After an illegal colour or an error the file ends with its last block, without a trailer.
    if (outcome.end != RunOutcome::End::complete || outcome.kept == nullptr) {
        return writeResult(file);
    }
    SourceTrailer trailer;
    trailer.spriteColours.reserve(outcome.kept->size());
    // One flag byte per kept sprite in run order, so entry n of the table belongs to the nth
    // sprite handed over.
    for (const KeptSprite& sprite : *outcome.kept) {
        trailer.spriteColours.push_back(spritePadFlag(sprite.multicolour, sprite.ownColour));
    }
    trailer.background = format.colours.background;
    trailer.multicolour1 = format.colours.multicolour1;
    trailer.multicolour2 = format.colours.multicolour2;
    writeSourceTrailer(file, format.source, trailer);
    return writeResult(file);
}

OutputFailure rawBlock(OutputFile& file, const OutputFormat&, const SpriteBlock& sprite) {
    // Only the bytes are passed on; number, packing and colour do not reach the raw writer.
    writeRawBlock(file, sprite.record->bytes.data());
    return writeResult(file);
}

OutputFailure spritePadHeader(OutputFile& file, const OutputFormat& format) {
    writeSpritePadHeader(file, format.colours);
    return writeResult(file);
}

OutputFailure spritePadBlock(OutputFile& file, const OutputFormat&, const SpriteBlock& sprite) {
    writeSpritePadBlock(file, sprite.record->bytes.data(), sprite.multicolour, sprite.ownColour);
    return writeResult(file);
}

// On every end: the sprites handed to the outputs before it, as a whole file.
OutputFailure spritePad2Finish(OutputFile& file, const OutputFormat& format,
                               const RunOutcome& outcome) {
    // Returning before the header keeps the file free of a header that counts no sprites.
    if (outcome.kept == nullptr || outcome.kept->empty()) return writeResult(file);
    const std::vector<KeptSprite>& kept = *outcome.kept;
    // The header and the loop share this capped count, so the number announced matches the blocks
    // that follow. A kept list one longer than spritePad2MostSprites would lose its last sprite.
    const std::ptrdiff_t sprites =
        std::min(static_cast<std::ptrdiff_t>(kept.size()), spritePad2MostSprites);
    writeSpritePad2Header(file, format.colours, sprites);
    for (std::ptrdiff_t n = 0; n < sprites; ++n) {
        const KeptSprite& sprite = kept[static_cast<std::size_t>(n)];
        writeSpritePadBlock(file, sprite.bytes.data(), sprite.multicolour, sprite.ownColour);
    }
    // The header, the blocks and then the animation part go out in this order, since the file is
    // written front to back.
    writeSpritePad2Animation(file);
    return writeResult(file);
}

// The same constant caps the count in spritePad2Finish, so a run that keeps to this limit loses no
// sprite there.
std::ptrdiff_t spritePad2Limit(const OutputFormat&) {
    return spritePad2MostSprites;
}

}  // namespace

// The fields left out take their defaults: nothing kept, no sprite limit, any picture size.
const OutputWriter sourceWriter = {sourceHeader, sourceBlock, nullptr};
// Shares its header and block steps with sourceWriter, so the two differ only in the trailer.
// Kept::sprites asks the run for the list that sourceFinish reads.
const OutputWriter labelledSourceWriter = {sourceHeader, sourceBlock, sourceFinish, Kept::sprites};
const OutputWriter rawWriter = {nullptr, rawBlock, nullptr};
const OutputWriter spritePadWriter = {spritePadHeader, spritePadBlock, nullptr};
// Written whole by its finish, from the kept sprites.
const OutputWriter spritePad2Writer = {nullptr, nullptr, spritePad2Finish, Kept::sprites,
                                       spritePad2Limit};

}  // namespace mevrolxx
