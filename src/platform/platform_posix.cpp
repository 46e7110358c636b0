// POSIX implementation of the platform seam (Linux, macOS and other Unix systems).
#include "platform/platform.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <new>

#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace mevrolxx::platform {

namespace {

int argumentCount = 0;
char** argumentValues = nullptr;

// Identity of each file this run holds open for writing, to refuse a second opening of it.
struct HeldFile {
    FileId id;
    dev_t device;
    ino_t inode;
};
std::vector<HeldFile> heldFiles;

bool writeAll(int fd, const char* data, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, data, count);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return false;
        data += written;
        count -= static_cast<std::size_t>(written);
    }
    return true;
}

// Console lines going into a regular file or the null device are collected and written a block
// at a time: nobody watches a file line by line, nobody sees the null device's lines at all
// (`>/dev/null` in a build script), and a verbose run prints hundreds of thousands of lines. The
// block is written when it is full, before the pause reads its line, and when the process ends.
// A terminal, a pipe or anything else gets every line at once. The block is as large as an
// output file's buffer, for the same reason.
// W1 with standard output to /dev/null: 16.1 -> 13.4 ms (hyperfine --output=null, 30 runs).
constexpr std::size_t consoleBlockSize = 1024 * 1024;
bool consoleInBlocks = false;
char consoleBlock[consoleBlockSize];
std::size_t consoleUsed = 0;

// Set when a console stream is the picture's own file: its lines are dropped.
bool outputDropped = false;
bool errorDropped = false;

void flushConsole() {
    if (consoleUsed > 0 && !outputDropped) writeAll(STDOUT_FILENO, consoleBlock, consoleUsed);
    consoleUsed = 0;
}

void appendConsole(const char* data, std::size_t count) {
    if (consoleUsed + count > consoleBlockSize) {
        flushConsole();
        if (count > consoleBlockSize) {
            writeAll(STDOUT_FILENO, data, count);
            return;
        }
    }
    std::memcpy(consoleBlock + consoleUsed, data, count);
    consoleUsed += count;
}

// A standard descriptor left closed by whoever started the tool would be handed out again by
// the next open: the picture would become standard input, or an output file standard output, and
// the console lines would go into that file. So each closed one is opened onto /dev/null before
// the tool opens anything else. The descriptors below `fd` are all open by then, so the open
// normally lands on `fd` itself.
void fillClosedStandardDescriptors() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        int opened = -1;
        do {
            opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        } while (opened < 0 && errno == EINTR);
        if (opened >= 0 && opened != fd) {
            ::dup2(opened, fd);
            ::close(opened);
        }
    }
}

// Whether an open file is the null device.
bool isNullDevice(const struct stat& info) {
    struct stat null {};
    return S_ISCHR(info.st_mode) && ::stat("/dev/null", &null) == 0 && S_ISCHR(null.st_mode) &&
           null.st_rdev == info.st_rdev;
}

}  // namespace

void start(int argc, char** argv) {
    fillClosedStandardDescriptors();
    // A closed pipe on standard output must not kill the run: failed writes are simply ignored
    // on the console, and an output file's failed write ends the run with its message. The same
    // for a file-size limit (ulimit -f), whose signal would end the process without a word.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    struct stat info {};
    consoleInBlocks =
        ::fstat(STDOUT_FILENO, &info) == 0 && (S_ISREG(info.st_mode) || isNullDevice(info));
    // Every way out of the process, the return from main included, passes the exit handlers.
    if (consoleInBlocks) std::atexit(flushConsole);
    // The list is made when the run asks for it, where running out of memory is reported.
    argumentCount = argc;
    argumentValues = argv;
}

std::vector<std::string> arguments() {
    std::vector<std::string> list;
    for (int i = 1; i < argumentCount; ++i) list.emplace_back(argumentValues[i]);
    return list;
}

void writeConsoleLine(std::string_view text) {
    if (outputDropped) return;
    const std::size_t size = text.size() + 2;
    if (consoleInBlocks) {
        if (consoleUsed + size <= consoleBlockSize) {
            // The usual case: the line and its CR LF fit behind what is waiting.
            std::memcpy(consoleBlock + consoleUsed, text.data(), text.size());
            std::memcpy(consoleBlock + consoleUsed + text.size(), "\r\n", 2);
            consoleUsed += size;
            return;
        }
        appendConsole(text.data(), text.size());
        appendConsole("\r\n", 2);
        return;
    }
    // One write for the whole line, or for the lines given together; the tool's own need no
    // allocation (a sprite's 21 row lines take about 1.3 KiB).
    char shortLine[4096];
    if (size <= sizeof shortLine) {
        std::memcpy(shortLine, text.data(), text.size());
        std::memcpy(shortLine + text.size(), "\r\n", 2);
        writeAll(STDOUT_FILENO, shortLine, size);
        return;
    }
    std::string line;
    line.reserve(size);
    line.append(text);
    line.append("\r\n");
    writeAll(STDOUT_FILENO, line.data(), line.size());
}

void writeErrorLine(std::string_view text) {
    // A file that standard output and error share gets the lines in the order they were made.
    flushConsole();
    if (errorDropped) return;
    char shortLine[256];
    if (text.size() < sizeof shortLine) {
        std::memcpy(shortLine, text.data(), text.size());
        shortLine[text.size()] = '\n';
        writeAll(STDERR_FILENO, shortLine, text.size() + 1);
        return;
    }
    // A long line (an unknown word of any length) in two writes, without an allocation.
    writeAll(STDERR_FILENO, text.data(), text.size());
    writeAll(STDERR_FILENO, "\n", 1);
}

void readConsoleLine() {
    flushConsole();
    // One byte per read so that nothing after the line end is taken from a shared input. A
    // terminal in its normal mode already gives line editing and echo.
    for (;;) {
        char c = 0;
        const ssize_t got = ::read(STDIN_FILENO, &c, 1);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0 || c == '\r' || c == '\n') return;
    }
}

FileId openForReading(const std::string& name) {
    int fd = -1;
    do {
        fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return noFile;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || S_ISDIR(info.st_mode)) {
        ::close(fd);
        return noFile;
    }
    // A shared lock while the picture is read: a run that wants to write this file meanwhile
    // (it takes an exclusive lock) is refused. Where locks are unsupported, reading goes on.
    ::flock(fd, LOCK_SH | LOCK_NB);
    return fd;
}

std::int64_t fileSize(FileId file) {
    struct stat info {};
    if (::fstat(static_cast<int>(file), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<std::int64_t>(info.st_size);
}

std::size_t readBytes(FileId file, void* target, std::size_t count) {
    for (;;) {
        const ssize_t got = ::read(static_cast<int>(file), target, count);
        if (got < 0 && errno == EINTR) continue;
        return got < 0 ? 0u : static_cast<std::size_t>(got);
    }
}

namespace {

FileKey keyOf(const struct stat& info) {
    return {S_ISREG(info.st_mode), static_cast<std::uint64_t>(info.st_dev),
            static_cast<std::uint64_t>(info.st_ino),
            S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)};
}

}  // namespace

FileKey fileKeyOf(const std::string& name) {
    struct stat info {};
    if (::stat(name.c_str(), &info) != 0) return {};
    return keyOf(info);
}

FileKey fileKeyOf(FileId file) {
    struct stat info {};
    if (::fstat(static_cast<int>(file), &info) != 0) return {};
    return keyOf(info);
}

FileKey standardOutputKey() {
    return fileKeyOf(FileId{STDOUT_FILENO});
}

FileKey standardErrorKey() {
    return fileKeyOf(FileId{STDERR_FILENO});
}

void dropStandardOutput() {
    consoleUsed = 0;
    outputDropped = true;
}

void dropStandardError() {
    errorDropped = true;
}

FileId createForWriting(const std::string& name) {
    // Opened without O_TRUNC: the file is emptied by emptyFile, once every output is open.
    int fd = -1;
    do {
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NONBLOCK, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return noFile;
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return noFile;
    }
    // A device such as /dev/null may take several outputs at once; a regular file only one.
    if (S_ISREG(info.st_mode)) {
        for (const HeldFile& held : heldFiles) {
            if (held.device == info.st_dev && held.inode == info.st_ino) {
                ::close(fd);
                return noFile;
            }
        }
        // Another run writing the same file at the same time holds this lock.
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
            ::close(fd);
            return noFile;
        }
        heldFiles.push_back({fd, info.st_dev, info.st_ino});
    }
    // Writes to a pipe or device should block as usual.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

bool emptyFile(FileId file) {
    if (file == noFile) return true;
    struct stat info {};
    if (::fstat(static_cast<int>(file), &info) != 0) return false;
    if (!S_ISREG(info.st_mode)) return true;
    int result = -1;
    do {
        result = ::ftruncate(static_cast<int>(file), 0);
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool writeBytes(FileId file, const void* data, std::size_t count) {
    if (file == noFile) return false;
    return writeAll(static_cast<int>(file), static_cast<const char*>(data), count);
}

bool closeFile(FileId file) {
    if (file == noFile) return true;
    for (std::size_t i = 0; i < heldFiles.size(); ++i) {
        if (heldFiles[i].id == file) {
            heldFiles.erase(heldFiles.begin() + static_cast<std::ptrdiff_t>(i));
            break;
        }
    }
    // A close interrupted by a signal has still closed the descriptor on Linux: no retry.
    return ::close(static_cast<int>(file)) == 0 || errno == EINTR;
}

std::uint8_t* allocateBlock(std::size_t size) {
    if (size == 0) size = 1;
    void* block = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
    // Huge pages turn thousands of page faults into a few; ignored where unsupported.
    if (size >= 4u * 1024u * 1024u) ::madvise(block, size, MADV_HUGEPAGE);
#endif
    return static_cast<std::uint8_t*>(block);
}

void releaseBlock(std::uint8_t* block, std::size_t size) {
    if (block != nullptr) ::munmap(block, size == 0 ? 1 : size);
}

std::size_t usableCores() {
#ifdef __linux__
    // The cores the affinity mask allows (taskset, a container's cpuset), not every online one.
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (::sched_getaffinity(0, sizeof allowed, &allowed) == 0 && CPU_COUNT(&allowed) > 0) {
        return static_cast<std::size_t>(CPU_COUNT(&allowed));
    }
#endif
    const long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    return online > 0 ? static_cast<std::size_t>(online) : 1;
}

namespace {

struct Thread {
    pthread_t handle{};
    void (*work)(void*) = nullptr;
    void* context = nullptr;
};

void* runThread(void* argument) {
    const Thread& thread = *static_cast<Thread*>(argument);
    thread.work(thread.context);
    return nullptr;
}

}  // namespace

ThreadId startThread(void (*work)(void* context), void* context) {
    auto* thread = new (std::nothrow) Thread{{}, work, context};
    if (thread == nullptr) return noThread;
    // The work our threads do (painting and compressing rows) needs little stack: 1 MiB instead
    // of the system's usual 8 leaves room under an address-space limit (ulimit -v).
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) {
        delete thread;
        return noThread;
    }
    ::pthread_attr_setstacksize(&attributes, std::size_t{1} << 20);
    const int started = ::pthread_create(&thread->handle, &attributes, runThread, thread);
    ::pthread_attr_destroy(&attributes);
    if (started != 0) {
        delete thread;
        return noThread;
    }
    return reinterpret_cast<ThreadId>(thread);
}

void joinThread(ThreadId id) {
    if (id == noThread) return;
    auto* thread = reinterpret_cast<Thread*>(id);
    ::pthread_join(thread->handle, nullptr);
    delete thread;
}

}  // namespace mevrolxx::platform
