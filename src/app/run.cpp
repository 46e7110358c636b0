// The run sequence: the stages in their order, every console line, the pause and the end.
#include "app/run.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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
    outputs.push_back({settings.labelOutput ? &labelledSourceWriter : &sourceWriter,
                       settings.destinationFileName,
                       console::noSourceDestination,
                       {}});
    if (settings.rawOutput) {
        outputs.push_back({&rawWriter, settings.rawFileName, console::noRawDestination, {}});
    }
    if (settings.spritePadOutput) {
        const OutputWriter* layout =
            settings.spritePad2Layout ? &spritePad2Writer : &spritePadWriter;
        outputs.push_back(
            {layout, settings.spritePadFileName, console::noSpritePadDestination, {}});
    }
    if (settings.previewOutput) {
        outputs.push_back(
            {&previewWriter, settings.previewFileName, console::noPreviewDestination, {}});
    }
    return outputs;
}

// Whether `name` leads to the same regular file as an output created before `outputs[count]`.
bool sharesAFileWithAnEarlier(const std::vector<RunOutput>& outputs, std::size_t count,
                              const std::string& name) {
    const platform::FileKey key = platform::fileKeyOf(name);
    for (std::size_t k = 0; k < count; ++k) {
        if (platform::sameRegularFile(key, platform::fileKeyOf(outputs[k].file.id))) return true;
    }
    return false;
}

// The checks of the output stage, each ending the run at the first that fails: the source
// destination named; no output naming the source picture, so that nothing of it is truncated;
// then each output in turn: named, not a file an earlier output writes, created. Devices such
// as /dev/null may take several outputs.
RunEnd createOutputs(const std::string& sourceName, std::vector<RunOutput>& outputs) {
    if (outputs.front().name.empty()) return fail(outputs.front().noNameMessage);
    const platform::FileKey picture = platform::fileKeyOf(sourceName);
    for (const RunOutput& output : outputs) {
        if (!output.name.empty() &&
            platform::sameRegularFile(platform::fileKeyOf(output.name), picture)) {
            return fail(console::outputIsPicture(output.name));
        }
    }
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        RunOutput& output = outputs[k];
        if (output.name.empty()) return fail(output.noNameMessage);
        if (sharesAFileWithAnEarlier(outputs, k, output.name)) {
            return fail(console::outputsShareAFile(output.name));
        }
        if (!createOutputFile(output.file, output.name)) {
            return fail(console::cannotCreateOutput(output.name));
        }
    }
    return RunEnd::complete;
}

// The first output that has lost bytes in a write-out, or nullptr.
const RunOutput* firstFailedWrite(const std::vector<RunOutput>& outputs) {
    for (const RunOutput& output : outputs) {
        if (output.file.writeFailed) return &output;
    }
    return nullptr;
}

// Closes the outputs in order. With `report`, the first one whose bytes did not all arrive is
// reported and ends the closing: the rest are closed at the end of the run, after the pause.
RunEnd closeOutputs(std::vector<RunOutput>& outputs, bool report) {
    for (RunOutput& output : outputs) {
        if (!closeOutputFile(output.file) && report) {
            return fail(console::cannotWriteOutput(output.name));
        }
    }
    return RunEnd::complete;
}

void printSpriteLines(const RunSettings& settings, std::ptrdiff_t n, SpriteOrigin origin,
                      std::int32_t width) {
    if (settings.verbose) printLine("");
    const std::int64_t offset = static_cast<std::int64_t>(origin.y) * width + origin.x;
    printLine(console::progressLine(n, origin, offset).view());
    if (settings.verbose) printLine("");
}

// The row lines with "-v": every row, or the rows up to the one with an illegal colour, put
// together in place and handed to the console at once instead of a call for each (W3 30 pairs:
// -4.6 %, 3 of 30 slower; W1 +0.3 %, 16 of 30).
void printRowLines(const RunSettings& settings, const SpriteRecord& record,
                   const SpriteEncoding& encoding) {
    if (!settings.verbose) return;
    const int lastShown =
        encoding.illegalRow < spriteHeight ? encoding.illegalRow : spriteHeight - 1;
    char rows[spriteHeight * (console::longestRowLine + 2)];
    char* end = rows;
    for (int r = 0; r <= lastShown; ++r) {
        if (r > 0) {
            std::memcpy(end, "\r\n", 2);
            end += 2;
        }
        end = console::putRowLine(end, record, r, settings.hexNumbers, encoding.multicolour);
    }
    printLines(std::string_view(rows, static_cast<std::size_t>(end - rows)));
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
// output. A sprite with an illegal colour ends the run before anything of it is written, and so
// does, before its progress line, a sprite beyond the most an SPD version 1 file holds when that
// file is asked for. Every output's finish learns how the run ended.
RunEnd writeSprites(const RunSettings& settings, const Picture& picture, FrameScan& scan,
                    SpriteOrigin origin, std::vector<RunOutput>& outputs,
                    const OutputFormat& format) {
    const PixelBuffer& pixels = picture.pixels;
    std::vector<KeptSprite> kept;
    const bool keep = anyKeepsSprites(outputs);
    const bool spritePad2 = settings.spritePadOutput && settings.spritePad2Layout;
    RunOutcome outcome;
    outcome.kept = &kept;
    outcome.picture = &picture;
    SpriteRecord record;
    bool multicolour = false;
    std::ptrdiff_t n = 0;
    // An end through an error after its message: every output's last step, told how.
    const auto stop = [&](RunOutcome::End end) {
        outcome.end = end;
        finishOutputs(outputs, format, outcome);
        return RunEnd::failed;
    };
    do {
        if (spritePad2 && n == spritePad2MostSprites) {
            printLine(console::tooManySpritePad2Sprites);
            return stop(RunOutcome::End::error);
        }
        printSpriteLines(settings, n, origin, pixels.width);
        const SpriteEncoding encoding = encodeSprite(pixels, origin, multicolour, record);
        multicolour = encoding.multicolour;
        printRowLines(settings, record, encoding);
        if (encoding.illegalRow < spriteHeight) {
            for (const std::string_view line : console::illegalColourLines) printLine(line);
            outcome.failingOrigin = origin;
            outcome.illegalRow = encoding.illegalRow;
            return stop(RunOutcome::End::illegalColour);
        }
        const SpriteBlock block = {n, multicolour, &record};
        for (RunOutput& output : outputs) {
            if (output.writer->block != nullptr) output.writer->block(output.file, format, block);
        }
        if (keep) kept.push_back({origin, multicolour, record.bytes});
        ++n;
        if (const RunOutput* failed = firstFailedWrite(outputs)) {
            printLine(console::cannotWriteOutput(failed->name));
            return stop(RunOutcome::End::error);
        }
    } while (nextSpriteOrigin(pixels, scan, origin));
    finishOutputs(outputs, format, outcome);
    return RunEnd::complete;
}

// From the source name to the last sprite: each stage in turn, the first error ending the run.
RunEnd convertSheet(const RunSettings& settings, std::vector<RunOutput>& outputs) {
    const SourceNameCheck source = checkSourceName(settings.sourceFileName);
    if (source.format == nullptr) return fail(source.error);
    if (settings.labelOutput && !isLabelName(settings.labelName)) {
        return fail(console::badLabelName(settings.labelName));
    }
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
    if (const RunEnd end = createOutputs(settings.sourceFileName, outputs);
        end != RunEnd::complete) {
        return end;
    }
    const OutputFormat format = {sourceFormatOf(settings), spritePadColours(picture.palette)};
    for (RunOutput& output : outputs) {
        if (output.writer->header != nullptr) output.writer->header(output.file, format);
    }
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

void printLines(std::string_view lines) {
    platform::writeConsoleLine(lines);
}

int runProgram(const std::vector<std::string>& arguments) {
    printLine(console::bannerLine());
    const RunSettings settings = parseOptions(arguments);
    std::vector<RunOutput> outputs;
    RunEnd end = settings.showHelp ? printHelp() : convertSheet(settings, outputs);
    // A complete run's files are whole on disk while the prompt waits; after an error they are
    // closed, with what they hold, only after it, and what goes wrong then is not reported.
    if (end == RunEnd::complete) end = closeOutputs(outputs, true);
    if (settings.pauseAtEnd) pause();
    closeOutputs(outputs, false);
    // Build scripts stop on a non-zero status: every end through an error message gives 1.
    return end == RunEnd::failed ? 1 : 0;
}

}  // namespace mevrolxx
