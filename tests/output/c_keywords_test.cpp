// The C keywords that cannot name the C file's array.
#include "output/c_keywords.h"

#include <gtest/gtest.h>

namespace mevrolxx::testing {
namespace {

TEST(CKeywords, KeywordsOfEachStandardAndNamesThatAreNone) {
    struct Row {
        const char* name;
        bool keyword;
    };
    const Row rows[] = {
        // C89
        {"int", true},
        {"auto", true},
        {"while", true},
        {"sizeof", true},
        {"volatile", true},
        // C99
        {"inline", true},
        {"restrict", true},
        {"_Bool", true},
        {"_Complex", true},
        {"_Imaginary", true},
        // C11
        {"_Alignas", true},
        {"_Alignof", true},
        {"_Atomic", true},
        {"_Generic", true},
        {"_Noreturn", true},
        {"_Static_assert", true},
        {"_Thread_local", true},
        // none: other case, C++ words, library names, the tool's default name, near misses
        {"INT", false},
        {"Int", false},
        {"_bool", false},
        {"bool", false},
        {"class", false},
        {"main", false},
        {"sprites", false},
        {"ints", false},
        {"in", false},
        {"", false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(isCKeyword(row.name), row.keyword);
    }
}

}  // namespace
}  // namespace mevrolxx::testing
