// The fuzzer's seed corpus: small valid and damaged sprite sheets drawn by the project's own
// picture builder, each with the option bytes in front (see fuzz_case.h).
#pragma once

#include <string>
#include <vector>

namespace mevrolxx::fuzzing {

struct Seed {
    std::string name;
    std::string input;
};

std::vector<Seed> seedInputs();

}  // namespace mevrolxx::fuzzing
