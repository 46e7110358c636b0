// The command line: option scan into RunSettings and the checks of the source name.
#include "app/options.h"

#include <utility>

#include "app/console_text.h"
#include "text/letter_case.h"

namespace mevrolxx {

namespace {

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

// The flags "-p", "-q", "--version", "-spd2", "-colours", "-overlays" and "-strict" and the value
// options "-l", "-at", "-bg", "-mc1", "-mc2", "-grid", "-scale" and "-palette" do not count: alone
// they show the help. "-spd2" only changes the layout of the "-f" file, "-at" only places the
// sprites of "-prg" and "-basic".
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
     "  -at <address> where -prg and -basic put the sprites: $2000 (the default), 0x2000 or 8192."},
    {"-colours", false, false, [](RunSettings& settings, std::string) { settings.colours = true; },
     "  -colours the pixels are C64 colours, not pens (RGB and RGBA PNGs always)."},
    {"-bg", true, false, setColour<&RunSettings::background>,
     "  -bg <0-15> the background colour of a sheet in colours."},
    {"-mc1", true, false, setColour<&RunSettings::multicolour1>,
     "  -mc1 <0-15> multicolour 1 of a sheet in colours."},
    {"-mc2", true, false, setColour<&RunSettings::multicolour2>,
     "  -mc2 <0-15> multicolour 2 of a sheet in colours."},
    {"-grid", true, false,
     [](RunSettings& settings, std::string value) {
         settings.gridGiven = true;
         settings.gridGap = std::move(value);
     },
     "  -grid <0-8> no frames: 24 x 21 cells from the top-left, this many pixels apart."},
    {"-scale", true, false,
     [](RunSettings& settings, std::string value) {
         settings.scaleGiven = true;
         settings.scale = std::move(value);
     },
     "  -scale <1-8> the sheet is drawn this many times larger."},
    {"-overlays", false, false,
     [](RunSettings& settings, std::string) { settings.overlays = true; },
     "  -overlays a sprite in colours may split into a multicolour sprite and a hires one over "
     "it."},
    {"-palette", true, false,
     [](RunSettings& settings, std::string value) {
         settings.paletteGiven = true;
         settings.palette = std::move(value);
     },
     "  -palette <name|index|file> the C64 palette of a sheet in colours (implies -colours)."},
    {"-q", false, false, [](RunSettings& settings, std::string) { settings.quiet = true; },
     "  -q no banner and no progress lines."},
    {"--version", false, false,
     [](RunSettings& settings, std::string) { settings.showVersion = true; },
     "  --version prints the version line and ends."},
    {"-strict", false, false, [](RunSettings& settings, std::string) { settings.strict = true; },
     "  -strict a run that writes a warning ends with an error (status 1), its files written."},
    // The spelling of the tool's own messages ("color"), as a user types it after reading them.
    {"-colors", false, false, [](RunSettings& settings, std::string) { settings.colours = true; },
     "  Every option may also start with two dashes (--acme, --help); -colors is -colours."},
};

const Option* optionFor(std::string_view word) {
    for (const Option& option : optionTable) {
        if (option.word == word) return &option;
    }
    return nullptr;
}

// The word without one of its two leading dashes ("--acme" is "-acme"), or the word itself when it
// does not start with two: every option and output word may be given either way. A word that is
// an option as given ("--version") is taken as given first.
std::string_view withOneDash(std::string_view word) {
    return word.starts_with("--") && !word.starts_with("---") ? word.substr(1) : word;
}

// Asks for the output of `kind` under `name`: a repeated option replaces the earlier name. The
// list stays in the order of the table, whose entries lie in one array.
void requestOutput(RunSettings& settings, const OutputKind& kind, std::string name) {
    std::vector<RequestedOutput>& outputs = settings.outputs;
    auto at = outputs.begin();
    while (at != outputs.end() && at->kind < &kind) ++at;
    if (at != outputs.end() && at->kind == &kind) {
        at->name = std::move(name);
        at->given = true;
    } else {
        outputs.insert(at, {&kind, std::move(name), true});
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
        if (kind.required) settings.outputs.push_back({&kind, {}, false});
    }
    ArgumentReader reader(arguments);
    for (std::string word = reader.next(); !word.empty(); word = reader.next()) {
        const Option* option = optionFor(word);
        const OutputKind* kind = option != nullptr ? nullptr : outputKindFor(word);
        if (option == nullptr && kind == nullptr) {
            option = optionFor(withOneDash(word));
            if (option == nullptr) kind = outputKindFor(withOneDash(word));
        }
        if (option != nullptr) {
            option->set(settings, option->takesValue ? reader.next() : std::string());
            if (option->counted) ++settings.optionCount;
        } else if (kind != nullptr) {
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
    // Emptiness is tested first because front() needs at least one character.
    if (name.empty() || name.size() > longestLabelName || !isAsciiLetter(name.front())) {
        return false;
    }
    for (const char c : name) {
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != '_') return false;
    }
    return true;
}

std::optional<int> smallNumber(std::string_view value, int least, int most) {
    if (value.empty()) return std::nullopt;
    int number = 0;
    for (const char c : value) {
        if (!isAsciiDigit(c)) return std::nullopt;
        number = number * 10 + (c - '0');
        if (number > most) return std::nullopt;
    }
    if (number < least) return std::nullopt;
    return number;
}

std::optional<std::uint8_t> colourNumber(std::string_view value) {
    const std::optional<int> number = smallNumber(value, 0, 15);
    if (!number) return std::nullopt;
    return static_cast<std::uint8_t>(*number);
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

bool givenColoursClash(const GivenColours& given) {
    const std::optional<std::uint8_t> numbers[] = {given.background, given.multicolour1,
                                                   given.multicolour2};
    for (std::size_t a = 0; a < 3; ++a) {
        for (std::size_t b = a + 1; b < 3; ++b) {
            if (numbers[a] && numbers[a] == numbers[b]) return true;
        }
    }
    return false;
}

SourceFormat sourceFormatOf(const RunSettings& settings) {
    return {settings.dialect, settings.hexNumbers,
            settings.labelOutput ? settings.labelName : std::string()};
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
