// Measurements for bench/run.sh.
//
//   mevrolxx_benchrun tool <stdout-file> <program> [arguments...]
//       runs the program once with standard output sent to <stdout-file> (standard input is
//       /dev/null) and prints "<wall seconds> <peak resident KiB>" of that run
//   mevrolxx_benchrun floor <input-file> <bytes> <output-file>
//       the I/O floor of one run: reads <input-file> once into /dev/null, then writes <bytes>
//       bytes to <output-file> in 64 KiB blocks; prints "<wall seconds>"
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr std::size_t block = 64 * 1024;

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void writeAll(int fd, const char* data, std::size_t count) {
    while (count > 0) {
        const ssize_t done = ::write(fd, data, count);
        if (done <= 0) std::exit(1);
        data += done;
        count -= static_cast<std::size_t>(done);
    }
}

int runTool(const char* stdoutName, char** command) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) {
        const int out = ::open(stdoutName, O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int in = ::open("/dev/null", O_RDONLY);
        if (out < 0 || in < 0) ::_exit(127);
        ::dup2(out, STDOUT_FILENO);
        ::dup2(in, STDIN_FILENO);
        ::close(out);
        ::close(in);
        ::execv(command[0], command);
        ::_exit(127);
    }
    int status = 0;
    struct rusage usage {};
    if (::wait4(child, &status, 0, &usage) != child) return 1;
    const double seconds = secondsSince(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "benchrun: %s did not end with status 0\n", command[0]);
        return 1;
    }
    // Linux reports ru_maxrss in KiB.
    std::printf("%.6f %ld\n", seconds, usage.ru_maxrss);
    return 0;
}

int runFloor(const char* inputName, long long bytes, const char* outputName) {
    std::vector<char> buffer(block, 'x');
    const auto start = std::chrono::steady_clock::now();
    const int in = ::open(inputName, O_RDONLY);
    const int sink = ::open("/dev/null", O_WRONLY);
    if (in < 0 || sink < 0) return 1;
    for (;;) {
        const ssize_t got = ::read(in, buffer.data(), block);
        if (got <= 0) break;
        writeAll(sink, buffer.data(), static_cast<std::size_t>(got));
    }
    ::close(in);
    ::close(sink);
    const int out = ::open(outputName, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (out < 0) return 1;
    for (long long left = bytes; left > 0;) {
        const std::size_t count =
            left < static_cast<long long>(block) ? static_cast<std::size_t>(left) : block;
        writeAll(out, buffer.data(), count);
        left -= static_cast<long long>(count);
    }
    ::close(out);
    std::printf("%.6f\n", secondsSince(start));
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "tool" && argc >= 4) return runTool(argv[2], argv + 3);
    if (mode == "floor" && argc == 5) return runFloor(argv[2], std::atoll(argv[3]), argv[4]);
    std::fprintf(stderr,
                 "usage: mevrolxx_benchrun tool <stdout-file> <program> [arguments...]\n"
                 "       mevrolxx_benchrun floor <input-file> <bytes> <output-file>\n");
    return 2;
}
