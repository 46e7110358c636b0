// The SpritePad file: three colour bytes, then each sprite as its 63 bytes and a flag byte; in the
// SPD version 1 layout with a header before them and an animation after them.
#include "output/spritepad_writer.h"

#include <algorithm>
#include <vector>

#include "output/output_file.h"
#include "output/outputs.h"
#include "output/raw_writer.h"

namespace mevrolxx {

namespace {

constexpr std::uint8_t multicolourFlag = 0x80;
// Bit 4: the next sprite lies over this one (an overlay pair).
constexpr std::uint8_t overlaidFlag = 0x10;

constexpr std::uint8_t spritePad2Version = 1;

OutputFailure spritePadHeader(OutputFile& file, const OutputFormat& format) {
    writeSpritePadHeader(file, format.colours);
    return writeResult(file);
}

OutputFailure spritePadBlock(OutputFile& file, const OutputFormat&, const SpriteBlock& sprite) {
    writeSpritePadBlock(file, sprite.record->bytes.data(), sprite.multicolour, sprite.ownColour,
                        sprite.overlay == OverlayRole::under);
    return writeResult(file);
}

// On every end: the sprites handed to the outputs before it, as a whole file.
OutputFailure spritePad2Finish(OutputFile& file, const OutputFormat& format,
                               const RunOutcome& outcome) {
    if (outcome.kept == nullptr || outcome.kept->empty()) return writeResult(file);
    const KeptSprites& kept = *outcome.kept;
    const std::ptrdiff_t sprites =
        std::min(static_cast<std::ptrdiff_t>(kept.size()), spritePad2MostSprites);
    // The sheet's animations, each within the sprites the file holds; else the one of sprite 0.
    std::vector<SpriteAnimation> animations;
    if (outcome.animations != nullptr) {
        for (const SpriteAnimation& animation : *outcome.animations) {
            if (animations.size() == spritePad2MostAnimations) break;
            if (animation.first >= sprites) continue;
            animations.push_back(animation);
            animations.back().last = std::min(animation.last, sprites - 1);
        }
    }
    writeSpritePad2Header(file, format.colours, sprites,
                          animations.empty() ? 1 : animations.size());
    for (std::ptrdiff_t n = 0; n < sprites; ++n) {
        const KeptSprite& sprite = kept[static_cast<std::size_t>(n)];
        writeSpritePadBlock(file, sprite.bytes.data(), sprite.multicolour, sprite.ownColour,
                            sprite.overlaid);
    }
    if (animations.empty()) {
        writeSpritePad2Animation(file);
    } else {
        writeSpritePad2Animations(file, animations);
    }
    return writeResult(file);
}

}  // namespace

void writeSpritePadHeader(OutputFile& file, const SpritePadColours& colours) {
    writeByte(file, colours.shared.background);
    writeByte(file, colours.shared.multicolour1);
    writeByte(file, colours.shared.multicolour2);
}

std::uint8_t spritePadFlag(bool multicolour, std::uint8_t ownColour, bool overlaid) {
    auto flag = static_cast<std::uint8_t>(ownColour & 0x0F);
    if (multicolour) flag |= multicolourFlag;
    if (overlaid) flag |= overlaidFlag;
    return flag;
}

void writeSpritePadBlock(OutputFile& file, const std::uint8_t* spriteBytes, bool multicolour,
                         std::uint8_t ownColour, bool overlaid) {
    writeSpriteBlock(file, spriteBytes, spritePadFlag(multicolour, ownColour, overlaid));
}

void writeSpritePad2Header(OutputFile& file, const SpritePadColours& colours,
                           std::ptrdiff_t sprites, std::size_t animations) {
    writeByte(file, 'S');
    writeByte(file, 'P');
    writeByte(file, 'D');
    writeByte(file, spritePad2Version);
    writeByte(file, static_cast<std::uint8_t>(sprites - 1));
    writeByte(file, static_cast<std::uint8_t>(animations - 1));
    writeSpritePadHeader(file, colours);
}

void writeSpritePad2Animation(OutputFile& file) {
    // Four arrays with one entry each, for the one animation.
    writeByte(file, 0);  // first sprite
    writeByte(file, 0);  // last sprite
    writeByte(file, 1);  // timer
    writeByte(file, 0);  // flags
}

void writeSpritePad2Animations(OutputFile& file, const std::vector<SpriteAnimation>& animations) {
    for (const SpriteAnimation& animation : animations)
        writeByte(file, static_cast<std::uint8_t>(animation.first));
    for (const SpriteAnimation& animation : animations)
        writeByte(file, static_cast<std::uint8_t>(animation.last));
    for (std::size_t k = 0; k < animations.size(); ++k) writeByte(file, 1);  // timers
    for (std::size_t k = 0; k < animations.size(); ++k) writeByte(file, 0);  // flags
}

const OutputWriter spritePadWriter = {spritePadHeader, spritePadBlock, nullptr};
// Written whole by its finish, from the kept sprites.
const OutputWriter spritePad2Writer = {nullptr, nullptr, spritePad2Finish, Kept::sprites};

}  // namespace mevrolxx
