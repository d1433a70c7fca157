/*
 * Runs fwkCachedReader over small files, with cache sizes chosen so that refills fall inside
 * lines, between CR and LF or inside blocks. linesOf reads a text line by line to its end for the
 * table of cases, while the other tests call the reader directly. Reading, rewinding and closing
 * need an open file, and a second open needs a close first. Tests that look for log records create
 * the StderrCapture before the calls that write them.
 */
#include "ImportTestSupport.h"
#include "fwkCachedReader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <thread>

#include <sys/stat.h>

namespace {

using Lines = std::vector<std::string>;

class CachedReaderTest : public ArchiveTest {
protected:
    // Every line getString hands out, with the reader's end checked after.
    Lines linesOf(const std::string& content, unsigned long cacheSize)
    {
        const std::string name = file("in.csv");
        writeText(name, content);
        fwkCachedReader reader(cacheSize);
        EXPECT_EQ(0, reader.openFile(name.c_str()));
        Lines lines;
        while (!reader.isEOF()) {
            const char* line = reader.getString();
            if (line == nullptr) {
                // Without the break a reader that returns null but never reports its end would
                // loop forever.
                ADD_FAILURE() << "null line before the end";
                break;
            }
            lines.push_back(line);
        }
        EXPECT_EQ(nullptr, reader.getString());
        EXPECT_EQ(0, reader.closeFile());
        return lines;
    }
};

TEST_F(CachedReaderTest, LinesEndAtLineFeedsAndCarriageReturnsAcrossChunks)
{
    struct Case {
        const char* what;
        std::string content;
        unsigned long cache;
        Lines lines;
    };
    // The small caches place the line ends: with 4 bytes, "abc\r" fills one chunk and the LF
    // arrives with the next, where it must not count as a second, empty line. In "a\r\r\n\rb" the
    // second CR and its LF end one empty line and the third CR another. A line end last in the
    // file adds no further line.
    const Case cases[] = {
        {"empty file", "", 16, {}},
        {"CR LF", "a\r\nb", 16, {"a", "b"}},
        {"lone CR", "a\rb\n", 16, {"a", "b"}},
        {"lone CR last in the file", "a;b\r1;2\r", 16, {"a;b", "1;2"}},
        {"mixed", "a\rb\nc\r\nd", 16, {"a", "b", "c", "d"}},
        {"two line feeds", "\n\n", 16, {"", ""}},
        {"empty lines between CRs", "a\r\r\n\rb", 16, {"a", "", "", "b"}},
        {"line at a chunk boundary", "abc\ndef\n", 4, {"abc", "def"}},
        {"line across a refill", "abcdefg\n", 4, {"abcdefg"}},
        {"CR at a chunk end", "abc\r\ndef", 4, {"abc", "def"}},
        {"lone CR at a chunk end", "abc\rdef", 4, {"abc", "def"}},
        {"CR LF last, across a chunk end", "abc\r\n", 4, {"abc"}},
        {"CR LF across every chunk", "a\r\nb\r\n\r\n", 1, {"a", "b", ""}},
        {"long line, tiny cache", "0123456789abcdef;x\r\nz", 3, {"0123456789abcdef;x", "z"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.lines, linesOf(c.content, c.cache)) << c.what;
    }
}

TEST_F(CachedReaderTest, BytesAndBlocksComeInFileOrder)
{
    const std::string name = file("in.bin");
    writeText(name, "abcdefgh");
    fwkCachedReader reader(4);
    ASSERT_EQ(0, reader.openFile(name.c_str()));
    EXPECT_EQ(8, reader.getFileSize());
    std::string blocks;
    std::vector<unsigned long> sizes;
    // With a cache of 4 the second block, bytes 3 to 5, spans two chunks; the third asks for 3
    // bytes and gets the 2 that are left.
    for (int i = 0; i < 3; ++i) {
        fwkArray<char>* block = reader.read(3);
        ASSERT_NE(nullptr, block);
        sizes.push_back(block->length());
        blocks.append(block->get(0), block->length());
    }
    EXPECT_EQ((std::vector<unsigned long>{3, 3, 2}), sizes);
    EXPECT_EQ("abcdefgh", blocks);
    EXPECT_EQ(1, reader.isEOF());

    ASSERT_EQ(0, reader.rewindFile());
    std::string chars;
    for (int i = 0; i < 8; ++i) {
        chars.push_back(reader.getChar());
    }
    EXPECT_EQ("abcdefgh", chars);
    StderrCapture err;
    // A zero could also be a byte of the file, so the record is what proves the end was hit.
    EXPECT_EQ(0, reader.getChar());
    EXPECT_TRUE(hasRecord(err.text(), "Reached EOF"));
}

TEST_F(CachedReaderTest, RewindStartsAgainWithTheFirstLine)
{
    const std::string name = file("in.csv");
    writeText(name, "first\nsecond\nthird\n");
    // Two lines take 13 bytes, more than two caches of 5, so the start of the file is no longer
    // cached when the rewind comes.
    fwkCachedReader reader(5);
    ASSERT_EQ(0, reader.openFile(name.c_str()));
    reader.getString();
    reader.getString();
    ASSERT_EQ(0, reader.rewindFile());
    EXPECT_STREQ("first", reader.getString());
}

TEST_F(CachedReaderTest, StateErrorsAreRefusedWithoutLosingTheOpenFile)
{
    const std::string name = file("in.csv");
    writeText(name, "a\n");
    fwkCachedReader reader(16);
    StderrCapture err;
    EXPECT_EQ(17, reader.closeFile());
    EXPECT_EQ(nullptr, reader.getString());
    EXPECT_EQ(nullptr, reader.read(1));
    EXPECT_EQ(17, reader.rewindFile());
    // With no file open the end is reported, so a loop that runs until isEOF stops at once.
    EXPECT_EQ(1, reader.isEOF());
    // The failed open must leave the reader closed, or the next open would give 17 as well.
    EXPECT_EQ(13, reader.openFile(file("missing.csv").c_str()));
    ASSERT_EQ(0, reader.openFile(name.c_str()));
    EXPECT_EQ(17, reader.openFile(name.c_str()));
    // The refused second open has not moved or closed the first file.
    EXPECT_STREQ("a", reader.getString());
    const std::string log = err.text();
    EXPECT_TRUE(hasRecord(log, "File already open")) << log;
    EXPECT_TRUE(hasRecord(log, "File not open")) << log;
}

TEST_F(CachedReaderTest, ACacheOfZeroBytesEndsInsteadOfSpinning)
{
    const std::string name = file("in.csv");
    writeText(name, "abc\n");
    fwkCachedReader reader(0);
    ASSERT_EQ(0, reader.openFile(name.c_str()));
    StderrCapture err;
    EXPECT_EQ(nullptr, reader.getString());
}

// A refill that loads no byte is a failed refill for bytes and blocks too.
TEST_F(CachedReaderTest, ACacheOfZeroBytesHandsOutNoByte)
{
    const std::string name = file("in.bin");
    writeText(name, "abc");
    fwkCachedReader reader(0);
    ASSERT_EQ(0, reader.openFile(name.c_str()));
    StderrCapture err;
    EXPECT_EQ(0, reader.getChar());
    EXPECT_TRUE(hasRecord(err.text(), "Error on caching"));
    fwkArray<char>* block = reader.read(2);
    ASSERT_NE(nullptr, block);
    EXPECT_EQ(0u, block->length());
    // The three bytes are still unread, so this is not the end: a loop that tests isEOF alone
    // would not stop here.
    EXPECT_EQ(0, reader.isEOF());
}

} // namespace

// A pipe has no size to read: the reader fills its cache from a remaining
// count it cannot know, and the short read fails the open instead of
// handing out an empty file.
TEST_F(CachedReaderTest, APipeWithoutASizeFailsTheOpen)
{
    const std::string name = file("in.fifo");
    ASSERT_EQ(0, ::mkfifo(name.c_str(), 0600));
    // Opening a pipe blocks until its other end is opened too, so the writer needs a thread of its
    // own, started before openFile.
    std::thread writer([&name] {
        std::FILE* out = std::fopen(name.c_str(), "wb");
        if (out != nullptr) {
            std::fputs("a,b\n1,2\n", out);
            std::fclose(out);
        }
    });
    fwkCachedReader reader(64);
    StderrCapture log;
    // Must not become an ASSERT: returning before the join would destroy a running thread's
    // object, which ends the whole program.
    EXPECT_EQ(fwkE_INNER, reader.openFile(name.c_str()));
    writer.join();
    const std::string text = log.text();
    EXPECT_TRUE(hasRecord(text, "Erro on reading file")) << text;
    EXPECT_TRUE(hasRecord(text, "Unable to cache data")) << text;
    // Unlike after a missing file, the reader still holds the file when the first caching fails,
    // so closing succeeds.
    EXPECT_EQ(0, reader.closeFile());
}
