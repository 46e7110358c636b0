// The option scan and the source-name checks.
#include "app/options.h"

#include <gtest/gtest.h>

namespace mevrolxx {
namespace {

RunSettings scan(std::vector<std::string> arguments) {
    return parseOptions(arguments);
}

std::string describe(const RunSettings& s) {
    return "s=[" + s.sourceFileName + "] d=[" + s.destinationFileName +
           "] b=" + (s.rawOutput ? "[" + s.rawFileName + "]" : "off") +
           (s.acmeSyntax ? " acme" : "") + (s.hexNumbers ? " hex" : "") + (s.verbose ? " v" : "") +
           (s.pauseAtEnd ? " p" : "") + (s.showHelp ? " help" : "") +
           " count=" + std::to_string(s.optionCount);
}

TEST(OptionScan, Table) {
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        const char* settings;
    };
    const Row rows[] = {
        {"no arguments", {}, "s=[] d=[] b=off help count=0"},
        {"pause alone does not count", {"-p"}, "s=[] d=[] b=off p help count=0"},
        {"unknown words only", {"-f", "x.prg", "-S", "a.bmp"}, "s=[] d=[] b=off help count=0"},
        {"every option",
         {"-s", "a.bmp", "-d", "a.asm", "-b", "a.bin", "-acme", "-hex", "-v", "-p"},
         "s=[a.bmp] d=[a.asm] b=[a.bin] acme hex v p count=6"},
        {"help words count", {"-?", "-help", "-h"}, "s=[] d=[] b=off help count=3"},
        {"help with a full job",
         {"-h", "-s", "a.bmp", "-d", "a.asm"},
         "s=[a.bmp] d=[a.asm] b=off help count=3"},
        {"value takes an option word", {"-s", "-v"}, "s=[-v] d=[] b=off count=1"},
        {"value option last", {"-d", "x.asm", "-s"}, "s=[] d=[x.asm] b=off count=2"},
        {"raw without name", {"-s", "a.bmp", "-b"}, "s=[a.bmp] d=[] b=[] count=2"},
        {"empty word ends the scan", {"-v", "", "-s", "pic.bmp"}, "s=[] d=[] b=off v count=1"},
        {"empty value does not end it", {"-s", "", "-d", "o.asm"}, "s=[] d=[o.asm] b=off count=2"},
        {"repeated value replaces",
         {"-s", "one.bmp", "-s", "two.bmp"},
         "s=[two.bmp] d=[] b=off count=2"},
        {"repeated flag counts each time",
         {"-v", "-v", "-hex", "-hex"},
         "s=[] d=[] b=off hex v count=4"},
        {"case matters", {"-V", "-HEX", "-Acme", "-P"}, "s=[] d=[] b=off help count=0"},
        {"joined value is unknown", {"-sa.bmp", "-d=x.asm"}, "s=[] d=[] b=off help count=0"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(describe(scan(row.arguments)), row.settings);
    }
}

TEST(OptionScan, PreviewIsAValueOptionThatDoesNotCount) {
    RunSettings settings = scan({"-preview", "out.png"});
    EXPECT_TRUE(settings.previewOutput);
    EXPECT_EQ(settings.previewFileName, "out.png");
    EXPECT_EQ(settings.optionCount, 0);
    EXPECT_TRUE(settings.showHelp);
    settings = scan({"-s", "a.bmp", "-preview", "-v", "-preview", "b.png", "-preview"});
    EXPECT_TRUE(settings.previewOutput);
    EXPECT_EQ(settings.previewFileName, "");  // the last one, without a name
    EXPECT_FALSE(settings.verbose);           // "-v" was the first one's name
    EXPECT_EQ(settings.optionCount, 1);
    settings = scan({"-s", "a.bmp", "-PREVIEW", "x.png"});
    EXPECT_FALSE(settings.previewOutput);
    EXPECT_FALSE(scan({"-s", "a.bmp"}).previewOutput);
}

TEST(SourceName, FileExtension) {
    struct Row {
        const char* name;
        const char* extension;
    };
    const Row rows[] = {
        {"pic.bmp", "bmp"},
        {"PIC.BMP", "BMP"},
        {"a.b.bmp", "bmp"},
        {".bmp", "bmp"},
        {"my.dir/pic.bmp", "bmp"},
        {"my.dir\\pic.bmp", "bmp"},
        {"pic", ""},
        {"pic.", ""},
        {"my.dir/pic", ""},
        {"my.dir\\pic", ""},
        {"pic.bmp.txt", "txt"},
        {"pic.bmp\"", "bmp"},
        {"pic.bm\"p", "bm"},
        {"/.bmp", "bmp"},
        {"", ""},
    };
    for (const Row& row : rows) EXPECT_EQ(fileExtension(row.name), row.extension) << row.name;
}

}  // namespace
}  // namespace mevrolxx
