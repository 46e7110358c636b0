// The tags' constant names and the sprites each tag spans.
#include "app/tag_animations.h"

#include <gtest/gtest.h>

namespace mevrolxx::testing {
namespace {

// The rows show the order of the steps: bytes other than letters, digits and _ become _, the name
// is cut to 16, "tag_" goes before one that does not start with a letter, and repeats get _2, _3.
// An é is two bytes in UTF-8, so it gives two underscores.
TEST(TagAnimations, ConstantNames) {
    const struct {
        std::vector<std::string> tags;
        std::vector<std::string> names;
    } rows[] = {
        {{"walk"}, {"walk"}},
        {{"right run", "a-b.c"}, {"right_run", "a_b_c"}},
        {{"0123456789abcdefXYZ"}, {"tag_0123456789abcdef"}},
        {{"abcdefghijklmnopqrst"}, {"abcdefghijklmnop"}},
        {{"_x", ""}, {"tag__x", "tag_"}},
        {{"\xc3\xa9t\xc3\xa9"}, {"tag___t__"}},
        {{"left", "left", "right", "left"}, {"left", "left_2", "right", "left_3"}},
        {{"a b", "a.b"}, {"a_b", "a_b_2"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tags.empty() ? "" : row.tags[0]);
        std::vector<AsepriteTag> tags;
        // Only the names matter here, so frames and direction stay 0.
        for (const std::string& name : row.tags) tags.push_back({name, 0, 0, 0});
        EXPECT_EQ(tagConstantNames(tags), row.names);
    }
}

TEST(TagAnimations, SpritesOfTheTaggedFrames) {
    // Sprites 0 and 1 in frame 0, none in frame 1, sprite 2 in frame 2, 3 to 5 in frame 3.
    const std::vector<std::uint32_t> frames = {0, 0, 2, 3, 3, 3};
    // "one" spans only the empty frame 1 and "beyond" starts after the last frame, so neither
    // gives an animation. "from1" spans frames 1 and 2 but holds just sprite 2, so its first and
    // last are equal.
    const std::vector<AsepriteTag> tags = {{"all", 0, 3, 0},
                                           {"one", 1, 1, 1},
                                           {"from1", 1, 2, 2},
                                           {"last", 3, 3, 3},
                                           {"beyond", 4, 9, 0}};
    const std::vector<SpriteAnimation> animations = tagAnimations(tags, frames);
    // ASSERT stops the test here, since the loop below indexes three elements.
    ASSERT_EQ(animations.size(), 3u);
    const struct {
        const char* name;
        std::ptrdiff_t first, last;
        std::uint8_t direction;
    } expected[] = {{"all", 0, 5, 0}, {"from1", 2, 2, 2}, {"last", 3, 5, 3}};
    for (std::size_t k = 0; k < 3; ++k) {
        SCOPED_TRACE(expected[k].name);
        EXPECT_EQ(animations[k].name, expected[k].name);
        EXPECT_EQ(animations[k].first, expected[k].first);
        EXPECT_EQ(animations[k].last, expected[k].last);
        EXPECT_EQ(animations[k].direction, expected[k].direction);
    }
}

}  // namespace
}  // namespace mevrolxx::testing
