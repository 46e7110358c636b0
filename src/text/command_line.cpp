// The Windows command line split into arguments, as the tool reads it.
#include "text/command_line.h"

namespace mevrolxx {

// Walks the line once with index i, each pass skipping spaces and then copying out one quoted or
// bare word.
std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    for (;;) {
        while (i < line.size() && line[i] == ' ') ++i;
        if (i == line.size()) break;
        if (line[i] == '"') {
            const std::size_t close = line.find('"', i + 1);
            const std::size_t end = close == std::string_view::npos ? line.size() : close;
            words.emplace_back(line.substr(i + 1, end - i - 1));
            // No space is needed after the closing quote: "a"b gives a and b.
            i = close == std::string_view::npos ? line.size() : close + 1;
        } else {
            // A quote inside a bare word is an ordinary character: a"b c" gives a"b and c".
            const std::size_t space = line.find(' ', i);
            const std::size_t end = space == std::string_view::npos ? line.size() : space;
            words.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    // A blank line yields no words, and erasing from an empty vector is undefined.
    if (!words.empty()) words.erase(words.begin());
    return words;
}

}  // namespace mevrolxx
