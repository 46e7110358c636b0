// Program entry of mevrolxx: hands the command line to the platform and runs the tool once.
#include "app/run.h"
#include "platform/platform.h"

int main(int argc, char** argv) {
    mevrolxx::platform::start(argc, argv);
    return mevrolxx::runProgram();
}
