// Runs the real program as a child process with its standard streams redirected to files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/wait.h>
#endif

namespace mevrolxx::testing {

inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeFile(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// A fresh, empty folder under the system's temporary folder, removed again at the end.
class TempFolder {
public:
    TempFolder() {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("mevrolxx-test-" + std::to_string(std::rand()) + "-" + std::to_string(++counter));
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;
    const std::filesystem::path& path() const { return path_; }
    std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

private:
    std::filesystem::path path_;
};

struct ProgramRun {
    int status = -1;
    std::string out;
    std::string err;
};

inline std::string quoted(const std::string& text) { return "\"" + text + "\""; }

// Runs the program in `folder` with `arguments` (each quoted) and `input` on standard input.
inline ProgramRun runProgram(const TempFolder& folder, const std::vector<std::string>& arguments,
                             const std::string& input = {}) {
    writeFile(folder / "stdin.txt", input);
    std::string command = "cd " + quoted(folder.path().string()) + " && " + quoted(MEVROLXX_PROGRAM);
    for (const std::string& argument : arguments) command += " " + quoted(argument);
    command += " <stdin.txt >stdout.txt 2>stderr.txt";
#ifdef _WIN32
    command = "\"" + command + "\"";
#endif
    const int raw = std::system(command.c_str());
    ProgramRun run;
#ifdef _WIN32
    run.status = raw;
#else
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
    run.out = readFile(folder / "stdout.txt");
    run.err = readFile(folder / "stderr.txt");
    return run;
}

}  // namespace mevrolxx::testing
