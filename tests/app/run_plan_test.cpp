// The run plan: the settings' checks in the order of their messages, and what the plan holds.
#include "app/run_plan.h"

#include <gtest/gtest.h>

#include "app/console_text.h"
#include "output/asm_writer.h"
#include "output/spritepad_writer.h"

namespace mevrolxx {
namespace {

// Turns lists of option words into run plans and checks what comes back: a message, empty when the
// settings pass, and the plan itself. Each test goes through this one helper, which chains
// parseOptions and planRun, so a row is written as a user would type it. The first test fixes
// which message wins when several settings are wrong, the second the accepted ranges of two
// numbers, and the third the plan's contents, down to the writer and sprite limit of each output.
// The tests share no state, and a plan's fields are compared only for settings expected to pass.
PlanCheck plan(std::vector<std::string> arguments) {
    return planRun(parseOptions(arguments));
}

// Each row breaks every check from its own on: the first message is that of the earliest one.
TEST(RunPlan, FirstMessageInTheOrderOfTheChecks) {
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::string message;
    };
    // A bad value for each check from the label name on. A row ending in these words can only get
    // an earlier message if that check comes first: with "a.gif" the format message must win over
    // "1x".
    const std::vector<std::string> badRest = {"-l",   "1x", "-at",   "$2001", "-bg",    "16",
                                              "-mc1", "x",  "-grid", "9",     "-scale", "0"};
    // `first` is a copy, so the row's own words come first and badRest stays as it is for the next
    // row.
    const auto with = [&](std::vector<std::string> first) {
        first.insert(first.end(), badRest.begin(), badRest.end());
        return first;
    };
    // Several rows give the options in another order than the checks: "-mc1 x -bg 16" must report
    // 16, and "-scale 0 -grid 9" must report 9. So the order of the checks decides, not that of
    // the command line. $FFC0, the last multiple of 64 below $10000, passes the address check and
    // lets the colour message through.
    const Row rows[] = {
        {"no picture name", with({"-d", "a.s"}), std::string(console::noPictureName)},
        {"a format the tool does not read", with({"-s", "a.gif"}),
         std::string(console::wrongPictureFormat)},
        {"the label name", with({"-s", "a.BMP"}), console::badLabelName("1x")},
        {"a C keyword names the array of -c",
         {"-s", "a.png", "-c", "a.c", "-l", "int", "-at", "$2001"},
         console::cKeywordName("int")},
        {"a C keyword names the array of -ch",
         {"-s", "a.png", "-ch", "a.h", "-l", "while", "-at", "$2001"},
         console::cKeywordName("while")},
        {"a keyword that no C output has", {"-s", "a.png", "-d", "a.s", "-l", "int"}, ""},
        {"a C keyword the label check refuses first",
         {"-s", "a.png", "-c", "a.c", "-l", "_Bool"},
         console::badLabelName("_Bool")},
        {"the sprite address",
         {"-s", "a.png", "-l", "ship", "-at", "$2001", "-bg", "16"},
         console::badSpriteAddress("$2001")},
        {"the background before the multicolours",
         {"-s", "a.png", "-at", "$FFC0", "-mc1", "x", "-bg", "16"},
         console::badColourNumber("16")},
        {"multicolour 1 before 2",
         {"-s", "a.png", "-mc2", "99", "-mc1", "x"},
         console::badColourNumber("x")},
        {"the colour numbers before the grid gap",
         {"-s", "a.png", "-mc2", "16", "-grid", "9", "-scale", "0"},
         console::badColourNumber("16")},
        {"the grid gap before the scale",
         {"-s", "a.png", "-scale", "0", "-grid", "9"},
         console::badGridGap("9")},
        {"the scale", {"-s", "a.png", "-grid", "08", "-scale", "0"}, console::badScale("0")},
        {"every check passed", {"-s", "a.png", "-bg", "0", "-mc1", "15", "-mc2", "007"}, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(plan(row.arguments).message, row.message);
    }
}

// The values of "-grid" (0 to 8) and "-scale" (1 to 8): decimal, leading zeros allowed; the
// last one given counts.
TEST(RunPlan, GridGapsAndScales) {
    // In rows with a message, gridGap and scale are fillers that the loop never compares. In the
    // fourth row the 9 of "-scale" raises no message, because the later "02" replaces it before
    // the check. A "-grid" without a value is reported like an empty one.
    const struct {
        std::vector<std::string> arguments;
        int gridGap;
        int scale;
        std::string message;
    } rows[] = {
        {{}, noGrid, 1, ""},
        {{"-grid", "0", "-scale", "1"}, 0, 1, ""},
        {{"-grid", "008", "-scale", "8"}, 8, 8, ""},
        {{"-grid", "3", "-grid", "1", "-scale", "9", "-scale", "02"}, 1, 2, ""},
        {{"-grid", "9"}, noGrid, 1, console::badGridGap("9")},
        {{"-grid", "-1"}, noGrid, 1, console::badGridGap("-1")},
        {{"-grid", "1.5"}, noGrid, 1, console::badGridGap("1.5")},
        {{"-grid", "999999999999"}, noGrid, 1, console::badGridGap("999999999999")},
        {{"-grid"}, noGrid, 1, console::badGridGap("")},
        {{"-scale", "0"}, noGrid, 1, console::badScale("0")},
        {{"-scale", "9"}, noGrid, 1, console::badScale("9")},
        {{"-scale", "x"}, noGrid, 1, console::badScale("x")},
        {{"-scale", ""}, noGrid, 1, console::badScale("")},
    };
    for (const auto& row : rows) {
        std::vector<std::string> arguments = {"-s", "a.bmp"};
        arguments.insert(arguments.end(), row.arguments.begin(), row.arguments.end());
        // Index 2 is the row's first word, after "-s" and "a.bmp"; the row without words has none,
        // hence the size test.
        SCOPED_TRACE(arguments.size() > 2 ? arguments[2] + " " + arguments.back() : "none");
        const PlanCheck check = plan(arguments);
        EXPECT_EQ(check.message, row.message);
        if (!row.message.empty()) continue;
        EXPECT_EQ(check.plan.gridGap, row.gridGap);
        EXPECT_EQ(check.plan.scale, row.scale);
    }
}

TEST(RunPlan, HoldsTheCheckedSettings) {
    const PlanCheck check =
        plan({"-s", "sheet.png", "-d", "a.s", "-l", "ship", "-hex", "-ca65", "-at", "$C000",
              "-colours", "-mc2", "4", "-f", "a.spd", "-spd2", "-prg", "a.prg", "-q"});
    // An assertion that ends the test, since the fields below mean something only when the
    // settings passed.
    ASSERT_EQ(check.message, "");
    const RunPlan& p = check.plan;
    EXPECT_EQ(p.pictureName, "sheet.png");
    EXPECT_NE(p.pictureFormat, nullptr);
    EXPECT_EQ(p.meaning, PixelMeaning::colours);
    // Only "-mc2" is given, so the background must stay unset and not turn into a colour number.
    EXPECT_FALSE(p.givenColours.background);
    EXPECT_EQ(p.givenColours.multicolour2, std::optional<std::uint8_t>(4));
    EXPECT_EQ(p.source.dialect, SourceDialect::ca65);
    EXPECT_EQ(p.source.labelName, "ship");
    EXPECT_EQ(p.c.arrayName, "ship");
    EXPECT_TRUE(p.c.hexNumbers && p.hexNumbers && p.quiet && !p.verbose);
    EXPECT_EQ(p.spriteAddress, 0xC000u);
    ASSERT_EQ(p.outputs.size(), 3u);
    EXPECT_EQ(p.outputs[0].name, "a.s");
    EXPECT_EQ(p.outputs[0].writer, &labelledSourceWriter);
    // "-spd2" changes the writer of the "-f" output; the same output without it gets
    // spritePadWriter below.
    EXPECT_EQ(p.outputs[1].writer, &spritePad2Writer);
    EXPECT_EQ(p.outputs[1].limit.sprites, 256);
    EXPECT_EQ(p.outputs[2].kind->word, "-prg");
    // $10000 - $C000 is 16384 bytes, which at 64 bytes a sprite is 256 sprites.
    EXPECT_EQ(p.outputs[2].limit.sprites, 256);  // $C000 to $FFFF
    EXPECT_EQ(p.outputs[2].limit.message, console::spritesPastTheTop("$C000"));

    // Without "-d" the source is left out when another output is named.
    const RunPlan plain = plan({"-s", "sheet.bmp", "-f", "a.spd", "-prg", "a.prg"}).plan;
    EXPECT_EQ(plain.meaning, PixelMeaning::pens);
    EXPECT_EQ(plain.c.arrayName, "sprites");
    ASSERT_EQ(plain.outputs.size(), 2u);
    EXPECT_EQ(plain.outputs[0].name, "a.spd");
    EXPECT_EQ(plain.outputs[0].writer, &spritePadWriter);
    // No limit in practice: the version 1 layout has no cap such as the 256 of "-spd2".
    EXPECT_EQ(plain.outputs[0].limit.sprites, PTRDIFF_MAX);
    // Without "-at" the address is $2000: $10000 - $2000 is 57344 bytes, or 896 sprites of 64
    // bytes.
    EXPECT_EQ(plain.outputs[1].limit.sprites, 896);
    EXPECT_EQ(plain.outputs[1].limit.message, console::spritesPastTheTop("$2000"));
    // Without any output named, the source stays, without a name.
    const RunPlan none = plan({"-s", "sheet.bmp", "-spd2"}).plan;
    ASSERT_EQ(none.outputs.size(), 1u);
    EXPECT_EQ(none.outputs[0].writer, &sourceWriter);
    EXPECT_EQ(none.outputs[0].name, "");
    // The C header: the C file includes it by its last path part when both share a folder.
    const std::pair<std::vector<std::string>, std::string> includes[] = {
        {{"-c", "out/s.c", "-ch", "out/s.h"}, "s.h"},
        {{"-c", "s.c", "-ch", "s.h"}, "s.h"},
        {{"-c", "src/s.c", "-ch", "include/s.h"}, "include/s.h"},
        {{"-ch", "s.h"}, ""},
        {{"-c", "s.c"}, ""},
    };
    for (const auto& [words, include] : includes) {
        std::vector<std::string> arguments = {"-s", "sheet.bmp"};
        arguments.insert(arguments.end(), words.begin(), words.end());
        const RunPlan c = plan(arguments).plan;
        SCOPED_TRACE(words.back());
        // "src" and "include" differ, so that row keeps the header's whole name; with only one of
        // the two files there is nothing to include.
        EXPECT_EQ(c.c.headerInclude, include);
        // Reads the header's name from the last word, so a row with "-ch" must put it last. Four
        // words mean both files; of the two-word rows, only the one starting with "-ch" has a
        // header.
        EXPECT_EQ(c.c.headerName, words.size() == 4 || words[0] == "-ch" ? words.back() : "");
    }
}

}  // namespace
}  // namespace mevrolxx
