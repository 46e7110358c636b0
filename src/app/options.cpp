// The command line: option scan into RunSettings and the checks of the source name.
#include "app/options.h"

#include <utility>

#include "app/console_text.h"

namespace mevrolxx {

namespace {

bool isAsciiLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c) {
    return c >= '0' && c <= '9';
}

void askForHelp(RunSettings& settings, std::string) {
    settings.showHelp = true;
    settings.helpAsked = true;
}

// A dialect flag: the last one given wins.
template <SourceDialect dialect>
void setDialect(RunSettings& settings, std::string) {
    settings.dialect = dialect;
}

// A colour number option: the last value given counts, checked only with the other settings.
template <ColourOption RunSettings::*option>
void setColour(RunSettings& settings, std::string value) {
    settings.*option = {true, std::move(value)};
}

// The flags "-p", "-q", "--version", "-spd2", "-colours" and "-overlays" and the value options
// "-l", "-at",
// "-bg", "-mc1" and "-mc2" do not count: alone they show the help. "-spd2" only changes the
// layout of the "-f" file, "-at" only places the sprites of "-prg" and "-basic".
constexpr Option optionTable[] = {
    {"-?", false, true, askForHelp},
    {"-h", false, true, askForHelp},
    {"-help", false, true, askForHelp},
    {"-s", true, true,
     [](RunSettings& settings, std::string value) { settings.pictureFileName = std::move(value); }},
    {"-v", false, true, [](RunSettings& settings, std::string) { settings.verbose = true; }},
    {"-p", false, false, [](RunSettings& settings, std::string) { settings.pauseAtEnd = true; }},
    {"-hex", false, true, [](RunSettings& settings, std::string) { settings.hexNumbers = true; }},
    {"-acme", false, true, setDialect<SourceDialect::acme>},
    {"-spd2", false, false,
     [](RunSettings& settings, std::string) { settings.spritePad2Layout = true; },
     "  -spd2 writes the SpritePad file as SpritePad 2.0 does (SPD version 1)."},
    {"-64tass", false, true, setDialect<SourceDialect::tass64>,
     "  -64tass Uses 64tass output format instead of Kickassembler."},
    {"-ca65", false, true, setDialect<SourceDialect::ca65>,
     "  -ca65 Uses ca65 output format instead of Kickassembler."},
    {"-dasm", false, true, setDialect<SourceDialect::dasm>,
     "  -dasm Uses dasm output format instead of Kickassembler."},
    {"-xa", false, true, setDialect<SourceDialect::xa>,
     "  -xa Uses xa output format instead of Kickassembler."},
    {"-l", true, false,
     [](RunSettings& settings, std::string value) {
         settings.labelOutput = true;
         settings.labelName = std::move(value);
     },
     "  -l <name> labels name_0, name_1, ..., a colour table and constants in the sourcecode."},
    {"-at", true, false,
     [](RunSettings& settings, std::string value) {
         settings.spriteAddressGiven = true;
         settings.spriteAddress = std::move(value);
     },
     "  -at <address> where -prg and -basic put the sprites: $2000 (the default) or 8192."},
    {"-colours", false, false, [](RunSettings& settings, std::string) { settings.colours = true; },
     "  -colours the pixels are C64 colours, not pens (RGB and RGBA PNGs always)."},
    {"-bg", true, false, setColour<&RunSettings::background>,
     "  -bg <0-15> the background colour of a sheet in colours."},
    {"-mc1", true, false, setColour<&RunSettings::multicolour1>,
     "  -mc1 <0-15> multicolour 1 of a sheet in colours."},
    {"-mc2", true, false, setColour<&RunSettings::multicolour2>,
     "  -mc2 <0-15> multicolour 2 of a sheet in colours."},
    {"-overlays", false, false,
     [](RunSettings& settings, std::string) { settings.overlays = true; },
     "  -overlays a sprite in colours may split into a multicolour sprite and a hires one over "
     "it."},
    {"-q", false, false, [](RunSettings& settings, std::string) { settings.quiet = true; },
     "  -q no banner and no progress lines."},
    {"--version", false, false,
     [](RunSettings& settings, std::string) { settings.showVersion = true; },
     "  --version prints the version line and ends."},
};

const Option* optionFor(std::string_view word) {
    for (const Option& option : optionTable) {
        if (option.word == word) return &option;
    }
    return nullptr;
}

// Asks for the output of `kind` under `name`: a repeated option replaces the earlier name. The
// list stays in the order of the table, whose entries lie in one array.
void requestOutput(RunSettings& settings, const OutputKind& kind, std::string name) {
    std::vector<RequestedOutput>& outputs = settings.outputs;
    auto at = outputs.begin();
    while (at != outputs.end() && at->kind < &kind) ++at;
    if (at != outputs.end() && at->kind == &kind) {
        at->name = std::move(name);
    } else {
        outputs.insert(at, {&kind, std::move(name)});
    }
}

// The arguments one after another; the empty text once all have been read.
class ArgumentReader {
public:
    explicit ArgumentReader(const std::vector<std::string>& arguments) : arguments_(arguments) {}
    std::string next() { return next_ < arguments_.size() ? arguments_[next_++] : std::string(); }

private:
    const std::vector<std::string>& arguments_;
    std::size_t next_ = 0;
};

// The help lines of the outputs that follow the option `word`'s line (before every option's for
// the empty word), in the order of the table.
void addOutputHelpLines(std::vector<std::string_view>& lines, std::string_view word) {
    for (const OutputKind& kind : outputKinds()) {
        if (!kind.helpLine.empty() && kind.helpAfter == word) lines.push_back(kind.helpLine);
    }
}

}  // namespace

std::span<const Option> options() {
    return optionTable;
}

RunSettings parseOptions(const std::vector<std::string>& arguments) {
    RunSettings settings;
    for (const OutputKind& kind : outputKinds()) {
        if (kind.required) settings.outputs.push_back({&kind, {}});
    }
    ArgumentReader reader(arguments);
    for (std::string word = reader.next(); !word.empty(); word = reader.next()) {
        if (const Option* option = optionFor(word)) {
            option->set(settings, option->takesValue ? reader.next() : std::string());
            if (option->counted) ++settings.optionCount;
        } else if (const OutputKind* kind = outputKindFor(word)) {
            requestOutput(settings, *kind, reader.next());
            if (kind->counted) ++settings.optionCount;
        } else {
            settings.unknownWords.push_back(std::move(word));
        }
    }
    if (settings.optionCount == 0) settings.showHelp = true;
    return settings;
}

std::vector<std::string_view> addedHelpLines() {
    std::vector<std::string_view> lines;
    addOutputHelpLines(lines, {});
    for (const Option& option : optionTable) {
        if (!option.helpLine.empty()) lines.push_back(option.helpLine);
        addOutputHelpLines(lines, option.word);
    }
    return lines;
}

const RequestedOutput* requestedOutput(const RunSettings& settings, std::string_view word) {
    for (const RequestedOutput& output : settings.outputs) {
        if (output.kind->word == word) return &output;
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
        if (number > 15) return std::nullopt;
    }
    return static_cast<std::uint8_t>(number);
}

ColourNumbersCheck checkColourNumbers(const RunSettings& settings) {
    ColourNumbersCheck check;
    const std::pair<const ColourOption*, std::optional<std::uint8_t>*> options[] = {
        {&settings.background, &check.given.background},
        {&settings.multicolour1, &check.given.multicolour1},
        {&settings.multicolour2, &check.given.multicolour2},
    };
    for (const auto& [option, number] : options) {
        if (!option->given) continue;
        *number = colourNumber(option->value);
        if (!*number) {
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
    if (digits.empty()) return false;
    std::uint32_t value = 0;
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
    for (int shift = 12; shift >= 0; shift -= 4) text += digits[defaultSpriteAddress >> shift & 15];
    return text;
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
