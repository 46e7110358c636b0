// The run sequence: the stages in their order, every console line, the pause and the end.
#include "app/run.h"

#include <cstddef>
#include <cstdint>

#include "app/console_text.h"
#include "app/options.h"
#include "bitmap/bitmap.h"
#include "output/outputs.h"
#include "output/preview_writer.h"
#include "platform/platform.h"
#include "sprites/frame_locator.h"
#include "sprites/sprite_encoder.h"

namespace mevrolxx {

namespace {

// How a run ended.
enum class RunEnd {
    complete,  // every sprite written
    help,      // the help text was shown
    failed,    // an error message was printed
};

RunEnd fail(std::string_view message) {
    printLine(message);
    return RunEnd::failed;
}

// One output file the run was asked for, with what its checks need.
struct RunOutput {
    const OutputWriter* writer;
    std::string name;
    std::string_view noNameMessage;  // when the option was given without a name
    OutputFile file;
};

// The outputs in the order they are checked, created, written and closed.
std::vector<RunOutput> requestedOutputs(const RunSettings& settings) {
    std::vector<RunOutput> outputs;
    outputs.push_back(
        {&sourceWriter, settings.destinationFileName, console::noSourceDestination, {}});
    if (settings.rawOutput) {
        outputs.push_back({&rawWriter, settings.rawFileName, console::noRawDestination, {}});
    }
    if (settings.spritePadOutput) {
        outputs.push_back(
            {&spritePadWriter, settings.spritePadFileName, console::noSpritePadDestination, {}});
    }
    if (settings.previewOutput) {
        outputs.push_back(
            {&previewWriter, settings.previewFileName, console::noPreviewDestination, {}});
    }
    return outputs;
}

// Each output's name is checked just before it is created, so an empty name ends the run with
// the outputs before it already created and empty. A file that cannot be created is no file,
// which takes every write and keeps nothing.
RunEnd createOutputs(std::vector<RunOutput>& outputs) {
    for (RunOutput& output : outputs) {
        if (output.name.empty()) return fail(output.noNameMessage);
        createOutputFile(output.file, output.name);
    }
    return RunEnd::complete;
}

void closeOutputs(std::vector<RunOutput>& outputs) {
    for (RunOutput& output : outputs) closeOutputFile(output.file);
}

void printSpriteLines(const RunSettings& settings, std::ptrdiff_t n, SpriteOrigin origin,
                      std::int32_t width) {
    if (settings.verbose) printLine("");
    const std::int64_t offset = static_cast<std::int64_t>(origin.y) * width + origin.x;
    printLine(console::progressLine(n, origin, offset));
    if (settings.verbose) printLine("");
}

// The row lines with "-v": every row, or the rows up to the one with an illegal colour.
void printRowLines(const RunSettings& settings, const SpriteRecord& record,
                   const SpriteEncoding& encoding, std::string& line) {
    if (!settings.verbose) return;
    const int lastShown =
        encoding.illegalRow < spriteHeight ? encoding.illegalRow : spriteHeight - 1;
    for (int r = 0; r <= lastShown; ++r) {
        console::buildRowLine(line, record, r, settings.hexNumbers, encoding.multicolour);
        printLine(line);
    }
}

void finishOutputs(std::vector<RunOutput>& outputs, const OutputFormat& format,
                   const RunOutcome& outcome) {
    for (RunOutput& output : outputs) {
        if (output.writer->finish != nullptr) output.writer->finish(output.file, format, outcome);
    }
}

bool anyKeepsSprites(const std::vector<RunOutput>& outputs) {
    for (const RunOutput& output : outputs) {
        if (output.writer->keepsSprites) return true;
    }
    return false;
}

// Sprite after sprite, in scan order from `origin` on: its console lines, then its block in each
// output. A sprite with an illegal colour ends the run before anything of it is written. Every
// output's finish learns how the run ended.
RunEnd writeSprites(const RunSettings& settings, const Picture& picture, FrameScan& scan,
                    SpriteOrigin origin, std::vector<RunOutput>& outputs,
                    const OutputFormat& format) {
    const PixelBuffer& pixels = picture.pixels;
    std::vector<KeptSprite> kept;
    const bool keep = anyKeepsSprites(outputs);
    RunOutcome outcome;
    outcome.kept = &kept;
    outcome.picture = &picture;
    SpriteRecord record;
    std::string rowLine;
    bool multicolour = false;
    std::ptrdiff_t n = 0;
    do {
        printSpriteLines(settings, n, origin, pixels.width);
        const SpriteEncoding encoding = encodeSprite(pixels, origin, multicolour, record);
        multicolour = encoding.multicolour;
        printRowLines(settings, record, encoding, rowLine);
        if (encoding.illegalRow < spriteHeight) {
            for (const std::string_view line : console::illegalColourLines) printLine(line);
            outcome.end = RunOutcome::End::illegalColour;
            outcome.failingOrigin = origin;
            outcome.illegalRow = encoding.illegalRow;
            finishOutputs(outputs, format, outcome);
            return RunEnd::failed;
        }
        const SpriteBlock block = {n, multicolour, &record};
        for (RunOutput& output : outputs) output.writer->block(output.file, format, block);
        if (keep) kept.push_back({origin, multicolour, record.bytes});
        outcome.sprites = ++n;
    } while (nextSpriteOrigin(pixels, scan, origin));
    finishOutputs(outputs, format, outcome);
    return RunEnd::complete;
}

// From the source name to the last sprite: each stage in turn, the first error ending the run.
RunEnd convertSheet(const RunSettings& settings, std::vector<RunOutput>& outputs) {
    const SourceNameCheck source = checkSourceName(settings.sourceFileName);
    if (source.format == nullptr) return fail(source.error);
    Picture picture;
    const ReadFailure failure = readBitmap(settings.sourceFileName, *source.format, picture);
    if (failure != ReadFailure::none) return fail(console::readFailureMessage(failure));
    FrameScan scan;
    SpriteOrigin origin;
    if (!nextSpriteOrigin(picture.pixels, scan, origin)) return fail(console::noSpriteData);
    if (settings.previewOutput && !previewFits(picture.pixels.width, picture.pixels.height)) {
        return fail(console::sheetTooLargeForPreview);
    }
    outputs = requestedOutputs(settings);
    if (const RunEnd end = createOutputs(outputs); end != RunEnd::complete) return end;
    const OutputFormat format = {{settings.acmeSyntax, settings.hexNumbers},
                                 spritePadColours(picture.palette)};
    for (RunOutput& output : outputs) output.writer->header(output.file, format);
    return writeSprites(settings, picture, scan, origin, outputs, format);
}

RunEnd printHelp() {
    for (const std::string_view line : console::helpLines) printLine(line);
    return RunEnd::help;
}

// With "-p": the prompt, then one line of input.
void pause() {
    printLine(console::pausePrompt);
    platform::readConsoleLine();
}

}  // namespace

void printLine(std::string_view text) {
    platform::writeConsoleLine(text);
}

int runProgram(const std::vector<std::string>& arguments) {
    printLine(console::bannerLine());
    const RunSettings settings = parseOptions(arguments);
    std::vector<RunOutput> outputs;
    const RunEnd end = settings.showHelp ? printHelp() : convertSheet(settings, outputs);
    // A complete run's files are whole on disk while the prompt waits; after an error they are
    // closed, with what they hold, only after it.
    if (end == RunEnd::complete) closeOutputs(outputs);
    if (settings.pauseAtEnd) pause();
    closeOutputs(outputs);
    return 0;
}

}  // namespace mevrolxx
