/*
 * Checks when fwkCachedWriter holds bytes back and when they reach the file, by comparing
 * getFileSize with the content read back. Cached bytes go out when the cache reaches its size, on
 * closeFile or in the destructor. Writing, flushing and closing need an open file, and after a
 * close the same writer can open another.
 */
#include "ImportTestSupport.h"
#include "fwkCachedWriter.h"

#include <gtest/gtest.h>

namespace {

class CachedWriterTest : public ArchiveTest {
protected:
    std::string content(const std::string& name) const
    {
        const std::vector<char> b = bytes(name);
        return std::string(b.begin(), b.end());
    }
};

TEST_F(CachedWriterTest, TheCacheIsWrittenOutWhenItReachesItsSize)
{
    const std::string name = file("out.txt");
    fwkCachedWriter writer(4);
    ASSERT_EQ(0, writer.openFile(name.c_str()));
    ASSERT_EQ(0, writer.putString("ab"));
    // The count covers only bytes still cached: "ab" and its line feed make 3, below the 4 of the
    // cache. The next character reaches 4 and empties it.
    EXPECT_EQ(3, writer.getFileSize());
    // Flushes every stdio stream, so an empty file shows that the bytes wait in the writer itself.
    std::fflush(nullptr);
    EXPECT_EQ("", content(name));
    ASSERT_EQ(0, writer.putChar('c'));
    EXPECT_EQ(0, writer.getFileSize());

    fwkArray<char> block;
    block.append("0123456789", 10);
    ASSERT_EQ(0, writer.write(&block));
    EXPECT_EQ(0, writer.getFileSize());
    ASSERT_EQ(0, writer.putChar('x'));
    ASSERT_EQ(0, writer.closeFile());
    EXPECT_EQ("ab\nc0123456789x", content(name));
}

TEST_F(CachedWriterTest, ACacheLargerThanTheContentIsWrittenOnClose)
{
    const std::string name = file("out.txt");
    {
        // The scope ends before the files are read, so the destructor has written the second one,
        // which is never closed.
        fwkCachedWriter writer(1024);
        ASSERT_EQ(0, writer.openFile(name.c_str()));
        ASSERT_EQ(0, writer.putString("kept"));
        ASSERT_EQ(0, writer.closeFile());
        ASSERT_EQ(0, writer.openFile(file("second.txt").c_str()));
        ASSERT_EQ(0, writer.putString("by the destructor"));
    }
    EXPECT_EQ("kept\n", content(name));
    EXPECT_EQ("by the destructor\n", content(file("second.txt")));
}

TEST_F(CachedWriterTest, ACacheOfZeroWritesEveryAppendAtOnce)
{
    const std::string name = file("out.txt");
    fwkCachedWriter writer(0);
    ASSERT_EQ(0, writer.openFile(name.c_str()));
    ASSERT_EQ(0, writer.putChar('a'));
    EXPECT_EQ(0, writer.getFileSize());
    ASSERT_EQ(0, writer.closeFile());
    EXPECT_EQ("a", content(name));
}

TEST_F(CachedWriterTest, StateErrorsChangeNothing)
{
    const std::string name = file("out.txt");
    fwkCachedWriter writer(4);
    StderrCapture err;
    EXPECT_EQ(17, writer.putChar('a'));
    EXPECT_EQ(17, writer.putString("a"));
    EXPECT_EQ(17, writer.flushCache());
    EXPECT_EQ(17, writer.closeFile());
    EXPECT_EQ(24, writer.openFile(nullptr));
    EXPECT_EQ(13, writer.openFile(file("missing/out.txt").c_str()));
    ASSERT_EQ(0, writer.openFile(name.c_str()));
    // The refused open keeps out.txt as the target, where the 'z' below must land.
    EXPECT_EQ(17, writer.openFile(file("other.txt").c_str()));
    EXPECT_EQ(24, writer.putString(nullptr));
    EXPECT_EQ(24, writer.write(nullptr));
    EXPECT_EQ(0, writer.putChar('z'));
    EXPECT_EQ(0, writer.closeFile());
    EXPECT_EQ("z", content(name));
    EXPECT_TRUE(hasRecord(err.text(), "File not open"));
}

// A full device takes the bytes into no file: the close reports it.
TEST_F(CachedWriterTest, AFailedLastWriteOutIsReportedByClose)
{
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    // A cache of 1 MiB holds all 100001 bytes, so putString succeeds and the device is first
    // written to on close.
    fwkCachedWriter writer(1 << 20);
    ASSERT_EQ(0, writer.openFile("/dev/full"));
    ASSERT_EQ(0, writer.putString(std::string(100000, 'x').c_str()));
    StderrCapture err;
    EXPECT_EQ(13, writer.closeFile());
    // The failed close still gives up the file, hence the 17 of the next one.
    EXPECT_FALSE(writer.isFileOpen());
    EXPECT_EQ(17, writer.closeFile());
}

} // namespace
