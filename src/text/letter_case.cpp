// Comparing names without regard to the case of their ASCII letters.
#include "text/letter_case.h"

#include <cstddef>

namespace mevrolxx {

namespace {

char lowerCase(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

bool sameWithoutCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lowerCase(a[i]) != lowerCase(b[i])) return false;
    }
    return true;
}

bool endsWithoutCase(std::string_view text, std::string_view end) {
    return text.size() >= end.size() && sameWithoutCase(text.substr(text.size() - end.size()), end);
}

}  // namespace mevrolxx
