// How many sprites an output file holds, read back from the file itself: for the checks that
// every output of a run that ended early holds the same sprites.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace mevrolxx::testing {

inline std::size_t occurrences(std::string_view text, std::string_view what) {
    std::size_t count = 0;
    for (std::size_t at = text.find(what); at != std::string_view::npos;
         at = text.find(what, at + what.size())) {
        ++count;
    }
    return count;
}

// The sprites in output `name` (by its extension: .asm, .bin, .spd, .c, .prg, .bas) holding
// `file`; -1 when the file is not whole sprites of its kind. The preview has no count to read.
inline long spritesIn(const std::string& name, const std::string& file, bool spritePad2 = false) {
    const auto whole = [](std::size_t bytes, std::size_t around) -> long {
        if (bytes < around || (bytes - around) % 64 != 0) return -1;
        return static_cast<long>((bytes - around) / 64);
    };
    if (file.empty()) return 0;
    if (name.ends_with(".asm")) {
        // Each block ends in its empty line.
        if (!file.ends_with("\r\n\r\n")) return -1;
        return static_cast<long>(occurrences(file, "sprite: "));
    }
    if (name.ends_with(".bin")) return whole(file.size(), 0);
    if (name.ends_with(".spd")) return whole(file.size(), spritePad2 ? 13 : 3);
    if (name.ends_with(".prg")) return whole(file.size(), 2);
    if (name.ends_with(".c")) {
        // The array closed after the last sprite.
        if (file.find("};\r\n") == std::string::npos) return -1;
        return static_cast<long>(occurrences(file, "/* sprite "));
    }
    if (name.ends_with(".bas")) {
        // "REM 1 SPRITE AT" or "REM n SPRITES AT", and 64 bytes in DATA for each.
        const std::size_t rem = file.find("\r\n20 REM ");
        if (rem == std::string::npos || !file.ends_with("\r\n")) return -1;
        return std::stol(file.substr(rem + 9));
    }
    return -1;
}

}  // namespace mevrolxx::testing
