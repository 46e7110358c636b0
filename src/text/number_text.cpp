// Number texts used for every number the tool prints or writes into a source file.
#include "text/number_text.h"

#include <charconv>

namespace mevrolxx {

char* putDecimal(char* out, std::int64_t n) {
    return std::to_chars(out, out + maxDecimalLength, n).ptr;
}

}  // namespace mevrolxx
