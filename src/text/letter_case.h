// Comparing names without regard to the case of their ASCII letters: extensions, palette names.
#pragma once

#include <string_view>

namespace mevrolxx {

// Whether `a` and `b` are the same text when every ASCII capital is read as its small letter.
bool sameWithoutCase(std::string_view a, std::string_view b);

// Whether `text` ends with `end` so read.
bool endsWithoutCase(std::string_view text, std::string_view end);

}  // namespace mevrolxx
