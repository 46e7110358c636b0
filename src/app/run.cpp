// The run sequence and the services every stage uses: console lines and the end of the run.
#include "app/run.h"

#include "app/run_state.h"
#include "output/asm_writer.h"

namespace mevrolxx {

namespace {

constexpr const char* toolName = "mevrol";
// The two builds tell themselves apart by the width of a pointer.
constexpr const char* versionText =
    sizeof(void*) >= 8 ? "xx V0.3.614 written 2013 by " : "xx V0.3.615 written 2013 by ";
constexpr const char* credit = "-zorbin of Orvask";
constexpr const char* separator = " | ";
constexpr const char* groupName = "Plumetide";

}  // namespace

void printLine(std::string_view text) { platform::writeConsoleLine(text); }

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
    writeOutputs(run);
    finishRun(run, false);
    endRun(run);
}

}  // namespace mevrolxx
