// Byte-exact comparisons of whole outputs with the golden files under tests/golden.
#include "support/golden.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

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

}  // namespace

std::string readGolden(const std::string& name) {
    std::ifstream in(goldenPath(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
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
        std::ofstream out(goldenPath(name), std::ios::binary);
        out.write(actual.data(), static_cast<std::streamsize>(actual.size()));
        return;
    }
    std::ifstream in(goldenPath(name), std::ios::binary);
    ASSERT_TRUE(in.good()) << "missing golden file " << goldenPath(name);
    SCOPED_TRACE("golden file " + name);
    expectSameText(readGolden(name), actual);
}

}  // namespace mevrolxx::testing
