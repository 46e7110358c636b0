// The named constants a labelled output writes after its sprites, in one order for the source
// file, the C file and the C header alike.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "output/spritepad_writer.h"
#include "sprites/object_frame.h"
#include "text/number_text.h"

namespace mevrolxx {

// Calls put(what, value) for each constant in order, `what` the part of its name after the
// label: "_count", "_background", "_multicolour1", "_multicolour2"; for object k "_object_k",
// "_object_k_columns" and "_object_k_rows"; for each tag "_NAME_first", "_NAME_last" and
// "_NAME_direction". `what` is put together in place (a tag's name is at most 26 characters,
// tag_animations.h) and holds only during the call.
template <class Put>
void forEachNamedConstant(std::size_t count, const SpritePadColours& colours,
                          const std::vector<SheetObject>& objects,
                          const std::vector<SpriteAnimation>& animations, Put&& put) {
    put(std::string_view("_count"), static_cast<std::uint64_t>(count));
    put(std::string_view("_background"), std::uint64_t{colours.shared.background});
    put(std::string_view("_multicolour1"), std::uint64_t{colours.shared.multicolour1});
    put(std::string_view("_multicolour2"), std::uint64_t{colours.shared.multicolour2});
    char what[64];
    // `what` from its start to `end`, with `after` behind it.
    const auto part = [&](char* end, std::string_view after) {
        std::memcpy(end, after.data(), after.size());
        return std::string_view(what, static_cast<std::size_t>(end - what) + after.size());
    };
    for (std::size_t k = 0; k < objects.size(); ++k) {
        std::memcpy(what, "_object_", 8);
        char* end = putDecimal(what + 8, static_cast<std::int64_t>(k));
        put(part(end, ""), static_cast<std::uint64_t>(objects[k].firstSprite));
        put(part(end, "_columns"), static_cast<std::uint64_t>(objects[k].shape.columns));
        put(part(end, "_rows"), static_cast<std::uint64_t>(objects[k].shape.rows));
    }
    for (const SpriteAnimation& animation : animations) {
        what[0] = '_';
        char* end = what + 1;
        std::memcpy(end, animation.name.data(), animation.name.size());
        end += animation.name.size();
        put(part(end, "_first"), static_cast<std::uint64_t>(animation.first));
        put(part(end, "_last"), static_cast<std::uint64_t>(animation.last));
        put(part(end, "_direction"), std::uint64_t{animation.direction});
    }
}

}  // namespace mevrolxx
