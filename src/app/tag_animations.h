// An Aseprite file's tags as animations of the sprites its frames gave: names for the constants
// and the sprites each tag spans.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "output/spritepad_writer.h"
#include "picture/aseprite_reader.h"

namespace mevrolxx {

// The constant names of `tags`, in order: every character other than a letter or digit made
// '_', cut to 16 characters; one that does not start with a letter then gets "tag_" before it;
// a name met before gets "_2", "_3", ... after it.
std::vector<std::string> tagConstantNames(const std::vector<AsepriteTag>& tags);

// The tags as animations: the lowest and the highest numbered sprite in a tag's frames (the first
// sprite of its first frame and the last of its last, where each frame holds sprites),
// `spriteFrames[n]` the frame of sprite n. A tag whose frames gave no sprite is left out.
std::vector<SpriteAnimation> tagAnimations(const std::vector<AsepriteTag>& tags,
                                           const std::vector<std::uint32_t>& spriteFrames);

}  // namespace mevrolxx
