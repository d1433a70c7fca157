// Replacing the archive file by a complete copy: the room of a large copy
// that a commit replaced, given back on a thread of its own.
#include "ArchiveTestSupport.h"
#include "SmallFileSystem.h"
#include "fwkArchiveImpl.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

// The release thread, slowed as a file system that gives blocks back slowly
// would slow it: the hook notes where it ran and how often.
std::atomic<int> g_released{0};
std::atomic<bool> g_onCallersThread{false};
std::thread::id g_caller;

void slowRelease()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    g_onCallersThread = std::this_thread::get_id() == g_caller;
    ++g_released;
}

class ArchiveCopy : public ArchiveTest {
protected:
    void TearDown() override
    {
        fwkArchiveImpl::setReleaseHook(nullptr);
        if (!m_mounted.empty()) {
            unmountSmallFileSystem(m_mounted);
        }
        ArchiveTest::TearDown();
    }

    // A file system of `size` at the folder `name` of the scratch folder:
    // "", or why it cannot be mounted.
    std::string mountSmall(const std::string& name, const char* size)
    {
        const std::string dir = file(name);
        std::filesystem::create_directories(dir);
        std::string why;
        if (!mountSmallFileSystem(dir, size, &why)) {
            return "cannot mount a small file system here (" + why + ")";
        }
        m_mounted = dir;
        return "";
    }

    std::string m_mounted;
};

} // namespace

// A copy of 4 MiB or more that a commit replaced gives its room back on a
// thread, here slower than the saves: the commit does not wait for it, a
// following copy on a disk with room for one copy waits for it and succeeds,
// and the close returns with all the room back.
TEST_F(ArchiveCopy, LargeReplacedCopyGivesItsRoomBackOnAThread)
{
    const std::string why = mountSmall("small", "64m");
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string path = m_mounted + "/large.hdf5";
    const unsigned long slots = 1200000; // 4.8 MB of time stamps
    {
        fwkArchiveImpl archive;
        ASSERT_EQ(0, archive.build(path.c_str()));
        ASSERT_EQ(0, archive.open(path.c_str()));
        fwkArchiveTimeDimImpl* dim = archive.createTimeDim("a", 1000.0, slots);
        ASSERT_NE(nullptr, dim);
        std::vector<unsigned int> t(slots);
        for (unsigned long i = 0; i < slots; ++i) {
            t[i] = static_cast<unsigned int>(i);
        }
        fwkVariant stamps(fwkTYPE_UINT32, t.data(), slots);
        ASSERT_EQ(static_cast<long>(slots), dim->addSlots(&stamps));
        ASSERT_EQ(0, archive.close());
    }
    struct stat st = {};
    ASSERT_EQ(0, stat(path.c_str(), &st));
    const off_t size = static_cast<off_t>(st.st_blocks) * 512;
    ASSERT_GE(size, 4 << 20);

    fwkArchiveImpl archive;
    ASSERT_EQ(0, archive.open(path.c_str()));
    ASSERT_TRUE(fillUp(m_mounted, size + size / 2));
    g_caller = std::this_thread::get_id();
    fwkArchiveImpl::setReleaseHook(slowRelease);
    for (unsigned long long generation = 1; generation <= 3; ++generation) {
        SCOPED_TRACE(generation);
        ASSERT_EQ(0, archive.beginCopy()) << std::strerror(archive.copyError());
        ASSERT_EQ(0, archive.getTimeDim("a")->setT0(generation));
        ASSERT_EQ(0, archive.commitCopy(nullptr));
    }
    // Each copy waited for the release before it; the last one is on its way.
    EXPECT_EQ(2, g_released.load());
    EXPECT_FALSE(g_onCallersThread.load());
    ASSERT_EQ(0, archive.close());
    EXPECT_EQ(3, g_released.load());
    EXPECT_GT(roomOn(m_mounted), size) << "a replaced copy's room is still held";

    ASSERT_EQ(0, archive.open(path.c_str(), 1));
    EXPECT_EQ(3u, archive.getTimeDim("a")->getT0());
    EXPECT_EQ(slots, archive.getTimeDim("a")->getLength());
    EXPECT_EQ(0, archive.close());
}

// An archive whose last writes find the disk full: the close fails with 12
// but lets the file go, holding no handle of it and leaving what it could
// write; with room again the archive builds anew, at the file's name too (the
// library would refuse to make a file that it still held).
TEST_F(ArchiveCopy, CloseThatCannotWriteLetsTheFileGo)
{
    const std::string why = mountSmall("small", "8m");
    if (!why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::string path = m_mounted + "/full.hdf5";
    fwkArchiveImpl archive;
    ASSERT_EQ(0, archive.build(path.c_str()));
    ASSERT_EQ(0, archive.open(path.c_str()));
    ASSERT_TRUE(fillUp(m_mounted, 0));
    fwkArchiveTimeDimImpl* dim = archive.createTimeDim("a", 1000.0, 100000);
    if (dim != nullptr) {
        std::vector<unsigned int> t(100000);
        for (unsigned int i = 0; i < t.size(); ++i) {
            t[i] = i;
        }
        fwkVariant stamps(fwkTYPE_UINT32, t.data(), t.size());
        dim->addSlots(&stamps);
    }
    {
        StderrCapture capture;
        EXPECT_EQ(12, archive.close());
        EXPECT_TRUE(hasRecord(capture.text(), "Error on synchronize to disk: NetCDF: HDF error"));
    }
    EXPECT_FALSE(archive.isOpen());
    EXPECT_EQ(std::vector<std::string>{}, filesOpenUnder(m_mounted));
    EXPECT_FALSE(bytes(path).empty());

    ASSERT_EQ(0, std::remove((m_mounted + "/filler").c_str()));
    const std::string next = m_mounted + "/next.hdf5";
    ASSERT_EQ(0, archive.build(next.c_str()));
    ASSERT_EQ(0, archive.build(path.c_str()));
    ASSERT_EQ(0, archive.open(path.c_str()));
    EXPECT_EQ(0, archive.close());
}
