// Starting the program with a standard stream missing needs the system's own process calls: a
// shell can close a descriptor, but cannot hand over a stale or invalid Windows handle.
#include "support/missing_stream.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace mevrolxx::testing {

#ifdef _WIN32

namespace {

// Starts a program with its standard streams on files, except for one stream that is absent in a
// chosen way, and collects its exit status and output. The platform decides at compile time which
// of two versions of the same function is built. Both write the input file first, start the child,
// wait for it up to a time limit, kill it if it overruns, and only then read the output files
// back. On Windows the absence is made by swapping handles before the start or closing one in the
// suspended child; on POSIX the forked child closes a descriptor itself before it becomes the
// program.
SECURITY_ATTRIBUTES inheritable{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};

// The handle is inheritable, so the child can use it under the same value. Writing creates the
// file or empties an old one, while reading needs a file that already exists. A failed open gives
// INVALID_HANDLE_VALUE, not NULL.
HANDLE openForChild(const std::filesystem::path& path, bool writing) {
    return CreateFileW(path.wstring().c_str(), writing ? GENERIC_WRITE : GENERIC_READ,
                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                       writing ? CREATE_ALWAYS : OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Two different values mean that there is nothing to close: NULL, put in by `replace`, and
// INVALID_HANDLE_VALUE, from a failed open or put in on purpose.
bool isRealHandle(HANDLE handle) {
    return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

// A failed CreateProcessA leaves the result at its defaults, `ended` false and `status` -1; the
// handles are closed and the files read in that case too.
MissingStreamRun runWithMissingStream(const TempFolder& folder,
                                      const std::vector<std::string>& arguments,
                                      StandardStream missing, Absence how,
                                      const std::string& input) {
    writeFile(folder / "stdin.txt", input);
    // The order follows StandardStream, whose values 0, 1 and 2 serve as indices here. Both output
    // files are created even if their stream is replaced below, so the one of a missing stream
    // reads back as empty.
    HANDLE streams[3] = {openForChild(folder / "stdin.txt", false),
                         openForChild(folder / "stdout.txt", true),
                         openForChild(folder / "stderr.txt", true)};
    const auto index = static_cast<std::size_t>(missing);
    DWORD flags = 0;
    HANDLE closeInChild = nullptr;
    // Closes the file handle before its slot is overwritten, since the array holds the only copy
    // of it.
    const auto replace = [&](std::size_t k, HANDLE by) {
        CloseHandle(streams[k]);
        streams[k] = by;
    };
    switch (how) {
        case Absence::closed:
            // Inherited under the same value, then closed in the child while it is suspended.
            closeInChild = streams[index];
            flags |= CREATE_SUSPENDED;
            break;
        case Absence::nullHandle:
            replace(index, nullptr);
            break;
        case Absence::invalidHandle:
            replace(index, INVALID_HANDLE_VALUE);
            break;
        case Absence::nulDevice:
            replace(index, CreateFileA("NUL", index == 0 ? GENERIC_READ : GENERIC_WRITE,
                                       FILE_SHARE_READ | FILE_SHARE_WRITE, &inheritable,
                                       OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
            break;
        case Absence::noConsole:
            // The three handles go and `missing` plays no part. DETACHED_PROCESS also keeps the
            // child from inheriting the console of the test.
            for (std::size_t k = 0; k < 3; ++k) replace(k, nullptr);
            flags |= DETACHED_PROCESS;
            break;
    }
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    // Without this flag Windows would ignore the three handles below, and a NULL or invalid one
    // would not reach the child as its standard stream.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = streams[0];
    startup.hStdOutput = streams[1];
    startup.hStdError = streams[2];
    std::string line = quoted(programPath());
    for (const std::string& argument : arguments) line += " " + quoted(argument);
    const std::string directory = folder.path().string();
    PROCESS_INFORMATION process{};
    MissingStreamRun run;
    if (CreateProcessA(nullptr, line.data(), nullptr, nullptr, TRUE, flags, nullptr,
                       directory.c_str(), &startup, &process)) {
        if (closeInChild != nullptr) {
            // Closing a handle of another process goes through a copy here (wine refuses to
            // close it without one), which is closed at once.
            HANDLE copy = nullptr;
            // DUPLICATE_CLOSE_SOURCE closes the handle in the child as part of the copying. The
            // child is still suspended, so its first instruction already finds the stream gone.
            if (DuplicateHandle(process.hProcess, closeInChild, GetCurrentProcess(), &copy, 0,
                                FALSE, DUPLICATE_CLOSE_SOURCE | DUPLICATE_SAME_ACCESS)) {
                CloseHandle(copy);
            } else {
                ADD_FAILURE() << "the handle could not be closed in the child";
            }
            // Also reached when the closing failed: a child left suspended would only use up the
            // whole time limit.
            ResumeThread(process.hThread);
        }
        run.ended = WaitForSingleObject(process.hProcess, hangSeconds * 1000) == WAIT_OBJECT_0;
        if (!run.ended) {
            TerminateProcess(process.hProcess, 1);
            // Termination is asynchronous, so this waits until the child is really gone before its
            // output files are read.
            WaitForSingleObject(process.hProcess, INFINITE);
        }
        DWORD code = 0;
        // The code of a killed child would be the 1 handed to TerminateProcess, not a result of
        // the program, so `status` stays -1 for it.
        if (run.ended && GetExitCodeProcess(process.hProcess, &code)) {
            run.status = static_cast<int>(code);
        }
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // These are the parent's own handles. Closing one in the child left the parent's handle of
    // that value open, so it is closed here as well.
    for (HANDLE stream : streams) {
        if (isRealHandle(stream)) CloseHandle(stream);
    }
    run.out = readFile(folder / "stdout.txt");
    run.err = readFile(folder / "stderr.txt");
    return run;
}

#else

// A kind of absence other than `closed` returns at once with `ended` false and without starting
// anything.
MissingStreamRun runWithMissingStream(const TempFolder& folder,
                                      const std::vector<std::string>& arguments,
                                      StandardStream missing, Absence how,
                                      const std::string& input) {
    MissingStreamRun run;
    if (how != Absence::closed) return run;  // the others are Windows handles
    writeFile(folder / "stdin.txt", input);
    // Everything the child needs is made before the fork: between fork and exec it only opens,
    // duplicates and closes descriptors.
    const std::string program = MEVROLXX_PROGRAM;
    // `argv` points into these strings, so `words` must not change once the pointers have been
    // taken. execv expects the program name first and a null pointer at the end.
    std::vector<std::string> words = {program};
    words.insert(words.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& word : words) argv.push_back(word.data());
    argv.push_back(nullptr);
    const std::string directory = folder.path().string();
    const std::string names[3] = {(folder / "stdin.txt").string(), (folder / "stdout.txt").string(),
                                  (folder / "stderr.txt").string()};
    // The values of StandardStream are the descriptor numbers: input 0, output 1, error 2.
    const int closedDescriptor = static_cast<int>(missing);

    const pid_t child = ::fork();
    if (child == 0) {
        for (int fd = 0; fd < 3; ++fd) {
            const int opened =
                ::open(names[fd].c_str(), fd == 0 ? O_RDONLY : O_WRONLY | O_CREAT | O_TRUNC, 0644);
            // The child leaves with _exit, so that it does not flush buffers or run exit handlers
            // copied from the test process. Status 126 means that the setup failed, 127 that the
            // program could not be executed.
            if (opened < 0 || ::dup2(opened, fd) != fd) ::_exit(126);
            // If the parent itself lacked this descriptor, open may return that very number;
            // closing it then would undo the redirection.
            if (opened != fd) ::close(opened);
        }
        ::close(closedDescriptor);
        if (::chdir(directory.c_str()) != 0) ::_exit(126);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    if (child < 0) return run;

    int raw = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(hangSeconds);
    for (;;) {
        // WNOHANG returns 0 while the child is running, so the loop can check the deadline between
        // short sleeps instead of blocking on a child that hangs.
        const pid_t done = ::waitpid(child, &raw, WNOHANG);
        if (done == child) {
            run.ended = true;
            break;
        }
        // An interrupted wait is simply tried again. Another error or a passed deadline kills the
        // child, and the blocking wait after it collects the child so that no zombie remains;
        // `ended` stays false.
        if ((done < 0 && errno != EINTR) || std::chrono::steady_clock::now() > deadline) {
            ::kill(child, SIGKILL);
            ::waitpid(child, &raw, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // A child that died from a signal counts as ended but has no exit status: `ended` is true and
    // `status` stays -1.
    if (run.ended && WIFEXITED(raw)) run.status = WEXITSTATUS(raw);
    run.out = readFile(folder / "stdout.txt");
    run.err = readFile(folder / "stderr.txt");
    return run;
}

#endif

}  // namespace mevrolxx::testing
