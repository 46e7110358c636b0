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

// The tags as animations: the first sprite of a tag's first frames that has one and the last
// sprite of its last frame that has one, `spriteFrames[n]` the frame of sprite n (in increasing
// order). A tag whose frames gave no sprite is left out.
std::vector<SpriteAnimation> tagAnimations(const std::vector<AsepriteTag>& tags,
                                           const std::vector<std::uint32_t>& spriteFrames);

}  // namespace mevrolxx
