// The command line: option scan into RunSettings, the help text and the source-name checks.
#include "app/options.h"

#include "app/run_state.h"

namespace mevrolxx {

namespace {

constexpr const char* helpLines[] = {
    "> Usage: mevrolxx.exe -s <sourcefile> -d <destination file> <parameter list>",
    "",
    "  -? -h -help This helptext.",
    "  -s <sourcefile> uncompressed 256color bitmap file.",
    "  -d <output file for sourcecode> ",
    "  -b <binary output file> ",
    "  -f <binary output filename for SpritePad",
    "  -v some info output.",
    "  -p Waits for <RETURN> key after execution.",
    "  -hex using hex values instead of decimal values in output sourcecode file.",
    "  -acme Uses ACME output format instead of Kickassembler.",
    "        ( !byte $00...)",
    "",
    "",
};

}  // namespace

std::string nextArgument(RunState& run) {
    if (run.nextArgumentIndex >= run.arguments.size()) return std::string();
    return run.arguments[run.nextArgumentIndex++];
}

void parseOptions(RunState& run) {
    RunSettings& settings = run.settings;
    for (;;) {
        const std::string word = nextArgument(run);
        if (word == "-?" || word == "-help" || word == "-h") {
            settings.showHelp = true;
        } else if (word == "-acme") {
            settings.acmeSyntax = true;
        } else if (word == "-b") {
            settings.rawOutput = true;
            settings.rawFileName = nextArgument(run);
        } else if (word == "-f") {
            // A value option like "-b", but not counted: "-f x.spd" alone still shows the help.
            settings.spritePadOutput = true;
            settings.spritePadFileName = nextArgument(run);
            continue;
        } else if (word == "-d") {
            settings.destinationFileName = nextArgument(run);
        } else if (word == "-hex") {
            settings.hexNumbers = true;
        } else if (word == "-s") {
            settings.sourceFileName = nextArgument(run);
        } else if (word == "-v") {
            settings.verbose = true;
        } else {
            // "-p" is the one recognised word that does not count.
            if (word == "-p") settings.pauseAtEnd = true;
            if (word.empty()) break;
            continue;
        }
        ++settings.optionCount;
    }
    if (settings.optionCount == 0) settings.showHelp = true;
}

void printHelp(RunState& run) {
    for (const char* line : helpLines) printLine(line);
    finishRun(run, true);
    endRun(run);
}

void checkSourceName(RunState& run) {
    const std::string& name = run.settings.sourceFileName;
    if (name.empty()) failRun(run, "Error: No source filename found.");
    std::string extension = fileExtension(name);
    for (char& c : extension) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (extension == "png") {
        run.pictureFormat = PictureFormat::png;
    } else if (extension != "bmp") {
        failRun(run,
                "Error: Wrong file format.Only *.bmp ,256colors, uncompressed files are allowed.");
    }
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
            i = close == std::string_view::npos ? line.size() : close + 1;
        } else {
            const std::size_t space = line.find(' ', i);
            const std::size_t end = space == std::string_view::npos ? line.size() : space;
            words.emplace_back(line.substr(i, end - i));
            i = end;
        }
    }
    if (!words.empty()) words.erase(words.begin());
    return words;
}

}  // namespace mevrolxx
