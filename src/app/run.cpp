// The run sequence: the stages in their order, every console line, the pause and the end.
#include "app/run.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <utility>

#include "app/console_text.h"
#include "app/options.h"
#include "app/output_table.h"
#include "app/run_plan.h"
#include "app/tag_animations.h"
#include "c64/memory_map.h"
#include "output/basic_writer.h"
#include "output/outputs.h"
#include "picture/picture.h"
#include "picture/picture_scale.h"
#include "platform/platform.h"
#include "sprites/frame_locator.h"
#include "sprites/grid_cells.h"
#include "sprites/object_frame.h"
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

// Whether the run has written a warning, for "-strict"; set by warn, cleared as a run starts.
bool warningWritten = false;

// An error line: on standard output as it has always been, and its copy after the tool's name on
// standard error, so that a build log shows it also when standard output goes elsewhere ("-q" or
// not).
void printError(std::string_view message) {
    printLine(message);
    // Put together without the heap where it fits: the message may be that memory ran out.
    const std::string_view prefix = console::errorCopyPrefix;
    char copy[512];
    if (prefix.size() + message.size() <= sizeof copy) {
        std::memcpy(copy, prefix.data(), prefix.size());
        std::memcpy(copy + prefix.size(), message.data(), message.size());
        platform::writeErrorLine(std::string_view(copy, prefix.size() + message.size()));
    } else {
        platform::writeErrorLine(std::string(prefix) + std::string(message));
    }
}

RunEnd fail(std::string_view message) {
    printError(message);
    return RunEnd::failed;
}

// A warning: one line on standard error, and the run goes on.
void warn(std::string_view text) {
    warningWritten = true;
    platform::writeErrorLine(text);
}

// A place of the picture as the console names it: for the frames of an Aseprite file, within
// its frame (`frame` 0 or more); else as it stands (`frame` -1).
struct NamedPlace {
    std::int64_t x = 0;
    std::int64_t y = 0;
    std::int64_t frame = -1;
};

NamedPlace namedPlace(const Picture& picture, std::int64_t x, std::int64_t y) {
    if (!picture.frames) return {x, y, -1};
    const FramePlace place = placeInFrame(*picture.frames, x, y);
    return {place.x, place.y, place.frame};
}

// The frame-colour pixels that the found frames' boxes do not account for, when there are any.
void warnOfStrayFramePixels(const Picture& picture, FrameBoxes& boxes) {
    const PixelBuffer& pixels = picture.pixels;
    if (pixels.width <= 0) return;
    const StrayPixels stray = boxes.strayPixels(pixels);
    if (stray.count == 0) return;
    const NamedPlace at =
        namedPlace(picture, stray.first % pixels.width, stray.first / pixels.width);
    warn(console::strayFramePixelsWarning(stray.count, at.x, at.y, at.frame));
}

// One output file of the plan, with the file the run writes it into.
struct RunOutput {
    const PlannedOutput* plan;
    OutputFile file;
    bool failed = false;  // its write failure has been reported
};

// The plan's outputs in the order they are checked, created, written and closed.
std::vector<RunOutput> runOutputsOf(const RunPlan& plan) {
    std::vector<RunOutput> outputs;
    outputs.reserve(plan.outputs.size());
    for (const PlannedOutput& output : plan.outputs) outputs.push_back({&output, {}, false});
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
// neither a file an earlier output writes nor the console's own file, pipe or socket, opened.
// Devices such as /dev/null, and a terminal, may take several outputs and the console. Only when
// every output is open is any of them emptied, so that a failing check leaves every existing file
// as it was (one the run created stays, empty).
// Whether the output `key` names is the file, pipe or socket that standard output or standard
// error writes into: the console lines would land inside it.
bool isAConsoleStream(const platform::FileKey& key) {
    return platform::sameFileOrStream(key, platform::standardOutputKey()) ||
           platform::sameFileOrStream(key, platform::standardErrorKey());
}

RunEnd createOutputs(const std::string& pictureName, std::vector<RunOutput>& outputs) {
    if (outputs.front().plan->name.empty()) return fail(outputs.front().plan->kind->noNameMessage);
    const platform::FileKey picture = platform::fileKeyOf(pictureName);
    for (const RunOutput& output : outputs) {
        if (!output.plan->name.empty() &&
            platform::sameRegularFile(platform::fileKeyOf(output.plan->name), picture)) {
            return fail(console::outputIsPicture(output.plan->name));
        }
    }
    for (std::size_t k = 0; k < outputs.size(); ++k) {
        RunOutput& output = outputs[k];
        if (output.plan->name.empty()) return fail(output.plan->kind->noNameMessage);
        const platform::FileKey key = platform::fileKeyOf(output.plan->name);
        if (sharesAFileWithAnEarlier(outputs, k, key) || isAConsoleStream(key)) {
            return fail(console::outputsShareAFile(output.plan->name));
        }
        if (!createOutputFile(output.file, output.plan->name)) {
            return fail(console::cannotCreateOutput(output.plan->name));
        }
    }
    for (RunOutput& output : outputs) {
        if (!emptyOutputFile(output.file))
            return fail(console::cannotWriteOutput(output.plan->name));
    }
    return RunEnd::complete;
}

// The first write failure of an output: its own line, once, in the order the outputs fail.
// The line is put together without an allocation for any usual name: it may come after the run
// ran out of memory.
void reportFailure(RunOutput& output) {
    if (output.failed) return;
    output.failed = true;
    const std::string& name = output.plan->name;
    const std::string_view start = console::cannotWriteOutputStart;
    char line[1024];
    if (start.size() + name.size() > sizeof line) {
        printError(console::cannotWriteOutput(name));
        return;
    }
    std::memcpy(line, start.data(), start.size());
    std::memcpy(line + start.size(), name.data(), name.size());
    printError(std::string_view(line, start.size() + name.size()));
}

// Closes the outputs in order; each one whose bytes did not all arrive is reported, unless it
// was already. `failed` when any of them was.
RunEnd closeOutputs(std::vector<RunOutput>& outputs) {
    RunEnd end = RunEnd::complete;
    for (RunOutput& output : outputs) {
        if (!closeOutputFile(output.file)) {
            reportFailure(output);
            end = RunEnd::failed;
        }
    }
    return end;
}

// The progress line, with "-v" between empty lines; nothing with "-q".
void printSpriteLines(const RunPlan& plan, std::ptrdiff_t n, SpriteOrigin origin,
                      const Picture& picture, OverlayRole overlay) {
    if (plan.quiet) return;
    if (plan.verbose) printLine("");
    const std::int64_t offset =
        static_cast<std::int64_t>(origin.y) * picture.pixels.width + origin.x;
    const NamedPlace at = namedPlace(picture, origin.x, origin.y);
    const SpriteOrigin shown{static_cast<std::ptrdiff_t>(at.x), static_cast<std::ptrdiff_t>(at.y)};
    printLine(overlay == OverlayRole::over
                  ? console::overlayProgressLine(n, shown, offset, n - 1, at.frame).view()
                  : console::progressLine(n, shown, offset, at.frame).view());
    if (plan.verbose) printLine("");
}

// The row lines with "-v": every row, or the rows up to the one with an illegal colour, put
// together in place and handed to the console at once instead of a call for each.
// W3 -4.6 %, `bench/pairs.sh A B W3 30`.
void printRowLines(const RunPlan& plan, const SpriteRecord& record,
                   const SpriteEncoding& encoding) {
    if (!plan.verbose) return;
    const int lastShown =
        encoding.illegalRow < spriteHeight ? encoding.illegalRow : spriteHeight - 1;
    char rows[spriteHeight * (console::longestRowLine + 2)];
    char* end = rows;
    for (int r = 0; r <= lastShown; ++r) {
        if (r > 0) {
            std::memcpy(end, "\r\n", 2);
            end += 2;
        }
        end = console::putRowLine(end, record, r, plan.hexNumbers, encoding.multicolour);
    }
    printLine(std::string_view(rows, static_cast<std::size_t>(end - rows)));
}

// The most a writer asks the run to keep of every sprite.
Kept keptFor(const std::vector<RunOutput>& outputs) {
    Kept kept = Kept::nothing;
    for (const RunOutput& output : outputs) kept = std::max(kept, output.plan->writer->kept);
    return kept;
}

// The limit of the output that takes the fewest sprites (the first of them on a tie); no limit
// when every output takes any number.
const SpriteLimit& tightestLimit(const std::vector<RunOutput>& outputs) {
    static const SpriteLimit none;
    const SpriteLimit* tightest = &none;
    for (const RunOutput& output : outputs) {
        if (output.plan->limit.sprites < tightest->sprites) tightest = &output.plan->limit;
    }
    return *tightest;
}

// The header of every output; each output whose header failed is reported. Whether any failed.
bool writeHeaders(std::vector<RunOutput>& outputs, const OutputFormat& format) {
    bool failed = false;
    for (RunOutput& output : outputs) {
        const OutputWriter& writer = *output.plan->writer;
        if (writer.header != nullptr && writer.header(output.file, format) != OutputFailure::none) {
            reportFailure(output);
            failed = true;
        }
    }
    return failed;
}

// One sprite's block in every output; each output whose block failed is reported. Whether any
// failed.
bool writeBlocks(std::vector<RunOutput>& outputs, const OutputFormat& format,
                 const SpriteBlock& block) {
    bool failed = false;
    for (RunOutput& output : outputs) {
        const OutputWriter& writer = *output.plan->writer;
        if (writer.block != nullptr &&
            writer.block(output.file, format, block) != OutputFailure::none) {
            reportFailure(output);
            failed = true;
        }
    }
    return failed;
}

// The memory held for the finishes that ask for it (finishMemory): had before the first sprite,
// given back before the finishes, so that a lack of memory in the walk leaves them the room.
class FinishReserve {
public:
    explicit FinishReserve(const std::vector<RunOutput>& outputs) {
        for (const RunOutput& output : outputs) size_ += output.plan->writer->finishMemory;
    }
    FinishReserve(const FinishReserve&) = delete;
    FinishReserve& operator=(const FinishReserve&) = delete;
    ~FinishReserve() { release(); }

    // False when it cannot be had.
    bool take() {
        if (size_ == 0) return true;
        block_ = platform::allocateBlock(size_);
        return block_ != nullptr;
    }
    void release() {
        platform::releaseBlock(block_, size_);
        block_ = nullptr;
    }

private:
    std::size_t size_ = 0;
    std::uint8_t* block_ = nullptr;
};

// What the run decided for a sheet read as colours, for the output format to point to.
struct SheetColours {
    ColourDecision decided;
    PicturePalette shown;
};

// One sprite of the sheet: an ordinary frame's, or one cell of an object frame (its shape).
struct SheetSprite : LocatedFrame {
    int cell = 0;  // in the object, left to right, then top to bottom
};

// The sides of its frame that a sprite's box on the sheet has: all four for an ordinary frame,
// for a cell of an object the ones on the object's outline.
std::uint8_t frameSidesOf(const SheetSprite& sprite) {
    if (!sprite.shape.isObject()) return allFrameSides;
    const int column = sprite.cell % sprite.shape.columns;
    const int row = sprite.cell / sprite.shape.columns;
    std::uint8_t sides = 0;
    if (row == 0) sides |= frameTop;
    if (row == sprite.shape.rows - 1) sides |= frameBottom;
    if (column == 0) sides |= frameLeft;
    if (column == sprite.shape.columns - 1) sides |= frameRight;
    return sides;
}

// The sprites of the run in scan order: found one at a time, or for a sheet in colours or a
// grid all found already. An object frame gives its cells one after the other.
struct PictureSprites {
    FrameScan scan;
    SheetSprite first;
    std::vector<SpriteOrigin> cells;  // of the object last found
    std::size_t nextCell = 0;
    ObjectShape object;
    std::vector<SheetSprite> all;  // a sheet in colours or a grid: every frame's and cell's

    // Whether `all` holds the sprites, found already.
    bool listed() const { return !all.empty(); }

    // The next sprite in scan order from the locator; false when there is none.
    bool locate(const PixelBuffer& pixels, SheetSprite& sprite) {
        if (nextCell < cells.size()) {
            sprite.origin = cells[nextCell];
            sprite.shape = object;
            sprite.cell = static_cast<int>(nextCell++);
            return true;
        }
        if (!nextFrame(pixels, scan, sprite)) return false;
        sprite.cell = 0;
        if (!sprite.shape.isObject()) return true;
        object = sprite.shape;
        cells = objectSpriteOrigins(sprite.origin, sprite.shape);
        nextCell = 1;
        sprite.origin = cells.front();
        return true;
    }

    // Sprite n, right after sprite n - 1; false when there is none. In colours the decision
    // says which frame each sprite is (an overlay pair is two sprites of one frame).
    bool next(const PixelBuffer& pixels, const OutputFormat& format, std::ptrdiff_t n,
              SheetSprite& sprite) {
        if (!listed()) return locate(pixels, sprite);
        const auto k = static_cast<std::size_t>(n);
        if (!format.inColours()) {
            if (k >= all.size()) return false;
            sprite = all[k];
            return true;
        }
        if (k >= format.decision->sprites.size()) return false;
        sprite = all[format.decision->sprites[k].origin];
        return true;
    }
};

// How many sprites a complete run writes, for the headers that name it (countsSprites); 0 when
// no writer asks. The frames of a sheet of pens are found once more for it, up to the most the
// outputs hold.
std::ptrdiff_t spritesToWrite(const PixelBuffer& pixels, const PictureSprites& sprites,
                              const std::vector<RunOutput>& outputs, const OutputFormat& format) {
    const bool asked = std::any_of(outputs.begin(), outputs.end(), [](const RunOutput& output) {
        return output.plan->writer->countsSprites;
    });
    if (!asked) return 0;
    const std::ptrdiff_t most = tightestLimit(outputs).sprites;
    if (format.inColours()) {
        return std::min(static_cast<std::ptrdiff_t>(format.decision->sprites.size()), most);
    }
    if (sprites.listed()) return std::min(static_cast<std::ptrdiff_t>(sprites.all.size()), most);
    PictureSprites rest = sprites;  // past the first sprite
    std::ptrdiff_t count = 1;
    for (SheetSprite sprite; count < most && rest.locate(pixels, sprite);) ++count;
    return count;
}

// The walk over the sprites, from the headers to the finishes: what it reads, and what it keeps
// and counts as it goes.
struct SpriteWalk {
    const RunPlan& plan;
    const Picture& picture;
    std::vector<RunOutput>& outputs;
    const OutputFormat& format;
    const Kept keep = keptFor(outputs);
    const SpriteLimit& limit = tightestLimit(outputs);
    KeptSprites kept;
    std::vector<SheetObject> objects;         // in the order met
    std::vector<std::uint32_t> spriteFrames;  // an Aseprite file's: the frame of each sprite
    std::vector<SpriteAnimation> animations;  // its tags, as far as the sprites handed out go
    RunOutcome outcome;
    SpriteRecord record;
    bool multicolour = false;                // with pens: sticky from the first multicolour sprite
    FrameBoxes boxes{picture.pixels.width};  // every sprite's, for the frame check at the end
    std::uint64_t losses = 0;
    std::ptrdiff_t firstLoss = 0;
    bool outOfMemory = false;  // its message was printed
    FinishReserve reserve{outputs};
};

// The message for a lack of memory, once in a run.
void reportOutOfMemory(SpriteWalk& walk) {
    if (walk.outOfMemory) return;
    walk.outOfMemory = true;
    printError(console::outOfMemory);
}

// Never throws: without the memory for the warning, the lack of memory is told instead.
void warnOfLosses(SpriteWalk& walk) {
    if (walk.losses == 0) return;
    try {
        warn(console::multicolourLossWarning(walk.losses, walk.firstLoss));
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(walk);
    }
}

// An Aseprite file's tags over the sprites handed to the outputs, before their finishes. Never
// throws: false, the lack of memory told, when there is no memory for them.
bool noteAnimations(SpriteWalk& walk) {
    if (!walk.picture.frames) return true;
    try {
        walk.animations = tagAnimations(walk.picture.frames->tags, walk.spriteFrames);
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(walk);
        walk.animations.clear();
        return false;
    }
    walk.outcome.animations = &walk.animations;
    return true;
}

// Every output's last step, told how the run ended; each output whose finish failed is
// reported, and a finish that ran out of memory leaves the others to theirs. Whether any failed.
bool finishOutputs(SpriteWalk& walk) {
    walk.reserve.release();
    bool failed = false;
    for (RunOutput& output : walk.outputs) {
        const OutputWriter& writer = *output.plan->writer;
        if (writer.finish == nullptr) continue;
        // Only a writer that draws the picture is handed it.
        RunOutcome told = walk.outcome;
        if (!writer.drawsPicture) told.picture = nullptr;
        try {
            const OutputFailure failure = writer.finish(output.file, walk.format, told);
            // A writer without its memory says so as every lack of memory does.
            if (failure == OutputFailure::memory) {
                reportOutOfMemory(walk);
                failed = true;
            } else if (failure != OutputFailure::none) {
                reportFailure(output);
                failed = true;
            }
        } catch (const std::bad_alloc&) {
            reportOutOfMemory(walk);
            failed = true;
        }
    }
    return failed;
}

// An end through an error after its message: every output's last step, told how; an output
// that cannot be written then gets its own line too.
RunEnd stopWalk(SpriteWalk& walk, RunOutcome::End end) {
    warnOfLosses(walk);
    noteAnimations(walk);
    walk.outcome.end = end;
    finishOutputs(walk);
    return RunEnd::failed;
}

// Packs sprite n: with pens the run's sticky multicolour goes on from the sprite before; in
// colours the sprite takes its own packing and colour. Sets `ownColour`.
SpriteEncoding packSprite(SpriteWalk& walk, std::ptrdiff_t n, SpriteOrigin origin,
                          std::uint8_t& ownColour) {
    const PixelBuffer& pixels = walk.picture.pixels;
    const ColourDecision* decision = walk.format.decision;
    if (!walk.format.inColours()) {
        const SpriteEncoding encoding = encodeSprite(pixels, origin, walk.multicolour, walk.record);
        ownColour = penSpriteColour(encoding.multicolour, walk.format.colours);
        return encoding;
    }
    const SpriteColouring& colouring = decision->sprites[static_cast<std::size_t>(n)];
    SpritePens pens;
    spritePens(pixels, origin, *decision, colouring, pens);
    ownColour = colouring.own;
    return encodePens(pens.data(), colouring.multicolour, walk.record);
}

// The report of a colour index above 3 in sprite n, and the end it brings.
RunEnd stopAtIllegalColour(SpriteWalk& walk, std::ptrdiff_t n, SpriteOrigin origin,
                           const SpriteEncoding& encoding) {
    for (const std::string_view line : console::illegalColourLines) printLine(line);
    warn(console::illegalColourPlace(encoding.illegalIndex, origin.x + encoding.illegalColumn,
                                     origin.y + encoding.illegalRow, n));
    walk.outcome.failingOrigin = origin;
    walk.outcome.illegalRow = encoding.illegalRow;
    return stopWalk(walk, RunOutcome::End::illegalColour);
}

// Sprite n's part in an overlay pair.
OverlayRole overlayOf(const OutputFormat& format, std::ptrdiff_t n) {
    if (!format.inColours()) return OverlayRole::none;
    return format.decision->sprites[static_cast<std::size_t>(n)].overlay;
}

// The memory sprite n takes in what the run keeps, had before anything of it is written: a lack
// of it leaves every output with the sprites before. An object's outline counts as a frame from
// its first sprite on, an overlay pair's frame once. Throws std::bad_alloc.
void makeRoomFor(SpriteWalk& walk, const SheetSprite& sprite, OverlayRole overlay) {
    if (walk.keep != Kept::nothing) walk.kept.makeRoom();
    if (walk.picture.frames) walk.spriteFrames.reserve(walk.spriteFrames.size() + 1);
    // The hires sprite of a pair has the frame of the sprite under it.
    if (overlay == OverlayRole::over) return;
    if (!sprite.shape.isObject()) {
        walk.boxes.add(sprite.origin);
    } else if (sprite.cell == 0) {
        walk.boxes.addObject(sprite.origin, sprite.shape);
        walk.objects.reserve(walk.objects.size() + 1);
    }
}

// What the finishes and the checks at the end need of sprite n, once it is written; never
// fails.
void keepSprite(SpriteWalk& walk, std::ptrdiff_t n, const SheetSprite& sprite,
                const SpriteEncoding& encoding, std::uint8_t ownColour, OverlayRole overlay) {
    const SpriteOrigin& origin = sprite.origin;
    if (walk.keep != Kept::nothing) {
        KeptSprite kept;
        kept.origin = origin;
        kept.multicolour = walk.multicolour;
        kept.bytes = walk.record.bytes;
        kept.ownColour = ownColour;
        kept.frameSides = frameSidesOf(sprite);
        kept.overlaid = overlay == OverlayRole::under;
        kept.overlies = overlay == OverlayRole::over;
        walk.kept.add(kept);
    }
    if (encoding.losesPixels && walk.losses++ == 0) walk.firstLoss = n;
    if (walk.picture.frames) {
        walk.spriteFrames.push_back(placeInFrame(*walk.picture.frames, origin.x, origin.y).frame);
    }
    // Its room was made with the sprite's.
    if (overlay != OverlayRole::over && sprite.shape.isObject() && sprite.cell == 0) {
        walk.objects.push_back({n, sprite.shape});
    }
}

// Sprite n: the end for a sprite beyond the most an output holds, before its progress line;
// then its console lines, the end for an illegal colour before anything of it is written, and
// its block in each output. Nothing when the walk goes on.
std::optional<RunEnd> walkSprite(SpriteWalk& walk, std::ptrdiff_t n, const SheetSprite& sprite) {
    const SpriteOrigin& origin = sprite.origin;
    if (n == walk.limit.sprites) {
        printError(walk.limit.message);
        return stopWalk(walk, RunOutcome::End::error);
    }
    const OverlayRole overlay = overlayOf(walk.format, n);
    printSpriteLines(walk.plan, n, origin, walk.picture, overlay);
    std::uint8_t ownColour = 0;
    const SpriteEncoding encoding = packSprite(walk, n, origin, ownColour);
    walk.multicolour = encoding.multicolour;
    printRowLines(walk.plan, walk.record, encoding);
    if (encoding.illegalRow < spriteHeight) return stopAtIllegalColour(walk, n, origin, encoding);
    makeRoomFor(walk, sprite, overlay);
    const bool failed = writeBlocks(walk.outputs, walk.format,
                                    {n, walk.multicolour, &walk.record, ownColour, overlay});
    keepSprite(walk, n, sprite, encoding, ownColour, overlay);
    if (failed) return stopWalk(walk, RunOutcome::End::error);
    return std::nullopt;
}

// After a complete run with outputs that put the sprites at the sprite address: each part of
// memory where the VIC-II would not show them, once, and with the BASIC listing, whether it leaves
// itself room below what it pokes.
void warnOfSpriteAddress(const std::vector<RunOutput>& outputs, const OutputFormat& format,
                         const KeptSprites& kept, std::ptrdiff_t count) {
    AddressUse use = AddressUse::none;
    for (const RunOutput& output : outputs) use = std::max(use, output.plan->kind->addressUse);
    if (use == AddressUse::none) return;
    const std::uint32_t first = format.spriteAddress;
    const std::uint32_t last = first + 64 * static_cast<std::uint32_t>(count) - 1;
    for (const MemoryArea& area : areasMetBy(first, last)) {
        warn(console::spritesMeetAreaWarning(first, last, area.name));
    }
    if (use != AddressUse::basicListing) return;
    const BasicRoom room = basicRoom(kept, format);
    if (!room.reachesPoked) return;
    if (room.lowestFit) {
        warn(console::basicListingPastSpritesWarning(room.size.lastByte(), first, *room.lowestFit));
    } else {
        warn(console::basicListingTooLargeWarning(room.size.bytes()));
    }
}

// The headers, then sprite after sprite in scan order from the first on, then every output's
// finish, which learns how the run ended. The sprites that lost pixels to a multicolour packing
// they did not need are told of at the end, on every end; after a complete run, so are the
// frame-colour pixels that are on no frame, and the sprite address's faults.
RunEnd writeSprites(const RunPlan& plan, const Picture& picture, PictureSprites& sprites,
                    std::vector<RunOutput>& outputs, const OutputFormat& format) {
    SpriteWalk walk{plan, picture, outputs, format};
    walk.outcome.kept = &walk.kept;
    walk.outcome.objects = &walk.objects;
    walk.outcome.picture = &picture;
    if (!walk.reserve.take()) {
        reportOutOfMemory(walk);
        return stopWalk(walk, RunOutcome::End::error);
    }
    if (writeHeaders(outputs, format)) return stopWalk(walk, RunOutcome::End::error);
    // A lack of memory between the sprites ends the walk like any error: every output is
    // finished with the sprites written before it.
    std::ptrdiff_t n = 0;
    try {
        SheetSprite sprite = sprites.first;
        do {
            if (const std::optional<RunEnd> end = walkSprite(walk, n, sprite)) return *end;
            ++n;
        } while (sprites.next(picture.pixels, format, n, sprite));
    } catch (const std::bad_alloc&) {
        reportOutOfMemory(walk);
        return stopWalk(walk, RunOutcome::End::error);
    }
    warnOfLosses(walk);
    if (!noteAnimations(walk)) {
        walk.outcome.end = RunOutcome::End::error;
        finishOutputs(walk);
        return RunEnd::failed;
    }
    if (finishOutputs(walk)) return RunEnd::failed;
    // A grid has no frames, and its pixels of the frame colour are no one's business.
    if (plan.gridGap == noGrid) warnOfStrayFramePixels(picture, walk.boxes);
    warnOfSpriteAddress(outputs, format, walk.kept, n);
    return RunEnd::complete;
}

// The end for the first output that cannot be made for a picture of this size, or `complete`.
RunEnd checkPictureSize(const RunPlan& plan, const PixelBuffer& pixels) {
    for (const PlannedOutput& output : plan.outputs) {
        const auto fits = output.kind->fitsPicture;
        if (fits != nullptr && !fits(pixels.width, pixels.height)) {
            return fail(output.kind->pictureTooLargeMessage);
        }
    }
    return RunEnd::complete;
}

// The size checks of the plan's outputs, for the reader to ask before any row is read.
std::vector<SizeCheck> sizeChecksOf(const RunPlan& plan) {
    std::vector<SizeCheck> checks;
    for (const PlannedOutput& output : plan.outputs) {
        if (output.kind->fitsPicture != nullptr) checks.push_back(output.kind->fitsPicture);
    }
    return checks;
}

// The outputs that draw the picture (the preview), created with the output stage's checks but
// silently: a sheet in colours that failed a check has already said so. Those that fail a
// check are left out.
void createDrawingOutputs(const RunPlan& plan, std::vector<RunOutput>& outputs) {
    const platform::FileKey picture = platform::fileKeyOf(plan.pictureName);
    for (const PlannedOutput& output : plan.outputs) {
        if (!output.writer->drawsPicture || output.name.empty()) continue;
        const platform::FileKey key = platform::fileKeyOf(output.name);
        if (platform::sameRegularFile(key, picture) || isAConsoleStream(key) ||
            sharesAFileWithAnEarlier(outputs, outputs.size(), key)) {
            continue;
        }
        RunOutput created{&output, {}};
        if (createOutputFile(created.file, output.name) && emptyOutputFile(created.file)) {
            outputs.push_back(std::move(created));
        }
    }
}

// How the outputs are written (defined below).
OutputFormat outputFormatOf(const RunPlan& plan, const Picture& picture,
                            const SheetColours* decided);

// A sheet in colours that failed a check: its preview, when asked for, is the one output
// created, with the sprites before the faulty one as they are converted, the faulty one's frame
// and its failing pixel marked as for an illegal colour of pens. What goes wrong in it is not
// reported.
void drawFailedSheet(const RunPlan& plan, const Picture& picture, const PictureSprites& sprites,
                     SheetColours& colours, const ColourFault& fault,
                     std::vector<RunOutput>& outputs) {
    createDrawingOutputs(plan, outputs);
    if (outputs.empty()) return;
    colours.shown = shownColours(picture.colours, colours.decided);
    const OutputFormat format = outputFormatOf(plan, picture, &colours);
    SpriteWalk walk{plan, picture, outputs, format};
    walk.outcome.kept = &walk.kept;
    walk.outcome.objects = &walk.objects;
    walk.outcome.picture = &picture;
    const std::vector<SpriteColouring>& decided = colours.decided.sprites;
    for (std::ptrdiff_t n = 0; n < fault.sprite; ++n) {
        const SheetSprite& sprite = sprites.all[decided[static_cast<std::size_t>(n)].origin];
        const OverlayRole overlay = overlayOf(format, n);
        std::uint8_t ownColour = 0;
        const SpriteEncoding encoding = packSprite(walk, n, sprite.origin, ownColour);
        walk.multicolour = encoding.multicolour;
        makeRoomFor(walk, sprite, overlay);
        keepSprite(walk, n, sprite, encoding, ownColour, overlay);
    }
    // The faulty frame is the one after the last that was decided.
    const std::size_t faulty = decided.empty() ? 0 : decided.back().origin + 1;
    walk.outcome.end = RunOutcome::End::illegalColour;
    walk.outcome.failingOrigin = sprites.all[faulty].origin;
    walk.outcome.failingPixel = fault.y * picture.pixels.width + fault.x;
    finishOutputs(walk);
}

// A sheet read as colours: every frame first, as the decisions and the checks look at all the
// sprites; then the line that tells what was decided (not with "-q") and the warnings of the
// decisions, or the first fault, after which the preview alone is written. `given` is the
// plan's, with a grid's background.
RunEnd decidePictureColours(const RunPlan& plan, const Picture& picture, PictureSprites& sprites,
                            const GivenColours& given, SheetColours& colours,
                            std::vector<RunOutput>& outputs) {
    if (!sprites.listed()) {
        sprites.all.push_back(sprites.first);
        for (SheetSprite sprite; sprites.locate(picture.pixels, sprite);) {
            sprites.all.push_back(sprite);
        }
    }
    std::vector<SpriteOrigin> origins;
    origins.reserve(sprites.all.size());
    for (const SheetSprite& sprite : sprites.all) origins.push_back(sprite.origin);
    // With "-overlays" every frame but the cells of an object may be an overlay pair.
    OverlayFrames overlays;
    if (plan.overlays) {
        for (const SheetSprite& sprite : sprites.all) overlays.push_back(!sprite.shape.isObject());
    }
    ColourDecision& decision = colours.decided;
    const ColourFault fault = decideColours(picture.pixels, picture.colours, origins, given,
                                            plan.palette, decision, overlays);
    if (!plan.quiet) printLine(console::coloursLine(decision));
    if (decision.ambiguity) {
        warn(console::paletteAmbiguityWarning(*decision.ambiguity, decision.paletteName));
    }
    for (const std::ptrdiff_t n : decision.onlyBackground) warn(console::onlyBackgroundWarning(n));
    if (fault.kind != ColourFault::Kind::none) {
        ColourFault named = fault;
        const NamedPlace at = namedPlace(picture, fault.x, fault.y);
        named.x = at.x;
        named.y = at.y;
        fail(console::colourFaultMessage(named, decision, at.frame));
        drawFailedSheet(plan, picture, sprites, colours, fault, outputs);
        return RunEnd::failed;
    }
    colours.shown = shownColours(picture.colours, decision);
    return RunEnd::complete;
}

// A sheet of pens without a frame: whether read as colours, its pixels of the frame colour
// (magenta entries) make at least one frame. The picture is read once more for it, so only a
// regular file is (a pipe holds its bytes once, and opening it again would wait for a writer);
// a failure to read it so means no.
bool hasFramesInColours(const RunPlan& plan) {
    if (!platform::fileKeyOf(plan.pictureName).regular) return false;
    Picture picture;
    if (readPicture(plan.pictureName, *plan.pictureFormat, PixelMeaning::colours, picture) !=
        ReadFailure::none) {
        return false;
    }
    FrameScan scan;
    LocatedFrame frame;
    return nextFrame(picture.pixels, scan, frame);
}

// How the outputs are written: the plan's formats, and the sheet's colours. With pens the
// SpritePad convention's from its palette; in colours (`decided`, which must outlive the format)
// what was decided, each sprite having its own colour (the convention's two are not used).
OutputFormat outputFormatOf(const RunPlan& plan, const Picture& picture,
                            const SheetColours* decided) {
    OutputFormat format;
    format.source = plan.source;
    format.c = plan.c;
    format.spriteAddress = plan.spriteAddress;
    if (decided == nullptr) {
        format.colours = spritePadColours(picture.palette);
        return format;
    }
    const ColourDecision& decision = decided->decided;
    format.colours = {decision.shared, decision.shared.background, decision.shared.background};
    format.palette = decision.palette;
    format.pictureShownAs = &decided->shown;
    format.decision = &decision;
    return format;
}

// "-scale": the picture as drawn becomes the picture that many times smaller; false after the
// message that it is not drawn at that scale.
bool shrinkToScale(const RunPlan& plan, Picture& picture) {
    PixelBuffer smaller;
    const MixedBlock mixed =
        shrinkPixels(picture.pixels, plan.scale, plan.gridGap != noGrid, smaller);
    if (mixed.found()) {
        fail(console::notDrawnAtScale(plan.scale, mixed.x, mixed.y));
        return false;
    }
    picture.pixels = std::move(smaller);
    return true;
}

// "-grid": the cells read, every one of them a sprite; false when there is none. In colours the
// sheet's colours become those of its complete cells, and `given` gets the background found on
// the cells' edges, for the decisions on the cells read.
bool findGridCells(const RunPlan& plan, Picture& picture, PictureSprites& sprites,
                   GivenColours& given) {
    // An Aseprite file's frames stand one under the other, each a grid of its own.
    const GridLayout layout =
        picture.frames
            ? frameGridLayout(picture.frames->width, picture.frames->height, plan.gridGap,
                              picture.frames->frames,
                              std::int64_t{picture.frames->height} + FrameStack::frameGap)
            : gridLayout(picture.pixels.width, picture.pixels.height, plan.gridGap);
    std::vector<SpriteOrigin> origins;
    if (picture.colours.read) {
        std::uint8_t background = 0;
        origins = gridColourSprites(picture.pixels, picture.colours, layout, given, plan.palette,
                                    background);
        given.background = background;
    } else {
        origins = gridPenSprites(picture.pixels, layout);
    }
    if (origins.empty()) return false;
    for (const SpriteOrigin origin : origins) {
        SheetSprite cell;
        cell.origin = origin;
        sprites.all.push_back(cell);
    }
    sprites.first = sprites.all.front();
    return true;
}

// From the settings to the last sprite, each stage in turn, the first error ending the run: the
// plan (in `plan`, which the outputs point into), the picture, its frames, its colours, the
// outputs.
RunEnd convertPicture(const RunSettings& settings, RunPlan& plan, std::vector<RunOutput>& outputs) {
    PlanCheck check = planRun(settings);
    if (!check.message.empty()) return fail(check.message);
    plan = std::move(check.plan);
    Picture picture;
    const bool grid = plan.gridGap != noGrid;
    // The request points into these while the picture is read.
    const std::vector<SizeCheck> sizeChecks = sizeChecksOf(plan);
    ReadRequest request;
    // A picture drawn larger is judged at the size it is read as, once shrunk.
    if (plan.scale == 1) request.sizeChecks = sizeChecks;
    // A grid has no frames to say which rows matter; a picture drawn larger is shrunk whole.
    request.holdEveryRow = grid || plan.scale > 1;
    request.scale = plan.scale;
    request.framesDown = grid;
    const ReadFailure failure =
        readPicture(plan.pictureName, *plan.pictureFormat, plan.meaning, picture, request);
    // An Aseprite file read whole: its blend modes are told of whatever the stacked sheet brings.
    if (picture.frames) {
        for (const AsepriteBlendNote& note : picture.frames->blendNotes) {
            warn(console::blendModeWarning(note.layer, note.modeName));
        }
    }
    // A size an output cannot take is known from the header: the output says so.
    if (failure == ReadFailure::sizeRefused) return checkPictureSize(plan, picture.pixels);
    if (failure == ReadFailure::notDrawnAtScale) {
        const auto& mixed = picture.frames->mixedBlock;
        return fail(console::notDrawnAtScale(plan.scale, mixed.x, mixed.y, mixed.frame));
    }
    if (failure != ReadFailure::none) return fail(console::readFailureMessage(failure));
    if (picture.pixels.missing > 0) warn(console::cutPictureWarning(picture.pixels.missing));
    if (plan.palette.kind == PaletteSetting::Kind::index && !picture.colours.indexed) {
        return fail(console::paletteIndexNeedsIndexedPicture);
    }
    if (plan.scale > 1) {
        // An Aseprite file's frames were made smaller before they were stacked.
        if (!picture.frames && !shrinkToScale(plan, picture)) return RunEnd::failed;
        if (const RunEnd end = checkPictureSize(plan, picture.pixels); end != RunEnd::complete) {
            return end;
        }
    }
    PictureSprites sprites;
    GivenColours given = plan.givenColours;
    if (grid) {
        if (!findGridCells(plan, picture, sprites, given)) return fail(console::noSpriteData);
    } else if (!sprites.locate(picture.pixels, sprites.first)) {
        fail(console::noSpriteData);
        // The one place a user learns why: every pixel of the frame colour is on no frame.
        FrameBoxes none(picture.pixels.width);
        warnOfStrayFramePixels(picture, none);
        // Only a sheet read as pens can have been meant as colours (an RGB PNG or an Aseprite
        // file is read as colours already).
        if (!picture.colours.read) {
            picture = Picture{};
            if (hasFramesInColours(plan)) warn(console::framesInMagentaHint);
        }
        return RunEnd::failed;
    }
    // The one place that asks how the sheet was read; the format carries the answer on.
    SheetColours colours;
    const SheetColours* decided = nullptr;
    if (picture.colours.read) {
        if (const RunEnd end =
                decidePictureColours(plan, picture, sprites, given, colours, outputs);
            end != RunEnd::complete) {
            return end;
        }
        decided = &colours;
    }
    OutputFormat format = outputFormatOf(plan, picture, decided);
    outputs = runOutputsOf(plan);
    if (const RunEnd end = createOutputs(plan.pictureName, outputs); end != RunEnd::complete) {
        return end;
    }
    format.spriteCount = spritesToWrite(picture.pixels, sprites, outputs, format);
    return writeSprites(plan, picture, sprites, outputs, format);
}

RunEnd printHelp() {
    for (const std::string_view line : console::helpLines) printLine(line);
    for (const std::string_view line : addedHelpLines()) printLine(line);
    printLine("");
    printLine("");
    return RunEnd::help;
}

// With "-p": the prompt, then one line of input.
void pause() {
    printLine(console::pausePrompt);
    platform::readConsoleLine();
}

// Whether standard output or standard error writes into the picture's own file (as with
// `>> sheet.png`): that stream is dropped before anything is written, and the end is told on the
// other one unless it is the picture too.
bool consoleIsThePicture(const std::string& pictureName) {
    if (pictureName.empty()) return false;
    const platform::FileKey picture = platform::fileKeyOf(pictureName);
    const bool output = platform::sameRegularFile(picture, platform::standardOutputKey());
    const bool error = platform::sameRegularFile(picture, platform::standardErrorKey());
    if (output) platform::dropStandardOutput();
    if (error) platform::dropStandardError();
    if (output && !error) warn(console::outputIsPicture(console::standardOutputName));
    if (error && !output) printLine(console::outputIsPicture(console::standardErrorName));
    return output || error;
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
        printError(console::outOfMemory);
        return 1;
    }
    return runProgram(arguments);
}

int runProgram(const std::vector<std::string>& arguments) {
    RunSettings settings;
    RunPlan plan;  // before the outputs, which point into it
    std::vector<RunOutput> outputs;
    RunEnd end = RunEnd::failed;
    warningWritten = false;
    try {
        settings = parseOptions(arguments);
        if (consoleIsThePicture(settings.pictureFileName)) return 1;
        if (settings.showVersion || !settings.quiet) printLine(console::bannerLine());
        for (const std::string& word : settings.unknownWords) {
            warn(console::unknownOptionWarning(word));
        }
        if (settings.showVersion) {
            end = RunEnd::complete;
        } else {
            end = settings.showHelp ? printHelp() : convertPicture(settings, plan, outputs);
        }
        // A complete run's files are whole on disk while the prompt waits; after an error they
        // are closed, with what they hold, only after it.
        if (end == RunEnd::complete) end = closeOutputs(outputs);
    } catch (const std::bad_alloc&) {
        // Wherever memory ran out, the run ends like any error: the files keep what they hold.
        end = fail(console::outOfMemory);
    }
    // Build scripts stop on a non-zero status: every end through an error message gives 1, and
    // so does the help shown for want of an option, which is a mistake in the command; the help
    // asked for, or for a run without any argument, gives 0.
    int status = end == RunEnd::failed ? 1 : 0;
    if (end == RunEnd::help) status = settings.helpAsked || arguments.empty() ? 0 : 1;
    // "-strict": a run that would end well but wrote a warning fails, its outputs written as
    // without it (so that make removes them), before the pause like every other error.
    if (settings.strict && warningWritten && status == 0) {
        printError(console::warningsWithStrict);
        status = 1;
    }
    // "--version" prints its line and ends, without the pause.
    if (settings.pauseAtEnd && !settings.showVersion) pause();
    // Closing a file can fail too: each such output is named, after the prompt.
    if (closeOutputs(outputs) == RunEnd::failed) status = 1;
    return status;
}

}  // namespace mevrolxx
