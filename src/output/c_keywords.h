// The keywords of C (C89, C99 and C11), which cannot name the array or constants of the C file.
#pragma once

#include <string_view>

namespace mevrolxx {

// Whether `name` is a keyword of C89, C99 or C11, spelt exactly (C is case sensitive: "Int" is
// none); never fails.
bool isCKeyword(std::string_view name);

}  // namespace mevrolxx
