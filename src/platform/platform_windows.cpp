// Windows implementation of the platform seam: Win32 handles only, no C runtime streams, so that
// no text-mode translation ever touches a byte.
#include <process.h>
#include <windows.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>
#include <string>

#include "platform/platform.h"
#include "text/command_line.h"

namespace mevrolxx::platform {

namespace {

HANDLE handleOf(FileId file) {
    return reinterpret_cast<HANDLE>(file);
}
FileId idOf(HANDLE handle) {
    return reinterpret_cast<FileId>(handle);
}

// Win32 transfers take a DWORD count; larger requests are cut into pieces of this size.
constexpr std::size_t largestTransfer = 1u << 30;

bool isConsole(HANDLE handle) {
    DWORD mode = 0;
    return handle != INVALID_HANDLE_VALUE && handle != nullptr && GetConsoleMode(handle, &mode);
}

bool writeAll(HANDLE handle, const char* data, std::size_t count) {
    while (count > 0) {
        const auto piece = static_cast<DWORD>(std::min(count, largestTransfer));
        DWORD written = 0;
        if (!WriteFile(handle, data, piece, &written, nullptr) || written == 0) return false;
        data += written;
        count -= written;
    }
    return true;
}

// The standard handles as they were when the tool started, nullptr for one that was missing.
// They are taken once: a value that named nothing at the start is free, and the next file the
// tool opens may get it, so asking GetStdHandle again later could give an output file or the
// picture instead of the console.
HANDLE standardInput = nullptr;
HANDLE standardOutput = nullptr;
HANDLE standardError = nullptr;

// A standard handle that is NULL (no console), INVALID_HANDLE_VALUE, or a value that names no
// file, pipe, device or console is missing.
HANDLE usableStandardHandle(DWORD which) {
    const HANDLE handle = GetStdHandle(which);
    if (handle == INVALID_HANDLE_VALUE || handle == nullptr) return nullptr;
    const DWORD type = GetFileType(handle);
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_CHAR || type == FILE_TYPE_PIPE) return handle;
    return nullptr;
}

// Writes `text` and CR LF to `out` (nullptr: dropped), as console text to a console. Short lines
// are put together without an allocation, so that even the message for a lack of memory goes out.
void writeLine(HANDLE out, std::string_view text) {
    if (out == nullptr) return;
    char shortLine[256];
    std::string longLine;
    const char* data = shortLine;
    std::size_t left = text.size() + 2;
    if (left <= sizeof shortLine) {
        std::memcpy(shortLine, text.data(), text.size());
        std::memcpy(shortLine + text.size(), "\r\n", 2);
    } else {
        longLine.reserve(left);
        longLine.append(text);
        longLine.append("\r\n");
        data = longLine.data();
    }
    if (!isConsole(out)) {
        writeAll(out, data, left);
        return;
    }
    // A console takes the line as text; each call hands over what it accepted.
    while (left > 0) {
        const auto piece = static_cast<DWORD>(std::min<std::size_t>(left, 16384));
        DWORD written = 0;
        if (!WriteConsoleA(out, data, piece, &written, nullptr) || written == 0) return;
        data += written;
        left -= written;
    }
}

}  // namespace

// The argument list comes from the raw command line in arguments(); argv is not used.
void start(int, char**) {
    standardInput = usableStandardHandle(STD_INPUT_HANDLE);
    standardOutput = usableStandardHandle(STD_OUTPUT_HANDLE);
    standardError = usableStandardHandle(STD_ERROR_HANDLE);
}

std::vector<std::string> arguments() {
    return splitCommandLine(GetCommandLineA());
}

void writeConsoleLine(std::string_view text) {
    // Without a standard output the line is dropped.
    writeLine(standardOutput, text);
}

void writeErrorLine(std::string_view text) {
    writeLine(standardError, text);
}

void readConsoleLine() {
    // Without a standard input there is nothing to wait for.
    const HANDLE in = standardInput;
    if (in == nullptr) return;
    DWORD oldMode = 0;
    if (GetConsoleMode(in, &oldMode)) {
        // The console reads a whole edited line, echoed, and hands it over once RETURN is hit.
        SetConsoleMode(in, ENABLE_LINE_INPUT | ENABLE_ECHO_INPUT | ENABLE_PROCESSED_INPUT);
        char buffer[256];
        for (;;) {
            DWORD got = 0;
            if (!ReadConsoleA(in, buffer, sizeof buffer, &got, nullptr) || got == 0) break;
            if (std::find(buffer, buffer + got, '\n') != buffer + got) break;
        }
        SetConsoleMode(in, oldMode);
        return;
    }
    // A pipe or a file: one byte per read so that nothing after the line end is consumed. A
    // closed pipe reports an error, the end of a file a read of nothing; both end the wait.
    for (;;) {
        char c = 0;
        DWORD got = 0;
        if (!ReadFile(in, &c, 1, &got, nullptr) || got == 0 || c == '\r' || c == '\n') return;
    }
}

FileId openForReading(const std::string& name) {
    // Without FILE_FLAG_BACKUP_SEMANTICS a directory cannot be opened at all.
    const HANDLE file = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return noFile;
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(file) == FILE_TYPE_DISK && GetFileInformationByHandle(file, &info) &&
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        CloseHandle(file);
        return noFile;
    }
    return idOf(file);
}

std::int64_t fileSize(FileId file) {
    const HANDLE handle = handleOf(file);
    if (file == noFile || GetFileType(handle) != FILE_TYPE_DISK) return -1;
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(handle, &size)) return -1;
    return static_cast<std::int64_t>(size.QuadPart);
}

std::size_t readBytes(FileId file, void* target, std::size_t count) {
    if (file == noFile || count == 0) return 0;
    DWORD got = 0;
    const auto piece = static_cast<DWORD>(std::min(count, largestTransfer));
    if (!ReadFile(handleOf(file), target, piece, &got, nullptr)) return 0;
    return got;
}

namespace {

FileKey keyOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION info{};
    const DWORD type = GetFileType(handle);
    if ((type != FILE_TYPE_DISK && type != FILE_TYPE_PIPE) ||
        !GetFileInformationByHandle(handle, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
        return {};
    }
    // A named pipe has an index on the pipe file system's volume like a file on disk; an
    // anonymous pipe gives none and stays a key that compares with nothing.
    const bool disk = type == FILE_TYPE_DISK;
    if (!disk && info.nFileIndexHigh == 0 && info.nFileIndexLow == 0) return {};
    return {disk, info.dwVolumeSerialNumber,
            static_cast<std::uint64_t>(info.nFileIndexHigh) << 32 | info.nFileIndexLow, !disk};
}

}  // namespace

FileKey fileKeyOf(const std::string& name) {
    // Opened for no access at all, sharing everything: this changes nothing and is refused by
    // no other opening.
    const HANDLE file =
        CreateFileA(name.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    const FileKey key = keyOf(file);
    CloseHandle(file);
    return key;
}

FileKey fileKeyOf(FileId file) {
    return file == noFile ? FileKey{} : keyOf(handleOf(file));
}

FileKey standardOutputKey() {
    return standardOutput == nullptr ? FileKey{} : keyOf(standardOutput);
}

FileKey standardErrorKey() {
    return standardError == nullptr ? FileKey{} : keyOf(standardError);
}

void dropStandardOutput() {
    standardOutput = nullptr;
}

void dropStandardError() {
    standardError = nullptr;
}

FileId createForWriting(const std::string& name) {
    // Sharing only reading means that a second opening for writing, by this run or by another
    // program, fails. OPEN_ALWAYS keeps what an existing file holds until emptyFile.
    HANDLE file = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() == ERROR_SHARING_VIOLATION) {
        // A device such as NUL may take several outputs at once; a file on disk only one.
        file = CreateFileA(name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE && GetFileType(file) == FILE_TYPE_DISK) {
            CloseHandle(file);
            file = INVALID_HANDLE_VALUE;
        }
    }
    return file == INVALID_HANDLE_VALUE ? noFile : idOf(file);
}

bool emptyFile(FileId file) {
    if (file == noFile) return true;
    const HANDLE handle = handleOf(file);
    if (GetFileType(handle) != FILE_TYPE_DISK) return true;
    LARGE_INTEGER start{};
    return SetFilePointerEx(handle, start, nullptr, FILE_BEGIN) && SetEndOfFile(handle);
}

bool writeBytes(FileId file, const void* data, std::size_t count) {
    if (file == noFile) return false;
    return writeAll(handleOf(file), static_cast<const char*>(data), count);
}

bool closeFile(FileId file) {
    if (file == noFile) return true;
    return CloseHandle(handleOf(file)) != 0;
}

std::uint8_t* allocateBlock(std::size_t size) {
    // Committed pages are zero and take no memory until first written.
    return static_cast<std::uint8_t*>(
        VirtualAlloc(nullptr, size == 0 ? 1 : size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
}

void releaseBlock(std::uint8_t* block, std::size_t) {
    if (block != nullptr) VirtualFree(block, 0, MEM_RELEASE);
}

std::size_t usableCores() {
    // The processors the process's affinity mask allows (start /affinity, a job object).
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        return static_cast<std::size_t>(std::popcount(static_cast<unsigned long long>(process)));
    }
    return 1;
}

namespace {

struct Thread {
    HANDLE handle = nullptr;
    void (*work)(void*) = nullptr;
    void* context = nullptr;
};

// Started through the C runtime's _beginthreadex, which sets up what the runtime keeps per thread.
unsigned __stdcall runThread(void* argument) {
    const Thread& thread = *static_cast<Thread*>(argument);
    thread.work(thread.context);
    return 0;
}

}  // namespace

ThreadId startThread(void (*work)(void* context), void* context) {
    auto* thread = new (std::nothrow) Thread{nullptr, work, context};
    if (thread == nullptr) return noThread;
    const std::uintptr_t handle = _beginthreadex(nullptr, 0, runThread, thread, 0, nullptr);
    if (handle == 0) {
        delete thread;
        return noThread;
    }
    thread->handle = reinterpret_cast<HANDLE>(handle);
    return reinterpret_cast<ThreadId>(thread);
}

void joinThread(ThreadId id) {
    if (id == noThread) return;
    auto* thread = reinterpret_cast<Thread*>(id);
    WaitForSingleObject(thread->handle, INFINITE);
    CloseHandle(thread->handle);
    delete thread;
}

}  // namespace mevrolxx::platform
