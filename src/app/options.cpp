// The command line: option scan into RunSettings and the checks of the source name.
#include "app/options.h"

#include "app/console_text.h"

namespace mevrolxx {

namespace {

// The dialect flags, each a counted option.
struct DialectWord {
    std::string_view word;
    SourceDialect dialect;
};

constexpr DialectWord dialectWords[] = {
    {"-acme", SourceDialect::acme}, {"-64tass", SourceDialect::tass64},
    {"-ca65", SourceDialect::ca65}, {"-dasm", SourceDialect::dasm},
    {"-xa", SourceDialect::xa},
};

const DialectWord* dialectWord(std::string_view word) {
    for (const DialectWord& row : dialectWords) {
        if (row.word == word) return &row;
    }
    return nullptr;
}

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

}  // namespace

RunSettings parseOptions(const std::vector<std::string>& arguments) {
    RunSettings settings;
    std::size_t next = 0;
    // The next argument; the empty text once all have been used.
    auto nextArgument = [&]() -> std::string {
        return next < arguments.size() ? arguments[next++] : std::string();
    };
    for (;;) {
        const std::string word = nextArgument();
        if (word == "-?" || word == "-help" || word == "-h") {
            settings.showHelp = true;
            settings.helpAsked = true;
        } else if (const DialectWord* dialect = dialectWord(word)) {
            settings.dialect = dialect->dialect;
        } else if (word == "-l") {
            // A value option like "-f", not counted.
            settings.labelOutput = true;
            settings.labelName = nextArgument();
            continue;
        } else if (word == "-b") {
            settings.rawOutput = true;
            settings.rawFileName = nextArgument();
        } else if (word == "-f") {
            // A value option like "-b", but not counted: "-f x.spd" alone still shows the help.
            settings.spritePadOutput = true;
            settings.spritePadFileName = nextArgument();
            continue;
        } else if (word == "-spd2") {
            // A flag that does not count either: it only changes the layout of the "-f" file.
            settings.spritePad2Layout = true;
            continue;
        } else if (word == "-preview") {
            // Not counted either: "-preview x.png" alone shows the help.
            settings.previewOutput = true;
            settings.previewFileName = nextArgument();
            continue;
        } else if (word == "-d") {
            settings.destinationFileName = nextArgument();
        } else if (word == "-hex") {
            settings.hexNumbers = true;
        } else if (word == "-s") {
            settings.sourceFileName = nextArgument();
        } else if (word == "-v") {
            settings.verbose = true;
        } else if (word == "-p") {
            // The flags below do not count: alone they show the help.
            settings.pauseAtEnd = true;
            continue;
        } else if (word == "-q") {
            settings.quiet = true;
            continue;
        } else if (word == "--version") {
            settings.showVersion = true;
            continue;
        } else if (word.empty()) {
            break;
        } else {
            settings.unknownWords.push_back(word);
            continue;
        }
        ++settings.optionCount;
    }
    if (settings.optionCount == 0) settings.showHelp = true;
    return settings;
}

SourceNameCheck checkSourceName(const std::string& name) {
    if (name.empty()) return {nullptr, console::noSourceName};
    const PictureFormat* format = pictureFormatFor(fileExtension(name));
    if (format == nullptr) return {nullptr, console::wrongSourceFormat};
    return {format, {}};
}

bool isLabelName(std::string_view name) {
    if (name.empty() || name.size() > longestLabelName || !isAsciiLetter(name.front())) {
        return false;
    }
    for (const char c : name) {
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_') return false;
    }
    return true;
}

SourceFormat sourceFormatOf(const RunSettings& settings) {
    return {settings.dialect, settings.hexNumbers,
            settings.labelOutput ? settings.labelName : std::string()};
}

std::string fileExtension(std::string_view name) {
    for (std::size_t i = name.size(); i-- > 0;) {
        const char c = name[i];
        if (c == '.') {
            const std::string_view rest = name.substr(i + 1);
            return std::string(rest.substr(0, rest.find('"')));
        }
        if (i > 0 && (c == '/' || c == '\\')) break;
    }
    return std::string();
}

}  // namespace mevrolxx
