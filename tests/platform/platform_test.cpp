// The native platform layer: reading, and the refusal of a second opening for writing.
#include "platform/platform.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace mevrolxx::testing
