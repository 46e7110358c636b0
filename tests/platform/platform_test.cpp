// The native platform layer: reading, the refusal of a second opening for writing, the cores
// the process may use and the threads it starts.
#include "platform/platform.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#ifdef __linux__
#include <sched.h>
#endif

#include "support/process.h"

namespace mevrolxx::testing {
namespace {

// A file open for writing refuses a second opening for writing; opening keeps an existing file's
// bytes, and only emptyFile cuts them.
TEST(Platform, SecondOpeningForWritingIsRefusedAndOnlyEmptyFileTruncates) {
    TempFolder folder;
    const std::string name = (folder / "out.asm").string();
    const platform::FileId first = platform::createForWriting(name);
    ASSERT_NE(first, platform::noFile);
    platform::writeBytes(first, "kept", 4);
    EXPECT_EQ(platform::createForWriting(name), platform::noFile);
    EXPECT_EQ(platform::createForWriting((folder / "." / "out.asm").string()), platform::noFile);
    platform::closeFile(first);
    EXPECT_EQ(readFile(name), "kept");
    // Once closed, the file can be opened again; it keeps its bytes until emptied.
    const platform::FileId again = platform::createForWriting(name);
    ASSERT_NE(again, platform::noFile);
    EXPECT_EQ(readFile(name), "kept");
    EXPECT_TRUE(platform::emptyFile(again));
    EXPECT_EQ(readFile(name), "");
    platform::writeBytes(again, "new", 3);
    platform::closeFile(again);
    EXPECT_EQ(readFile(name), "new");
    EXPECT_TRUE(platform::emptyFile(platform::noFile));
}

TEST(Platform, ReadingFiles) {
    TempFolder folder;
    writeFile(folder / "pic.bmp", "BM123");
    const platform::FileId file = platform::openForReading((folder / "pic.bmp").string());
    ASSERT_NE(file, platform::noFile);
    EXPECT_EQ(platform::fileSize(file), 5);
    char bytes[8] = {};
    EXPECT_EQ(platform::readBytes(file, bytes, sizeof bytes), 5u);
    EXPECT_EQ(platform::readBytes(file, bytes, sizeof bytes), 0u);
    platform::closeFile(file);
    EXPECT_EQ(platform::openForReading((folder / "none.bmp").string()), platform::noFile);
    EXPECT_EQ(platform::openForReading(folder.path().string()), platform::noFile);
}

// Each thread runs its work once, on a thread of its own, and is done when joined.
TEST(Platform, ThreadsRunTheirWorkAndAreJoined) {
    struct Work {
        std::atomic<int>* runs;
        std::thread::id ranOn;
    };
    std::atomic<int> runs{0};
    std::vector<Work> works(6, Work{&runs, {}});
    std::vector<platform::ThreadId> threads;
    for (Work& work : works) {
        threads.push_back(platform::startThread(
            [](void* context) {
                auto& one = *static_cast<Work*>(context);
                one.ranOn = std::this_thread::get_id();
                ++*one.runs;
            },
            &work));
        ASSERT_NE(threads.back(), platform::noThread);
    }
    for (const platform::ThreadId thread : threads) platform::joinThread(thread);
    EXPECT_EQ(runs, 6);
    for (const Work& work : works) EXPECT_NE(work.ranOn, std::this_thread::get_id());
}

TEST(Platform, UsableCoresFollowTheAffinity) {
    const std::size_t cores = platform::usableCores();
    EXPECT_GE(cores, 1u);
    if (std::thread::hardware_concurrency() > 0) {
        EXPECT_LE(cores, std::thread::hardware_concurrency());
    }
#ifdef __linux__
    // Limited to one of the cores it may use, the process counts one.
    cpu_set_t before;
    ASSERT_EQ(sched_getaffinity(0, sizeof before, &before), 0);
    std::size_t first = 0;
    while (!CPU_ISSET(first, &before)) ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(platform::usableCores(), 1u);
    ASSERT_EQ(sched_setaffinity(0, sizeof before, &before), 0);
    EXPECT_EQ(platform::usableCores(), cores);
#endif
}

}  // namespace
}  // namespace mevrolxx::testing
