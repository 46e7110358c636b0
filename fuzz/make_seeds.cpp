// Writes the fuzzer's seed corpus into a folder, one file per seed.
//
//   mevrolxx_fuzz_seeds <folder>
#include <filesystem>
#include <fstream>
#include <iostream>

#include "seeds.h"

// Stops at the first seed it cannot write and returns 1, leaving earlier files in place; old files
// under other names stay too.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: mevrolxx_fuzz_seeds <folder>\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (const mevrolxx::fuzzing::Seed& seed : mevrolxx::fuzzing::seedInputs()) {
        // Text mode could turn newline bytes into two on Windows and shift the picture's data.
        std::ofstream out(folder / seed.name, std::ios::binary);
        out.write(seed.input.data(), static_cast<std::streamsize>(seed.input.size()));
        // Also catches a failed open, which leaves the stream failed.
        if (!out) {
            std::cerr << "cannot write " << (folder / seed.name) << '\n';
            return 1;
        }
    }
    return 0;
}
