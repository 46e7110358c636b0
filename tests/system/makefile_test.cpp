// The README's Makefile rule, as printed there, with GNU make and the real program: a good sheet
// gives its three outputs, a broken one stops the build and leaves none of them.
#include <gtest/gtest.h>

#include "png_builder.h"
#include "support/golden.h"
#include "support/process.h"
#include "support/sheets.h"

namespace mevrolxx::testing {
namespace {

// The first ```make block of the README's "In a build" section, as it stands there.
std::string readmeMakefileRule() {
    const std::string readme = readFile(MEVROLXX_README);
    const std::size_t section = readme.find("## In a build");
    const std::size_t start = readme.find("```make\n", section);
    if (section == std::string::npos || start == std::string::npos) return {};
    const std::size_t body = start + 8;
    return readme.substr(body, readme.find("```", body) - body);
}

TEST(MakefileRule, StopsOnAFailedRunAndLeavesNothingOfIt) {
    if (std::system("make --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "no make here";
    const std::string rule = readmeMakefileRule();
    ASSERT_NE(rule.find("&: %.png"), std::string::npos) << rule;
    TempFolder folder;
    writeFile(folder / "Makefile", rule);
    writeFile(folder / "good.png", sheets::encodePng(mixedPicture()));
    sheets::Picture broken = mixedPicture();
    sheets::setPixel(broken, 60, 9, 4);  // an illegal colour in the third sprite
    writeFile(folder / "broken.png", sheets::encodePng(broken));
    const std::string make = "make MEVROLXX=" + quoted(programPath()) + " ";
    EXPECT_EQ(runInFolder(folder, make + "good.asm >make.txt 2>&1"), 0)
        << readFile(folder / "make.txt");
    for (const char* name : {"good.asm", "good.bin", "good.spd"}) {
        EXPECT_TRUE(std::filesystem::exists(folder / name)) << name;
    }
    EXPECT_EQ(readFile(folder / "good.bin"), readGolden("mixed.bin"));
    EXPECT_NE(runInFolder(folder, make + "broken.spd >make.txt 2>&1"), 0);
    for (const char* name : {"broken.asm", "broken.bin", "broken.spd"}) {
        EXPECT_FALSE(std::filesystem::exists(folder / name)) << name;
    }
}

}  // namespace
}  // namespace mevrolxx::testing
