// The keywords of C89, C99 and C11.
#include "output/c_keywords.h"

#include <algorithm>
#include <array>

namespace mevrolxx {

namespace {

// In byte order, for the binary search: the 32 of C89, then C99's inline, restrict, _Bool,
// _Complex and _Imaginary, then C11's seven that start with an underscore.
constexpr std::array<std::string_view, 44> keywords = {
    "_Alignas",  "_Alignof",       "_Atomic",       "_Bool",   "_Complex", "_Generic", "_Imaginary",
    "_Noreturn", "_Static_assert", "_Thread_local", "auto",    "break",    "case",     "char",
    "const",     "continue",       "default",       "do",      "double",   "else",     "enum",
    "extern",    "float",          "for",           "goto",    "if",       "inline",   "int",
    "long",      "register",       "restrict",      "return",  "short",    "signed",   "sizeof",
    "static",    "struct",         "switch",        "typedef", "union",    "unsigned", "void",
    "volatile",  "while",
};

static_assert(std::is_sorted(keywords.begin(), keywords.end()));

}  // namespace

bool isCKeyword(std::string_view name) {
    return std::binary_search(keywords.begin(), keywords.end(), name);
}

}  // namespace mevrolxx
