// The tags of an Aseprite file as the animations the outputs write.
#include "app/tag_animations.h"

#include <algorithm>
#include <cstddef>

#include "text/letter_case.h"

namespace mevrolxx {

namespace {

constexpr std::size_t longestTagName = 16;

}  // namespace

std::vector<std::string> tagConstantNames(const std::vector<AsepriteTag>& tags) {
    std::vector<std::string> names;
    std::vector<std::string> plain;  // before "_2", ..., to count repeats
    names.reserve(tags.size());
    for (const AsepriteTag& tag : tags) {
        std::string name = tag.name.substr(0, std::min(tag.name.size(), longestTagName));
        for (char& c : name) {
            if (!isAsciiLetter(c) && !isAsciiDigit(c)) c = '_';
        }
        if (name.empty() || !isAsciiLetter(name.front())) name = "tag_" + name;
        const auto before = std::count(plain.begin(), plain.end(), name);
        plain.push_back(name);
        names.push_back(before == 0 ? name : name + "_" + std::to_string(before + 1));
    }
    return names;
}

std::vector<SpriteAnimation> tagAnimations(const std::vector<AsepriteTag>& tags,
                                           const std::vector<std::uint32_t>& spriteFrames) {
    const std::vector<std::string> names = tagConstantNames(tags);
    std::vector<SpriteAnimation> animations;
    for (std::size_t k = 0; k < tags.size(); ++k) {
        const AsepriteTag& tag = tags[k];
        // Frames whose art holds the frame colour can be met out of order, so every sprite is
        // looked at.
        std::ptrdiff_t first = -1;
        std::ptrdiff_t last = -1;
        for (std::size_t n = 0; n < spriteFrames.size(); ++n) {
            if (spriteFrames[n] < tag.firstFrame || spriteFrames[n] > tag.lastFrame) continue;
            if (first < 0) first = static_cast<std::ptrdiff_t>(n);
            last = static_cast<std::ptrdiff_t>(n);
        }
        if (first < 0) continue;
        animations.push_back({names[k], first, last, tag.direction});
    }
    return animations;
}

}  // namespace mevrolxx
