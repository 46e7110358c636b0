// Byte-exact comparisons of whole outputs with the golden files under tests/golden.
#pragma once

#include <string>

namespace mevrolxx::testing {

// The content of a golden file; empty when it does not exist. A console file comes with the
// banner of the build that runs the test.
std::string readGolden(const std::string& name);

// Compares `actual` with golden file `name` byte for byte. On a mismatch the failure names the
// first differing line with its number. With MEVROLXX_UPDATE_GOLDEN=1 in the environment the
// file is rewritten instead (check the diff before committing it).
void expectGolden(const std::string& name, const std::string& actual);

// Compares two whole texts, reporting the first differing line with its number.
void expectSameText(const std::string& expected, const std::string& actual);

}  // namespace mevrolxx::testing
