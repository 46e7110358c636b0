// The Windows command-line splitter.
#include "text/command_line.h"

#include <gtest/gtest.h>

namespace mevrolxx {
namespace {

// Runs the splitter over a table of lines and compares whole argument vectors, so count, order and
// empty arguments all matter; the program name is never among them.
TEST(SplitCommandLine, Table) {
    struct Row {
        const char* line;
        std::vector<std::string> arguments;
    };
    // Quotes group only at the start of an argument, and the closing one ends it: "a"b gives a and
    // b, while a"b c" splits at the space and keeps both quotes.
    const Row rows[] = {
        {"mevrolxx.exe", {}},
        {"", {}},
        {"mevrolxx.exe -s a.bmp", {"-s", "a.bmp"}},
        {"  mevrolxx.exe   -s    a.bmp  ", {"-s", "a.bmp"}},
        {"\"C:\\Program Files\\mevrolxx.exe\" -v", {"-v"}},
        {"x -s \"my sheets\\pic one.bmp\" -d out.asm",
         {"-s", "my sheets\\pic one.bmp", "-d", "out.asm"}},
        {"x \"\" -s a.bmp", {"", "-s", "a.bmp"}},
        {"x -s \"\"", {"-s", ""}},
        {"x \"unclosed quote to the end", {"unclosed quote to the end"}},
        {"x \"a\"b", {"a", "b"}},
        {"x a\"b c\"", {"a\"b", "c\""}},
        {"x back\\\" slash", {"back\\\"", "slash"}},
        {"x tab\there", {"tab\there"}},
    };
    for (const Row& row : rows) EXPECT_EQ(splitCommandLine(row.line), row.arguments) << row.line;
}

}  // namespace
}  // namespace mevrolxx
