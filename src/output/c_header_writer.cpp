// The C header: extern declarations of the C file's array and colour table, and its constants.
#include "output/c_header_writer.h"

#include "output/asm_writer.h"
#include "output/named_constants.h"
#include "text/letter_case.h"

namespace mevrolxx {

namespace {

// The length of the folder part of a file name, up to and with its last slash; 0 for none.
std::size_t folderLength(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of("/\\");
    return slash == std::string_view::npos ? 0 : slash + 1;
}

// On every end: the declarations of what the C file holds for the sprites handed to the outputs.
OutputFailure cHeaderFinish(OutputFile& file, const OutputFormat& format,
                            const RunOutcome& outcome) {
    if (outcome.kept == nullptr || outcome.kept->empty()) return writeResult(file);
    // The array as the C file declares it: with the count of a complete run, on every end.
    const bool complete = outcome.end == RunOutcome::End::complete;
    CHeaderContents contents = {format.c.headerName, format.c.arrayName,
                                static_cast<std::size_t>(format.spriteCount), format.colours,
                                complete};
    if (complete && outcome.objects != nullptr) contents.objects = *outcome.objects;
    // The tags' constants come with a label name, as in the C file without a header.
    if (complete && outcome.animations != nullptr && !format.source.labelName.empty()) {
        contents.animations = *outcome.animations;
    }
    for (const std::string& line : cHeaderLines(contents)) writeLine(file, line);
    return writeResult(file);
}

}  // namespace

std::string cIncludeGuard(std::string_view fileName) {
    const std::size_t slash = fileName.find_last_of("/\\");
    const std::string_view base =
        slash == std::string_view::npos ? fileName : fileName.substr(slash + 1);
    std::string guard;
    for (const char c : base) {
        if (isAsciiLetter(c) || isAsciiDigit(c)) {
            guard += upperCase(c);
        } else {
            guard += '_';
        }
    }
    if (guard.empty() || guard.front() < 'A' || guard.front() > 'Z') guard = "H_" + guard;
    return guard;
}

std::vector<std::string> cConstantsEnum(std::string_view name, std::size_t sprites,
                                        const SpritePadColours& colours,
                                        const std::vector<SheetObject>& objects,
                                        const std::vector<SpriteAnimation>& animations) {
    std::vector<std::string> lines = {"enum {"};
    forEachNamedConstant(sprites, colours, objects, animations,
                         [&](std::string_view what, std::uint64_t value) {
                             if (lines.size() > 1) lines.back() += ",";
                             lines.push_back("    " + std::string(name) + std::string(what) +
                                             " = " + std::to_string(value));
                         });
    lines.push_back("};");
    return lines;
}

std::vector<std::string> cHeaderLines(const CHeaderContents& contents) {
    const std::string guard = cIncludeGuard(contents.fileName);
    const std::string count = std::to_string(contents.sprites);
    std::vector<std::string> lines = {
        "/* " + std::string(generatedHeaderText) + " */",
        "",
        "#ifndef " + guard,
        "#define " + guard,
        "",
        "extern const unsigned char " + contents.name + "[" + count + " * 64];",
    };
    if (contents.complete) {
        lines.push_back("extern const unsigned char " + contents.name + "_colours[" + count + "];");
        lines.push_back("");
        for (std::string& line : cConstantsEnum(contents.name, contents.sprites, contents.colours,
                                                contents.objects, contents.animations)) {
            lines.push_back(std::move(line));
        }
    }
    lines.push_back("");
    lines.push_back("#endif");
    return lines;
}

std::string cIncludeName(std::string_view cFileName, std::string_view headerFileName) {
    const std::size_t folder = folderLength(headerFileName);
    if (cFileName.substr(0, folderLength(cFileName)) == headerFileName.substr(0, folder)) {
        return std::string(headerFileName.substr(folder));
    }
    return std::string(headerFileName);
}

const OutputWriter cHeaderWriter = {nullptr, nullptr, cHeaderFinish, Kept::sprites, false, true};

}  // namespace mevrolxx
