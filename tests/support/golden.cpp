// Byte-exact comparisons of whole outputs with the golden files under tests/golden.
#include "support/golden.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include <gtest/gtest.h>

namespace mevrolxx::testing {

namespace {

std::string goldenPath(const std::string& name) { return std::string(MEVROLXX_GOLDEN_DIR) + "/" + name; }

// Splits at LF, keeping each line's CR so that line ends are compared too.
std::string lineOf(const std::string& text, std::size_t index) {
    std::size_t start = 0;
    for (std::size_t i = 0; i < index; ++i) {
        start = text.find('\n', start);
        if (start == std::string::npos) return "<end of output>";
        ++start;
    }
    if (start >= text.size()) return "<end of output>";
    const std::size_t end = text.find('\n', start);
    return text.substr(start, end == std::string::npos ? std::string::npos : end - start + 1);
}

// Console golden files hold the 64-bit build's banner; the 32-bit build prints its own version
// text there and is otherwise byte for byte the same. Plain character constants, so that they
// are set before any static object of a test file reads a golden file.
constexpr const char* storedBanner =
    "mevrolxx V0.3.614 written 2013 by -zorbin of Orvask | Plumetide\r\n";
constexpr const char* buildBanner =
    sizeof(void*) >= 8 ? storedBanner
                       : "mevrolxx V0.3.615 written 2013 by -zorbin of Orvask | Plumetide\r\n";

bool isConsoleFile(const std::string& name) {
    const std::string suffix = ".console";
    return name.size() >= suffix.size() &&
           name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// Replaces a leading `from` line of `text` by `to`.
std::string swapBanner(std::string text, std::string_view from, std::string_view to) {
    if (text.compare(0, from.size(), from) == 0) text.replace(0, from.size(), to);
    return text;
}

}  // namespace

std::string readGolden(const std::string& name) {
    std::ifstream in(goldenPath(name), std::ios::binary);
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return isConsoleFile(name) ? swapBanner(std::move(text), storedBanner, buildBanner) : text;
}

void expectSameText(const std::string& expected, const std::string& actual) {
    if (expected == actual) return;
    std::size_t line = 0;
    while (lineOf(expected, line) == lineOf(actual, line)) ++line;
    ADD_FAILURE() << "outputs differ first at line " << line + 1 << "\n  expected: "
                  << ::testing::PrintToString(lineOf(expected, line))
                  << "\n  actual:   " << ::testing::PrintToString(lineOf(actual, line))
                  << "\n  (sizes " << expected.size() << " and " << actual.size() << ")";
}

void expectGolden(const std::string& name, const std::string& actual) {
    const char* update = std::getenv("MEVROLXX_UPDATE_GOLDEN");
    if (update != nullptr && std::string(update) == "1") {
        const std::string stored =
            isConsoleFile(name) ? swapBanner(actual, buildBanner, storedBanner) : actual;
        std::ofstream out(goldenPath(name), std::ios::binary);
        out.write(stored.data(), static_cast<std::streamsize>(stored.size()));
        return;
    }
    std::ifstream in(goldenPath(name), std::ios::binary);
    ASSERT_TRUE(in.good()) << "missing golden file " << goldenPath(name);
    SCOPED_TRACE("golden file " + name);
    expectSameText(readGolden(name), actual);
}

}  // namespace mevrolxx::testing
