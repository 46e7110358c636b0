// The run sequence and the services every stage uses: console lines and the end of the run.
#include "app/run.h"

#include "app/run_state.h"
#include "output/asm_writer.h"
#include "output/raw_writer.h"
#include "output/spritepad_writer.h"

namespace mevrolxx {

namespace {

constexpr const char* toolName = "mevrol";
// The two builds tell themselves apart by the width of a pointer.
constexpr const char* versionText =
    sizeof(void*) >= 8 ? "xx V0.3.614 written 2013 by " : "xx V0.3.615 written 2013 by ";
constexpr const char* credit = "-zorbin of Orvask";
constexpr const char* separator = " | ";
constexpr const char* groupName = "Plumetide";

// The output files, each checked and created in turn, then the source header and the SpritePad
// colours. A missing name ends the run; a file that cannot be created is no file, which takes
// every write and keeps nothing.
SpritePadColours openOutputs(RunState& run) {
    const RunSettings& settings = run.settings;
    if (settings.destinationFileName.empty()) {
        failRun(run, "Error: No destination file for sourcecode output.");
    }
    createOutputFile(run.openOutputFiles, run.sourceOutput, settings.destinationFileName);
    if (settings.rawOutput) {
        if (settings.rawFileName.empty())
            failRun(run, "Error: No destination file for raw output.");
        createOutputFile(run.openOutputFiles, run.rawOutput, settings.rawFileName);
    }
    if (settings.spritePadOutput) {
        if (settings.spritePadFileName.empty()) {
            failRun(run, "Error: No destination file for SpritePad output.");
        }
        createOutputFile(run.openOutputFiles, run.spritePadOutput, settings.spritePadFileName);
    }
    writeSourceHeader(run.sourceOutput, {settings.acmeSyntax, settings.hexNumbers});
    const SpritePadColours colours = spritePadColours(run.palette);
    if (settings.spritePadOutput) writeSpritePadHeader(run.spritePadOutput, colours);
    return colours;
}

// Sprite after sprite: encoded (which may end the run on an illegal colour), then its block in
// each output. The origins come straight from the scan, in scan order; the first was found by
// the locating stage.
void writeSprites(RunState& run, const SpritePadColours& colours) {
    const RunSettings& settings = run.settings;
    const SourceFormat format = {settings.acmeSyntax, settings.hexNumbers};
    SpriteOrigin origin = run.firstOrigin;
    std::ptrdiff_t n = 0;
    do {
        encodeSprite(run, n, origin.x, origin.y);
        const std::uint8_t* bytes = run.record.bytes.data();
        writeSourceBlock(run.sourceOutput, format, n, run.multicolourMode, run.record);
        if (settings.rawOutput) writeRawBlock(run.rawOutput, bytes);
        if (settings.spritePadOutput) {
            writeSpritePadBlock(run.spritePadOutput, bytes, run.multicolourMode, colours);
        }
        ++n;
    } while (nextSpriteOrigin(run.pixels, run.frameScan, origin));
}

void closeOutputs(RunState& run) {
    closeOutputFile(run.openOutputFiles, run.sourceOutput);
    if (run.settings.rawOutput) closeOutputFile(run.openOutputFiles, run.rawOutput);
    if (run.settings.spritePadOutput) closeOutputFile(run.openOutputFiles, run.spritePadOutput);
}

}  // namespace

void printLine(std::string_view text) {
    platform::writeConsoleLine(text);
}

void printBanner() {
    std::string banner = toolName;
    banner += versionText;
    banner += credit;
    banner += separator;
    banner += groupName;
    printLine(banner);
}

void finishRun(RunState& run, bool endNow) {
    if (run.settings.pauseAtEnd) {
        printLine("Press RETURN to continue....");
        platform::readConsoleLine();
    }
    if (endNow) endRun(run);
}

void endRun(RunState& run) {
    closeAllOutputFiles(run.openOutputFiles);
    platform::closeFile(run.sourcePicture);
    run.sourcePicture = platform::noFile;
    platform::endProcess();
}

void failRun(RunState& run, std::string_view message) {
    printLine(message);
    finishRun(run, true);
    endRun(run);
}

void runProgram() {
    RunState run;
    run.arguments = platform::arguments();
    printBanner();
    parseOptions(run);
    if (run.settings.showHelp) printHelp(run);
    checkSourceName(run);
    readBitmap(run);
    locateFrames(run);
    const SpritePadColours colours = openOutputs(run);
    writeSprites(run, colours);
    closeOutputs(run);
    finishRun(run, false);
    endRun(run);
}

}  // namespace mevrolxx
