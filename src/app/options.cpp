// The command line: option scan into RunSettings and the checks of the source name.
#include "app/options.h"

#include <utility>

#include "app/console_text.h"

namespace mevrolxx {

namespace {

// The dialect flags, each a counted option.
struct DialectWord {
    // Includes the leading dash and is compared whole, so case matters and "-ACME" is an unknown
    // word.
    std::string_view word;
    SourceDialect dialect;
};

// Kick Assembler has no row: it is the starting value in RunSettings, and once another dialect was
// given no flag leads back to it. A new row is enough for parseOptions to accept a new word.
constexpr DialectWord dialectWords[] = {
    {"-acme", SourceDialect::acme}, {"-64tass", SourceDialect::tass64},
    {"-ca65", SourceDialect::ca65}, {"-dasm", SourceDialect::dasm},
    {"-xa", SourceDialect::xa},
};

// The result points into the constant table and stays valid; nullptr lets the scan go on to its
// next test.
const DialectWord* dialectWord(std::string_view word) {
    for (const DialectWord& row : dialectWords) {
        if (row.word == word) return &row;
    }
    return nullptr;
}

// Hands out the field inside `settings` itself, so the caller's writes land there; the pointer is
// good only while that object stays in place.
ColourOption* colourOption(RunSettings& settings, std::string_view word) {
    if (word == "-bg") return &settings.background;
    if (word == "-mc1") return &settings.multicolour1;
    if (word == "-mc2") return &settings.multicolour2;
    return nullptr;
}

// Plain ranges make the answer independent of the locale, and a byte above 127 fails both, whether
// char is signed or not.
bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

// Asks for the output of `row` under `name`: a repeated option replaces the earlier name. The
// list stays in the order of the table, whose rows lie in one array.
void requestOutput(RunSettings& settings, const OutputRow& row, std::string name) {
    std::vector<RequestedOutput>& outputs = settings.outputs;
    // Finds the first entry whose row is not before `row`. With "-d" and "-prg" listed, "-b" goes
    // between them, whatever order the command line had.
    auto at = outputs.begin();
    while (at != outputs.end() && at->row < &row) ++at;
    if (at != outputs.end() && at->row == &row) {
        at->name = std::move(name);
    } else {
        outputs.insert(at, {&row, std::move(name)});
    }
}

}  // namespace

// Each turn takes one option word. A branch that falls through to the end is counted, one that
// continues is not. A value option takes the next argument whatever it looks like, so "-d -hex"
// names a file "-hex" and leaves hexNumbers off.
RunSettings parseOptions(const std::vector<std::string>& arguments) {
    RunSettings settings;
    // Required outputs are entered before the scan with an empty name, so leaving out "-d" shows
    // as an empty name, not as a missing entry.
    for (const OutputRow& row : outputRows()) {
        if (row.required) settings.outputs.push_back({&row, {}});
    }
    std::size_t next = 0;
    // The next argument; the empty text once all have been used.
    auto nextArgument = [&]() -> std::string {
        return next < arguments.size() ? arguments[next++] : std::string();
    };
    for (;;) {
        const std::string word = nextArgument();
        if (word == "-?" || word == "-help" || word == "-h") {
            settings.showHelp = true;
            // Tells a request for help from the showHelp that the end of the scan sets when
            // nothing was counted.
            settings.helpAsked = true;
        } else if (const DialectWord* dialect = dialectWord(word)) {
            settings.dialect = dialect->dialect;
        } else if (word == "-l") {
            // A value option like "-f", not counted.
            settings.labelOutput = true;
            settings.labelName = nextArgument();
            continue;
        } else if (const OutputRow* row = outputRowFor(word)) {
            requestOutput(settings, *row, nextArgument());
            if (!row->counted) continue;
        } else if (word == "-at") {
            // A value option that does not count: it only places the sprites of "-prg" and
            // "-basic".
            settings.spriteAddressGiven = true;
            settings.spriteAddress = nextArgument();
            continue;
        } else if (word == "-spd2") {
            // A flag that does not count: it only changes the layout of the "-f" file.
            settings.spritePad2Layout = true;
            continue;
        } else if (word == "-colours") {
            // Not counted, like "-spd2": it changes how the sheet is read.
            settings.colours = true;
            continue;
        } else if (ColourOption* colour = colourOption(settings, word)) {
            // Value options that do not count either.
            colour->given = true;
            colour->value = nextArgument();
            continue;
        } else if (word == "-hex") {
            settings.hexNumbers = true;
        } else if (word == "-s") {
            settings.pictureFileName = nextArgument();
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
            // Running out of arguments and meeting an empty one look alike here: with "-v", "",
            // "-hex" the last word is never read.
            break;
        } else {
            // Only the word itself is set aside; a value meant for it is scanned next as an option
            // of its own.
            settings.unknownWords.push_back(word);
            continue;
        }
        ++settings.optionCount;
    }
    // "-q" alone leaves the count at 0 and shows the help, while "-q -v" counts 1 and does not.
    if (settings.optionCount == 0) settings.showHelp = true;
    return settings;
}

// A result does not prove that the option was given: a required output is listed from the start,
// perhaps with an empty name. The pointer holds until the list changes.
const RequestedOutput* requestedOutput(const RunSettings& settings, std::string_view word) {
    for (const RequestedOutput& output : settings.outputs) {
        if (output.row->word == word) return &output;
    }
    return nullptr;
}

PictureNameCheck checkPictureName(const std::string& name) {
    if (name.empty()) return {nullptr, console::noPictureName};
    const PictureFormat* format = pictureFormatFor(fileExtension(name));
    if (format == nullptr) return {nullptr, console::wrongPictureFormat};
    return {format, {}};
}

bool isLabelName(std::string_view name) {
    // Emptiness is tested first because front() needs at least one character.
    if (name.empty() || name.size() > longestLabelName || !isAsciiLetter(name.front())) {
        return false;
    }
    for (const char c : name) {
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_') return false;
    }
    return true;
}

std::optional<std::uint8_t> colourNumber(std::string_view value) {
    if (value.empty()) return std::nullopt;
    unsigned number = 0;
    for (const char c : value) {
        if (!isAsciiDigit(c)) return std::nullopt;
        number = number * 10 + static_cast<unsigned>(c - '0');
        // Tested after every digit, so the number is at most 15 before the next step and 159 after
        // it, and no length of input can overflow. "0015" passes through 0, 0, 1, 15; "16" stops
        // at its second digit.
        if (number > 15) return std::nullopt;
    }
    return static_cast<std::uint8_t>(number);
}

ColourNumbersCheck checkColourNumbers(const RunSettings& settings) {
    ColourNumbersCheck check;
    // Pairs each option with the place its number goes to; the order of the pairs decides which
    // bad value is reported when several are wrong.
    const std::pair<const ColourOption*, std::optional<std::uint8_t>*> options[] = {
        {&settings.background, &check.given.background},
        {&settings.multicolour1, &check.given.multicolour1},
        {&settings.multicolour2, &check.given.multicolour2},
    };
    for (const auto& [option, number] : options) {
        // An option not given leaves its number unset, which keeps it apart from a given 0.
        if (!option->given) continue;
        *number = colourNumber(option->value);
        if (!*number) {
            // May be the empty text, when no value followed the option, so callers must test
            // whether badValue is set, not whether it has characters.
            check.badValue = option->value;
            return check;
        }
    }
    return check;
}

SourceFormat sourceFormatOf(const RunSettings& settings) {
    return {settings.dialect, settings.hexNumbers,
            settings.labelOutput ? settings.labelName : std::string()};
}

bool parseSpriteAddress(std::string_view text, std::uint32_t& address) {
    const bool hex = !text.empty() && text.front() == '$';
    const std::string_view digits = hex ? text.substr(1) : text;
    // Refuses the empty text and a lone "$", which would otherwise pass as address 0.
    if (digits.empty()) return false;
    std::uint32_t value = 0;
    // Every character is checked even once the value is too large. "$2000" runs through 2, 32, 512
    // and 8192, a multiple of 64, and is accepted.
    for (const char c : digits) {
        std::uint32_t digit = 0;
        if (isAsciiDigit(c)) {
            digit = static_cast<std::uint32_t>(c - '0');
        } else if (hex && c >= 'a' && c <= 'f') {
            digit = static_cast<std::uint32_t>(c - 'a' + 10);
        } else if (hex && c >= 'A' && c <= 'F') {
            digit = static_cast<std::uint32_t>(c - 'A' + 10);
        } else {
            return false;
        }
        // Past $FFFF the value only has to stay too large: it cannot overflow.
        if (value <= 0xFFFF) value = value * (hex ? 16 : 10) + digit;
    }
    if (value > 0xFFC0 || value % 64 != 0) return false;
    address = value;
    return true;
}

std::string spriteAddressText(const RunSettings& settings) {
    if (settings.spriteAddressGiven) return settings.spriteAddress;
    constexpr char digits[] = "0123456789ABCDEF";
    std::string text = "$";
    // The shift binds tighter than `&`, so each turn takes one hex digit, highest first; four
    // turns cover 16 bits and keep leading zeros.
    for (int shift = 12; shift >= 0; shift -= 4) text += digits[defaultSpriteAddress >> shift & 15];
    return text;
}

std::string fileExtension(std::string_view name) {
    // Walks back from the end; the test before the decrement lets index 0 be looked at and skips
    // an empty name altogether.
    for (std::size_t i = name.size(); i-- > 0;) {
        const char c = name[i];
        if (c == '.') {
            const std::string_view rest = name.substr(i + 1);
            // Without a quote find gives npos and the whole rest is kept; `sheet.bmp"` gives
            // "bmp".
            return std::string(rest.substr(0, rest.find('"')));
        }
        // A path separator ends the search, so the dot of a folder, as in "old.d/sheet", is not
        // taken for an extension.
        if (i > 0 && (c == '/' || c == '\\')) break;
    }
    return std::string();
}

}  // namespace mevrolxx
