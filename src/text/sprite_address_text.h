// The sprite address as the command line gives it ("-at"): decimal, or hex after "$", "0x" or
// "0X".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace mevrolxx {

// The address `text` names: decimal digits, or hex digits (either case) after "$", "0x" or
// "0X"; a multiple of 64 from 0 to $FFC0. Nothing for anything else (signs, spaces, a prefix
// without digits, other multiples, values past $FFC0 however many digits they have).
std::optional<std::uint32_t> spriteAddressFromText(std::string_view text);

}  // namespace mevrolxx
