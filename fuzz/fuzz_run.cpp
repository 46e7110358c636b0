// libFuzzer entry: every input is one whole run of the tool on an in-memory picture. A broken
// property aborts, so libFuzzer keeps the input as a finding.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "fuzz_case.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string broken =
        mevrolxx::fuzzing::checkInput(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!broken.empty()) {
        std::fprintf(stderr, "broken property: %s\n", broken.c_str());
        std::abort();
    }
    return 0;
}
