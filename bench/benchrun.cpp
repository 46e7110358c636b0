// Measurements for bench/run.sh.
//
//   mevrolxx_benchrun tool <stdout-file> <program> [arguments...]
//       runs the program once with standard output sent to <stdout-file> (standard input is
//       /dev/null) and prints "<wall seconds> <peak resident KiB>" of that run
//   mevrolxx_benchrun floor <input-file> <bytes> <output-file>
//       the I/O floor of one run: reads <input-file> once into /dev/null, then writes <bytes>
//       bytes to <output-file> in 64 KiB blocks; prints "<wall seconds>"
//   mevrolxx_benchrun ppm <picture.png>
//       writes the 8-bit indexed PNG's pixels as a binary PPM (each pixel its palette colour) to
//       standard output, so that two previews whose bytes differ can be compared by what they
//       show; exits with status 1 on a file it cannot decode
#include <zlib.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "picture/png_chunks.h"

namespace {

// The length of runFloor's buffer and the largest single read or write it makes, so both halves of
// the floor move data in the same portions.
constexpr std::size_t block = 64 * 1024;

// The steady clock does not jump when the system time is set, so a difference can't come out
// negative.
double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// A write may take fewer bytes than asked, so the loop goes on from where the last one stopped. A
// failure ends the whole process with status 1, which is why callers get no result to check.
void writeAll(int fd, const char* data, std::size_t count) {
    while (count > 0) {
        const ssize_t done = ::write(fd, data, count);
        if (done <= 0) std::exit(1);
        data += done;
        count -= static_cast<std::size_t>(done);
    }
}

int runTool(const char* stdoutName, char** command) {
    // Started before the fork, so the time includes creating the process and loading the program.
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child < 0) return 1;
    if (child == 0) {
        const int out = ::open(stdoutName, O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const int in = ::open("/dev/null", O_RDONLY);
        // The child leaves through _exit, which does not flush the stdio buffers it inherited from
        // the parent. Status 127 then reaches the parent as a failed run.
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
    // wait4 gives the resource usage of this one child along with its status.
    if (::wait4(child, &status, 0, &usage) != child) return 1;
    const double seconds = secondsSince(start);
    // The exit code only means something when the child ended by itself, so WIFEXITED comes first;
    // a child killed by a signal also counts as failed. No measurement is printed then.
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "benchrun: %s did not end with status 0\n", command[0]);
        return 1;
    }
    // Linux reports ru_maxrss in KiB.
    std::printf("%.6f %ld\n", seconds, usage.ru_maxrss);
    return 0;
}

int runFloor(const char* inputName, long long bytes, const char* outputName) {
    // Allocated and filled before the clock starts, so that this work is not part of the floor.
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
    // Full blocks, then the rest: 150000 bytes go out as 65536, 65536 and 18928. A count of 0 or
    // less leaves an empty file.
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

// Undoes a row's filter in place; `prior` is the row above, all zeros for the first.
bool unfilter(std::uint8_t filter, std::uint8_t* row, const std::uint8_t* prior, std::size_t n) {
    // Must run left to right: `left` has to be the restored byte, not the filtered one. The
    // neighbour is one byte away because each pixel here is a single byte.
    for (std::size_t i = 0; i < n; ++i) {
        const int left = i > 0 ? row[i - 1] : 0;
        const int up = prior[i];
        const int upLeft = i > 0 ? prior[i - 1] : 0;
        int predicted = 0;
        switch (filter) {
            case 0:
                break;
            case 1:
                predicted = left;
                break;
            case 2:
                predicted = up;
                break;
            case 3:
                // Summed as int, so 200 and 100 give 150 without wrapping.
                predicted = (left + up) / 2;
                break;
            case 4:
                predicted = mevrolxx::pngPaeth(left, up, upLeft);
                break;
            default:
                return false;
        }
        // The cast keeps the sum modulo 256, as PNG filters need: 250 plus a predicted 10 gives 4.
        row[i] = static_cast<std::uint8_t>(row[i] + predicted);
    }
    return true;
}

// Collects the palette and the joined image data first, then inflates, unfilters and prints one
// row at a time. A failure in the rows comes after the PPM header is out, so only the status tells
// a partial picture from a whole one.
int writePpm(const char* pngName) {
    std::ifstream in(pngName, std::ios::binary);
    const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(file.data());
    if (file.size() < 8 || std::memcmp(bytes, mevrolxx::pngFileSignature, 8) != 0) return 1;
    std::uint32_t width = 0, height = 0;
    std::string palette, stream;
    for (std::size_t at = 8; at + 12 <= file.size();) {
        const std::uint32_t length = mevrolxx::readBigEndian(bytes + at);
        // The loop condition guarantees 12 bytes from `at` on, so the subtraction can't wrap, and
        // no sum with an untrusted length is needed.
        if (length > file.size() - at - 12) return 1;
        const std::string type = file.substr(at + 4, 4);
        const std::string data = file.substr(at + 8, length);
        if (type == "IHDR" && length == 13) {
            width = mevrolxx::readBigEndian(bytes + at + 8);
            height = mevrolxx::readBigEndian(bytes + at + 12);
            // Takes only bit depth 8, colour type 3 (indexed) and no interlacing; the row code
            // below relies on one byte per pixel in plain row order.
            if (data[8] != 8 || data[9] != 3 || data[12] != 0) return 1;
        }
        if (type == "PLTE") palette = data;
        // The chunks together form one zlib stream, which may be split at any byte.
        if (type == "IDAT") stream += data;
        at += 12 + std::size_t{length};
    }
    // Also catches a file without an IHDR of 13 bytes, since both then stay 0.
    if (width == 0 || height == 0) return 1;
    z_stream z{};
    if (inflateInit(&z) != Z_OK) return 1;
    z.next_in = reinterpret_cast<Bytef*>(stream.data());
    z.avail_in = static_cast<uInt>(stream.size());
    // Each inflated row has its filter byte in front, hence the extra byte.
    std::vector<std::uint8_t> row(std::size_t{width} + 1), prior(width, 0);
    std::vector<char> rgb(3 * std::size_t{width});
    std::printf("P6\n%u %u\n255\n", width, height);
    for (std::uint32_t y = 0; y < height; ++y) {
        z.next_out = row.data();
        z.avail_out = static_cast<uInt>(row.size());
        const int status = inflate(&z, Z_SYNC_FLUSH);
        // A row must be filled completely; the stream's end is fine as long as it comes with the
        // row's last byte.
        if (z.avail_out != 0 || (status != Z_OK && status != Z_STREAM_END)) return 1;
        if (!unfilter(row[0], row.data() + 1, prior.data(), width)) return 1;
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::size_t entry = 3 * std::size_t{row[x + 1]};
            // Index 5 needs palette bytes 15 to 17, so a palette under 18 bytes is refused.
            if (entry + 3 > palette.size()) return 1;
            std::memcpy(rgb.data() + 3 * std::size_t{x}, palette.data() + entry, 3);
        }
        std::fwrite(rgb.data(), 1, rgb.size(), stdout);
        // The next row's filter works on restored indices, so this copy must follow unfilter.
        std::memcpy(prior.data(), row.data() + 1, width);
    }
    inflateEnd(&z);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "";
    // argv + 3 serves as the program's own argument list: its first entry is the path to run, and
    // argv's closing null pointer ends it for execv.
    if (mode == "tool" && argc >= 4) return runTool(argv[2], argv + 3);
    if (mode == "floor" && argc == 5) return runFloor(argv[2], std::atoll(argv[3]), argv[4]);
    if (mode == "ppm" && argc == 3) return writePpm(argv[2]);
    std::fprintf(stderr,
                 "usage: mevrolxx_benchrun tool <stdout-file> <program> [arguments...]\n"
                 "       mevrolxx_benchrun floor <input-file> <bytes> <output-file>\n"
                 "       mevrolxx_benchrun ppm <picture.png>\n");
    return 2;
}
