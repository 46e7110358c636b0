// The run sequence: the stages in their order, every console line, the pause and the end.
#include "app/run.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

#include "app/console_text.h"
#include "app/options.h"
#include "app/output_table.h"
#include "picture/picture.h"
#include "output/outputs.h"
#include "platform/platform.h"
#include "sprites/frame_locator.h"
#include "sprites/sprite_colours.h"
#include "sprites/sprite_encoder.h"
#include "sprites/stray_pixels.h"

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

// A warning: one line on standard error, and the run goes on.
void warn(std::string_view text) {
    platform::writeErrorLine(text);
}

// The frame-colour pixels that the found frames' boxes do not account for, when there are any.
void warnOfStrayFramePixels(const PixelBuffer& pixels, FrameBoxes& boxes) {
    if (pixels.width <= 0) return;
    const StrayPixels stray = boxes.strayPixels(pixels);
    if (stray.count == 0) return;
    warn(console::strayFramePixelsWarning(stray.count, stray.first % pixels.width,
                                          stray.first / pixels.width));
}

// One output file the run was asked for, with what its checks need.
struct RunOutput {
    const OutputRow* row;
    const OutputWriter* writer;
    std::string name;
    OutputFile file;
};

// The outputs in the order they are checked, created, written and closed.
std::vector<RunOutput> requestedOutputs(const RunSettings& settings) {
    std::vector<RunOutput> outputs;
    for (const RequestedOutput& output : settings.outputs) {
        outputs.push_back({output.row, &output.row->writerFor(settings), output.name, {}});
    }
    return outputs;
}

// Whether the file of `key` is that of an output created before `outputs[count]`.
bool sharesAFileWithAnEarlier(const std::vector<RunOutput>& outputs, std::size_t count,
                              const platform::FileKey& key) {
    for (std::size_t k = 0; k < count; ++k) {
        if (platform::sameRegularFile(key, platform::fileKeyOf(outputs[k].file.id))) return true;
    }
    return false;
}

// The checks of the output stage, each ending the run at the first that fails: the source
// destination named; no output naming the source picture; then each output in turn: named,
// neither a file an earlier output writes nor the console's own, opened. Devices such as
// /dev/null may take several outputs. Only when every output is open is any of them emptied, so
// that a failing check leaves every existing file as it was (one the run created stays, empty).
RunEnd createOutputs(const std::string& pictureName, std::vector<RunOutput>& outputs) {
    if (outputs.front().name.empty()) return fail(outputs.front().row->noNameMessage);
    const platform::FileKey picture = platform::fileKeyOf(pictureName);
    for (const RunOutput& output : outputs) {
        if (!output.name.empty() &&
            platform::sameRegularFile(platform::fileKeyOf(output.name), picture)) {
            return fail(console::outputIsPicture(output.name));
        }
    }
    // The files that standard output and standard error write into: the console lines would
    // land inside an output that is one of them.
    const platform::FileKey consoleFiles[] = {platform::standardOutputKey(),
                                              platform::standardErrorKey()};
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        RunOutput& output = outputs[k];
        if (output.name.empty()) return fail(output.row->noNameMessage);
        const platform::FileKey key = platform::fileKeyOf(output.name);
        if (sharesAFileWithAnEarlier(outputs, k, key) ||
            platform::sameRegularFile(key, consoleFiles[0]) ||
            platform::sameRegularFile(key, consoleFiles[1])) {
            return fail(console::outputsShareAFile(output.name));
        }
        if (!createOutputFile(output.file, output.name)) {
            return fail(console::cannotCreateOutput(output.name));
        }
    }
    for (RunOutput& output : outputs) {
        if (!emptyOutputFile(output.file)) return fail(console::cannotWriteOutput(output.name));
    }
    return RunEnd::complete;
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

// The progress line, with "-v" between empty lines; nothing with "-q".
void printSpriteLines(const RunSettings& settings, std::ptrdiff_t n, SpriteOrigin origin,
                      std::int32_t width) {
    if (settings.quiet) return;
    if (settings.verbose) printLine("");
    const std::int64_t offset = static_cast<std::int64_t>(origin.y) * width + origin.x;
    printLine(console::progressLine(n, origin, offset).view());
    if (settings.verbose) printLine("");
}

// The row lines with "-v": every row, or the rows up to the one with an illegal colour, put
// together in place and handed to the console at once instead of a call for each.
// W3 -4.6 %, `bench/pairs.sh A B W3 30`.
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
    printLine(std::string_view(rows, static_cast<std::size_t>(end - rows)));
}

// Every output's last step, told how the run ended; the first output whose finish failed, or
// nullptr.
const RunOutput* finishOutputs(std::vector<RunOutput>& outputs, const OutputFormat& format,
                               const RunOutcome& outcome) {
    const RunOutput* failed = nullptr;
    for (RunOutput& output : outputs) {
        if (output.writer->finish == nullptr) continue;
        // Only a writer that draws the picture is handed it.
        RunOutcome told = outcome;
        if (!output.writer->drawsPicture) told.picture = nullptr;
        if (output.writer->finish(output.file, format, told) != OutputFailure::none &&
            failed == nullptr) {
            failed = &output;
        }
    }
    return failed;
}

// The most a writer asks the run to keep of every sprite.
Kept keptFor(const std::vector<RunOutput>& outputs) {
    Kept kept = Kept::nothing;
    for (const RunOutput& output : outputs) kept = std::max(kept, output.writer->kept);
    return kept;
}

// The first sprite number that one of the outputs cannot take, and that output; the number is
// PTRDIFF_MAX when every output takes any number of sprites.
struct SpriteLimit {
    std::ptrdiff_t sprites = PTRDIFF_MAX;
    const RunOutput* output = nullptr;
};

SpriteLimit spriteLimitOf(const std::vector<RunOutput>& outputs, const OutputFormat& format) {
    SpriteLimit limit;
    for (const RunOutput& output : outputs) {
        if (output.writer->mostSprites == nullptr) continue;
        const std::ptrdiff_t most = output.writer->mostSprites(format);
        if (most < limit.sprites) limit = {most, &output};
    }
    return limit;
}

// The header of every output; the first output whose header failed, or nullptr.
const RunOutput* writeHeaders(std::vector<RunOutput>& outputs, const OutputFormat& format) {
    for (RunOutput& output : outputs) {
        if (output.writer->header != nullptr &&
            output.writer->header(output.file, format) != OutputFailure::none) {
            return &output;
        }
    }
    return nullptr;
}

// One sprite's block in every output; the first output whose block failed, or nullptr.
const RunOutput* writeBlocks(std::vector<RunOutput>& outputs, const OutputFormat& format,
                             const SpriteBlock& block) {
    const RunOutput* failed = nullptr;
    for (RunOutput& output : outputs) {
        if (output.writer->block != nullptr &&
            output.writer->block(output.file, format, block) != OutputFailure::none &&
            failed == nullptr) {
            failed = &output;
        }
    }
    return failed;
}

// The sprites of the run in scan order: found one at a time, or for a sheet in colours all
// found already, with what was decided for each.
struct PictureSprites {
    FrameScan scan;
    SpriteOrigin first;
    std::vector<SpriteOrigin> origins;         // a sheet in colours: every one
    const ColourDecision* decision = nullptr;  // a sheet in colours

    // The origin of sprite n, right after sprite n - 1's; false when there is none.
    bool next(const PixelBuffer& pixels, std::ptrdiff_t n, SpriteOrigin& origin) {
        if (decision == nullptr) return nextSpriteOrigin(pixels, scan, origin);
        const auto k = static_cast<std::size_t>(n);
        if (k >= origins.size()) return false;
        origin = origins[k];
        return true;
    }
};

// Packs sprite n: with pens the run's sticky multicolour goes on from `multicolour`; in colours
// the sprite takes its own packing and colour. Sets `ownColour`.
SpriteEncoding packSprite(const PixelBuffer& pixels, const PictureSprites& sprites,
                          std::ptrdiff_t n, SpriteOrigin origin, bool multicolour,
                          const OutputFormat& format, SpriteRecord& record,
                          std::uint8_t& ownColour) {
    if (sprites.decision == nullptr) {
        const SpriteEncoding encoding = encodeSprite(pixels, origin, multicolour, record);
        ownColour = penSpriteColour(encoding.multicolour, format.colours);
        return encoding;
    }
    const SpriteColouring& colouring = sprites.decision->sprites[static_cast<std::size_t>(n)];
    SpritePens pens;
    spritePens(pixels, origin, *sprites.decision, colouring, pens);
    ownColour = colouring.own;
    return encodePens(pens.data(), colouring.multicolour, record);
}

// The headers, then sprite after sprite, in scan order from the first on: its console lines,
// then its block in each output. A sprite with an illegal colour ends the run before anything of
// it is written, and so does, before its progress line, a sprite beyond the most an output holds.
// Every output's finish learns how the run ended. The sprites that lost pixels to a multicolour
// packing they did not need are told of at the end, on every end; after a complete run, so are
// the frame-colour pixels that are on no frame.
RunEnd writeSprites(const RunSettings& settings, const Picture& picture, PictureSprites& sprites,
                    std::vector<RunOutput>& outputs, const OutputFormat& format) {
    SpriteOrigin origin = sprites.first;
    const PixelBuffer& pixels = picture.pixels;
    std::vector<KeptSprite> kept;
    std::vector<KeptPictures> keptPictures;
    const Kept keep = keptFor(outputs);
    const SpriteLimit limit = spriteLimitOf(outputs, format);
    RunOutcome outcome;
    outcome.kept = &kept;
    outcome.pictures = &keptPictures;
    outcome.picture = &picture;
    SpriteRecord record;
    bool multicolour = false;
    std::ptrdiff_t n = 0;
    FrameBoxes boxes(pixels.width);  // every sprite's, for the frame check at the end
    std::uint64_t losses = 0;
    std::ptrdiff_t firstLoss = 0;
    const auto warnOfLosses = [&] {
        if (losses > 0) warn(console::multicolourLossWarning(losses, firstLoss));
    };
    // An end through an error after its message: every output's last step, told how; what goes
    // wrong in them then is not reported.
    const auto stop = [&](RunOutcome::End end) {
        warnOfLosses();
        outcome.end = end;
        finishOutputs(outputs, format, outcome);
        return RunEnd::failed;
    };
    if (const RunOutput* failed = writeHeaders(outputs, format)) {
        printLine(console::cannotWriteOutput(failed->name));
        return stop(RunOutcome::End::error);
    }
    do {
        if (n == limit.sprites) {
            printLine(limit.output->row->tooManySpritesMessage(settings));
            return stop(RunOutcome::End::error);
        }
        printSpriteLines(settings, n, origin, pixels.width);
        std::uint8_t ownColour = 0;
        const SpriteEncoding encoding =
            packSprite(pixels, sprites, n, origin, multicolour, format, record, ownColour);
        multicolour = encoding.multicolour;
        printRowLines(settings, record, encoding);
        if (encoding.illegalRow < spriteHeight) {
            for (const std::string_view line : console::illegalColourLines) printLine(line);
            warn(console::illegalColourPlace(encoding.illegalIndex,
                                             origin.x + encoding.illegalColumn,
                                             origin.y + encoding.illegalRow, n));
            outcome.failingOrigin = origin;
            outcome.illegalRow = encoding.illegalRow;
            return stop(RunOutcome::End::illegalColour);
        }
        const RunOutput* failed =
            writeBlocks(outputs, format, {n, multicolour, &record, ownColour});
        if (keep != Kept::nothing) kept.push_back({origin, multicolour, record.bytes, ownColour});
        if (keep == Kept::spritesAndPictures) keptPictures.push_back(record.rowPictures);
        boxes.add(origin);
        if (encoding.losesPixels && losses++ == 0) firstLoss = n;
        ++n;
        if (failed != nullptr) {
            printLine(console::cannotWriteOutput(failed->name));
            return stop(RunOutcome::End::error);
        }
    } while (sprites.next(pixels, n, origin));
    warnOfLosses();
    if (const RunOutput* failed = finishOutputs(outputs, format, outcome)) {
        return fail(console::cannotWriteOutput(failed->name));
    }
    warnOfStrayFramePixels(pixels, boxes);
    return RunEnd::complete;
}

// The end for the first output that cannot be made for a picture of this size, or `complete`.
RunEnd checkPictureSize(const std::vector<RunOutput>& outputs, const PixelBuffer& pixels) {
    for (const RunOutput& output : outputs) {
        const auto fits = output.writer->fitsPicture;
        if (fits != nullptr && !fits(pixels.width, pixels.height)) {
            return fail(output.row->pictureTooLargeMessage);
        }
    }
    return RunEnd::complete;
}

// A sheet read as colours: every frame first, as the decisions and the checks look at all the
// sprites; then the line that tells what was decided (not with "-q"), or the first fault. The
// outputs take the decisions through `format` (`decision` and `shown` must outlive it).
RunEnd decidePictureColours(const RunSettings& settings, const Picture& picture,
                            const GivenColours& given, PictureSprites& sprites,
                            ColourDecision& decision, PicturePalette& shown, OutputFormat& format) {
    sprites.origins.push_back(sprites.first);
    for (SpriteOrigin origin; nextSpriteOrigin(picture.pixels, sprites.scan, origin);) {
        sprites.origins.push_back(origin);
    }
    const ColourFault fault =
        decideColours(picture.pixels, picture.colours, sprites.origins, given, decision);
    if (!settings.quiet) printLine(console::coloursLine(decision));
    if (fault.kind != ColourFault::Kind::none) {
        return fail(console::colourFaultMessage(fault, decision));
    }
    sprites.decision = &decision;
    // Each sprite has its own colour; the pen convention's two are not used.
    format.colours = {decision.background, decision.multicolour1, decision.multicolour2,
                      decision.background, decision.background};
    format.palette = decision.palette;
    shown = shownColours(picture.colours, decision);
    format.pictureShownAs = &shown;
    return RunEnd::complete;
}

// From the source name to the last sprite: each stage in turn, the first error ending the run.
RunEnd convertPicture(const RunSettings& settings, std::vector<RunOutput>& outputs) {
    const PictureNameCheck source = checkPictureName(settings.pictureFileName);
    if (source.format == nullptr) return fail(source.error);
    if (settings.labelOutput && !isLabelName(settings.labelName)) {
        return fail(console::badLabelName(settings.labelName));
    }
    std::uint32_t spriteAddress = defaultSpriteAddress;
    if (settings.spriteAddressGiven && !parseSpriteAddress(settings.spriteAddress, spriteAddress)) {
        return fail(console::badSpriteAddress(settings.spriteAddress));
    }
    const ColourNumbersCheck numbers = checkColourNumbers(settings);
    if (numbers.badValue) return fail(console::badColourNumber(*numbers.badValue));
    Picture picture;
    const ReadFailure failure =
        readPicture(settings.pictureFileName, *source.format,
                   settings.colours ? PixelMeaning::colours : PixelMeaning::pens, picture);
    if (failure != ReadFailure::none) return fail(console::readFailureMessage(failure));
    if (picture.pixels.missing > 0) warn(console::cutPictureWarning(picture.pixels.missing));
    PictureSprites sprites;
    if (!nextSpriteOrigin(picture.pixels, sprites.scan, sprites.first)) {
        fail(console::noSpriteData);
        // The one place a user learns why: every pixel of the frame colour is on no frame.
        FrameBoxes none(picture.pixels.width);
        warnOfStrayFramePixels(picture.pixels, none);
        return RunEnd::failed;
    }
    outputs = requestedOutputs(settings);
    if (const RunEnd end = checkPictureSize(outputs, picture.pixels); end != RunEnd::complete) {
        return end;
    }
    OutputFormat format = {sourceFormatOf(settings), spritePadColours(picture.palette),
                           spriteAddress};
    ColourDecision decision;
    PicturePalette shown;
    if (picture.colours.read) {
        if (const RunEnd end = decidePictureColours(settings, picture, numbers.given, sprites,
                                                    decision, shown, format);
            end != RunEnd::complete) {
            return end;
        }
    }
    if (const RunEnd end = createOutputs(settings.pictureFileName, outputs);
        end != RunEnd::complete) {
        return end;
    }
    return writeSprites(settings, picture, sprites, outputs, format);
}

RunEnd printHelp() {
    for (const std::string_view line : console::helpLines) printLine(line);
    for (const std::string_view line : console::newerHelpLines) printLine(line);
    printLine("");
    printLine("");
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

int runProgram() {
    std::vector<std::string> arguments;
    try {
        arguments = platform::arguments();
    } catch (const std::bad_alloc&) {
        printLine(console::outOfMemory);
        return 1;
    }
    return runProgram(arguments);
}

int runProgram(const std::vector<std::string>& arguments) {
    RunSettings settings;
    std::vector<RunOutput> outputs;
    RunEnd end = RunEnd::failed;
    try {
        settings = parseOptions(arguments);
        if (settings.showVersion || !settings.quiet) printLine(console::bannerLine());
        for (const std::string& word : settings.unknownWords) {
            warn(console::unknownOptionWarning(word));
        }
        if (settings.showVersion) return 0;
        end = settings.showHelp ? printHelp() : convertPicture(settings, outputs);
        // A complete run's files are whole on disk while the prompt waits; after an error they
        // are closed, with what they hold, only after it, and what goes wrong then is not
        // reported.
        if (end == RunEnd::complete) end = closeOutputs(outputs, true);
    } catch (const std::bad_alloc&) {
        // Wherever memory ran out, the run ends like any error: the files keep what they hold.
        end = fail(console::outOfMemory);
    }
    if (settings.pauseAtEnd) pause();
    closeOutputs(outputs, false);
    // Build scripts stop on a non-zero status: every end through an error message gives 1, and
    // so does the help shown for want of an option, which is a mistake in the command; the help
    // asked for, or for a run without any argument, gives 0.
    if (end == RunEnd::help) return settings.helpAsked || arguments.empty() ? 0 : 1;
    return end == RunEnd::failed ? 1 : 0;
}

}  // namespace mevrolxx
