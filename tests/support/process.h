// Runs the real program as a child process with its standard streams redirected to files.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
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
        // Test programs of several builds may run at once: the name must differ between
        // processes, not only within one.
        static int counter = 0;
        static const unsigned processKey = std::random_device{}();
        path_ = std::filesystem::temp_directory_path() /
                ("mevrolxx-test-" + std::to_string(processKey) + "-" + std::to_string(++counter));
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

inline std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

// A line as the program writes it to standard error: with the system's own line end.
inline std::string errorLine(const std::string& text) {
#ifdef _WIN32
    return text + "\r\n";
#else
    return text + "\n";
#endif
}

// What standard error holds of the error lines of `out` (the tool's standard output): the copy
// of each "Error: " line after the tool's name, in their order.
inline std::string errorCopies(const std::string& out) {
    std::string copies;
    for (std::size_t at = out.find("Error: "); at != std::string::npos;
         at = out.find("Error: ", at + 1)) {
        copies += errorLine("mevrolxx: " + out.substr(at, out.find("\r\n", at) - at));
    }
    return copies;
}

// The program under test, as an absolute path. A path that names no drive (a Windows build
// under wine gets the build tree's Unix path) is taken on the test's current drive, so that it
// still works after the command has changed to a folder on another drive.
inline std::string programPath() {
    return std::filesystem::absolute(MEVROLXX_PROGRAM).make_preferred().string();
}

// Runs `command` with the shell, in `folder`: sh on POSIX, cmd.exe on Windows. Gives the exit
// status of the command.
inline int runInFolder(const TempFolder& folder, const std::string& command) {
#ifdef _WIN32
    // cmd /c drops the first and the last quote of a line that starts with one, so the whole
    // line is wrapped once more to keep the quotes inside it.
    const std::string line = "\"cd /d " + quoted(folder.path().string()) + " && " + command + "\"";
    return std::system(line.c_str());
#else
    const std::string line = "cd " + quoted(folder.path().string()) + " && " + command;
    const int raw = std::system(line.c_str());
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
#endif
}

// Runs the program in `folder` with `commandLine` after its name, passed on as it is, and
// `input` on standard input.
inline ProgramRun runProgramLine(const TempFolder& folder, const std::string& commandLine,
                                 const std::string& input = {}) {
    writeFile(folder / "stdin.txt", input);
    ProgramRun run;
    run.status = runInFolder(
        folder, quoted(programPath()) + " " + commandLine + " <stdin.txt >stdout.txt 2>stderr.txt");
    run.out = readFile(folder / "stdout.txt");
    run.err = readFile(folder / "stderr.txt");
    return run;
}

// Runs the program in `folder` with `arguments` (each quoted) and `input` on standard input.
inline ProgramRun runProgram(const TempFolder& folder, const std::vector<std::string>& arguments,
                             const std::string& input = {}) {
    std::string line;
    for (const std::string& argument : arguments) {
        line += ' ';
        line += quoted(argument);
    }
    return runProgramLine(folder, line, input);
}

}  // namespace mevrolxx::testing
