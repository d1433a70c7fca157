/*
 * Tests the file helpers on real files under /tmp, and the rounding function roundEx on plain
 * numbers. The tests of the extension and name functions check where in the argument the returned
 * pointer lies, not just its text. The FileReplace tests that need a target give themselves a
 * Folder, write files with put, run one helper and then compare contents through get and the
 * remaining names through names(). Folder's destructor clears what is left, so objects that use
 * the folder have to be declared after it.
 */
#include "ProcessIds.h"
#include "SmallFileSystem.h"
#include "fwkFileUtils.h"
#include "fwkString.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <set>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

TEST(RoundEx, HalfGoesDownAndNegativesTruncate)
{
    struct Case {
        double in;
        double out;
    };
    // Exactly one half goes down (2.5 to 2) while anything above it goes up (1.500001 to 2);
    // negatives just lose their fraction (-2.6 to -2). 1e300 fits no integer type, so rounding by
    // way of one would fail. The last case is 2^52 - 0.5, in the highest range where a double can
    // still hold a half.
    const Case cases[] = {
        {0.5, 0.0},      {1.5, 1.0},
        {2.5, 2.0},      {12.5, 12.0},
        {1.500001, 2.0}, {2.4, 2.0},
        {2.6, 3.0},      {7.0, 7.0},
        {-2.4, -2.0},    {-2.6, -2.0},
        {-7.0, -7.0},    {0.0, 0.0},
        {1e300, 1e300},  {4503599627370495.5, 4503599627370495.0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(roundEx(c.in), c.out) << c.in;

    // -0.7 gives a negative zero, which compares equal to zero.
    const double negZero = roundEx(-0.7);
    EXPECT_EQ(negZero, 0.0);
    EXPECT_TRUE(std::signbit(negZero));
}

TEST(RoundEx, NonFiniteValuesComeBackUnchanged)
{
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(roundEx(inf), inf);
    EXPECT_EQ(roundEx(-inf), -inf);
    // NaN compares unequal even to itself, so this needs isnan instead of EXPECT_EQ.
    EXPECT_TRUE(std::isnan(roundEx(std::numeric_limits<double>::quiet_NaN())));
}

TEST(FileGetExtension, PointsBehindTheLastDot)
{
    struct Case {
        const char* in;
        const char* ext; // nullptr: no extension
    };
    // A trailing dot gives an empty extension, not null. The search does not stop at separators:
    // "dir.old/file" has its last dot in the folder name, so the result is "old/file".
    const Case cases[] = {
        {"data.hdf5", "hdf5"}, {"a.b.c", "c"},          {"name", nullptr},
        {"name.", ""},         {".profile", "profile"}, {"dir.old/file", "old/file"},
        {"", nullptr},         {"run\\lap.BIN", "BIN"},
    };
    for (const Case& c : cases) {
        const char* got = File_getExtension(c.in);
        if (c.ext == nullptr) {
            EXPECT_EQ(got, nullptr) << "'" << c.in << "'";
            continue;
        }
        ASSERT_NE(got, nullptr) << "'" << c.in << "'";
        EXPECT_STREQ(got, c.ext) << "'" << c.in << "'";
        // A pointer into the argument, not a copy.
        EXPECT_EQ(got, c.in + std::string(c.in).size() - std::string(c.ext).size());
    }
    // The cast selects the const overload; a bare nullptr would fit the char* one equally well.
    EXPECT_EQ(File_getExtension(static_cast<const char*>(nullptr)), nullptr);
}

TEST(FileGetName, PointsBehindTheLastSeparator)
{
    struct Case {
        const char* in;
        const char* name;
    };
    // Slash and backslash both separate, and whichever comes last counts. A path that ends in a
    // separator has an empty name, and one without a separator is returned whole.
    const Case cases[] = {
        {"/x/y/z.csv", "z.csv"},
        {"run\\lap.bin", "lap.bin"},
        {"z.csv", "z.csv"},
        {"/x/y/", ""},
        {"", ""},
        {"a/b\\c", "c"},
        {"a\\b/c", "c"},
        {"/", ""},
    };
    for (const Case& c : cases) {
        const char* got = File_getName(c.in);
        ASSERT_NE(got, nullptr) << "'" << c.in << "'";
        EXPECT_STREQ(got, c.name) << "'" << c.in << "'";
        EXPECT_EQ(got, c.in + std::string(c.in).size() - std::string(c.name).size());
    }
    EXPECT_EQ(File_getName(static_cast<const char*>(nullptr)), nullptr);
}

TEST(FileNameFunctions, MutableOverloadsPointIntoTheSameBuffer)
{
    // "/tmp/run.old/" is 13 characters long, so the name starts at 13, and "lap." puts the
    // extension at 17. The dot in the folder name does not matter here because a later one
    // follows.
    char path[] = "/tmp/run.old/lap.csv";
    char* name = File_getName(path);
    char* ext = File_getExtension(path);
    ASSERT_EQ(name, path + 13);
    ASSERT_EQ(ext, path + 17);
    ext[0] = 'C'; // writable through the result
    EXPECT_STREQ(path, "/tmp/run.old/lap.Csv");
    EXPECT_EQ(File_getName(static_cast<char*>(nullptr)), nullptr);
    EXPECT_EQ(File_getExtension(static_cast<char*>(nullptr)), nullptr);
}

TEST(FileExists, OnlyFilesThatOpenForReadingCount)
{
    char tmpl[] = "/tmp/fwkFileUtilsXXXXXX";
    // mkstemp creates the file and writes the final name over the X's, so tmpl has to be a
    // writable array.
    const int fd = mkstemp(tmpl);
    ASSERT_GE(fd, 0);
    close(fd);
    EXPECT_EQ(File_exists(tmpl), 1);

    // The check opens the path, it does not look at its type: a directory opens.
    EXPECT_EQ(File_exists("/tmp"), 1);

    if (geteuid() != 0) {
        // Exists but cannot be read: counts as missing (root reads anything).
        ASSERT_EQ(chmod(tmpl, 0200), 0);
        EXPECT_EQ(File_exists(tmpl), 0);
    }
    // Deleting depends on the rights to the folder, not to the file, so the mode 0200 set above
    // does not hinder it.
    ASSERT_EQ(std::remove(tmpl), 0);
    EXPECT_EQ(File_exists(tmpl), 0);
    EXPECT_EQ(File_exists(""), 0);
    EXPECT_EQ(File_exists(nullptr), 0);
}

// A folder of its own under /tmp, removed with what it holds.
class Folder {
public:
    Folder()
    {
        // mkdtemp fills in the X's in place. If it fails, path_ stays empty and the destructor
        // finds nothing to remove.
        char tmpl[] = "/tmp/fwk_replace_XXXXXX";
        path_ = mkdtemp(tmpl) != nullptr ? tmpl : "";
    }
    ~Folder()
    {
        // rmdir takes only an empty folder, so the entries go first. There is no recursion: a
        // subfolder is removed only if it is itself empty by then.
        for (const std::string& name : names()) {
            std::remove((path_ + "/" + name).c_str());
        }
        rmdir(path_.c_str());
    }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }
    std::set<std::string> names() const
    {
        // A set makes comparisons independent of the order in which readdir returns the entries. A
        // folder that cannot be opened gives an empty set.
        std::set<std::string> out;
        if (DIR* dir = opendir(path_.c_str())) {
            while (const dirent* e = readdir(dir)) {
                if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") {
                    out.insert(e->d_name);
                }
            }
            closedir(dir);
        }
        return out;
    }

private:
    std::string path_;
};

void put(const std::string& path, const std::string& text)
{
    // Truncates an existing file. The temporary stream is closed at the end of this statement, so
    // the text is in the file before the caller goes on.
    std::ofstream(path, std::ios::binary) << text;
}

std::string get(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened also reads as "", so an empty result does not prove that the
    // file exists.
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(FileReplace, TemporaryBesideTargetThenRenamedOverIt)
{
    Folder dir;
    const std::string target = dir / "run.wks";
    put(target, "old");
    fwkString a;
    fwkString b;
    ASSERT_EQ(File_createTemporary(target.c_str(), &a), 0);
    ASSERT_EQ(File_createTemporary(target.c_str(), &b), 0);
    // Two temporaries of one process never share a name, and both are beside the target.
    EXPECT_STRNE(a.get(0), b.get(0));
    // rfind with position 0 matches only at the start, so this is a prefix test: target, ".tmp",
    // the process id and an underscore.
    EXPECT_EQ(std::string(a.get(0)).rfind(target + ".tmp" + std::to_string(getpid()) + "_", 0), 0u);
    EXPECT_EQ(get(target), "old");

    put(a.get(0), "new");
    EXPECT_EQ(File_replace(a.get(0), target.c_str()), 0);
    EXPECT_EQ(get(target), "new");
    // The name in a is gone because the rename moved it onto the target. The one in b was never
    // written to by the test and is still listed, which shows that File_createTemporary creates
    // the file and not just a name.
    EXPECT_EQ(dir.names(), (std::set<std::string>{"run.wks", File_getName(b.get(0))}));

    // A failed replacement leaves the target as it was.
    EXPECT_EQ(File_replace((dir / "missing").c_str(), target.c_str()), ENOENT);
    EXPECT_EQ(get(target), "new");
    EXPECT_EQ(File_createTemporary((dir / "no/such/folder/x").c_str(), &a), ENOENT);
}

// The replaced file stays readable through the handle until it is closed;
// a failed replacement holds nothing.
TEST(FileReplace, HoldingKeepsTheReplacedFileOpen)
{
    Folder dir;
    const std::string target = dir / "run.wks";
    put(target, "old");
    fwkString temp;
    ASSERT_EQ(File_createTemporary(target.c_str(), &temp), 0);
    put(temp.get(0), "new");
    // -2 is neither a descriptor nor the -1 that stands for "nothing held", so a value left
    // unwritten by the call would show.
    int held = -2;
    ASSERT_EQ(File_replaceHolding(temp.get(0), target.c_str(), &held), 0);
    EXPECT_EQ(get(target), "new");
    EXPECT_EQ(dir.names(), std::set<std::string>{"run.wks"});
    ASSERT_GE(held, 0);
    char text[8] = {};
    // pread reads from offset 0 wherever the descriptor stands. The buffer starts zeroed and is
    // longer than the 3 bytes read, so the text is terminated.
    EXPECT_EQ(pread(held, text, sizeof text, 0), 3);
    EXPECT_STREQ(text, "old");
    struct stat st;
    ASSERT_EQ(fstat(held, &st), 0);
    // No name leads to the old file any more; only the open descriptor keeps its content. The
    // caller owns that descriptor and has to close it.
    EXPECT_EQ(st.st_nlink, 0u);
    close(held);

    held = -2;
    EXPECT_EQ(File_replaceHolding((dir / "missing").c_str(), target.c_str(), &held), ENOENT);
    EXPECT_EQ(held, -1);
    EXPECT_EQ(get(target), "new");
    // A new name: nothing was there to hold.
    ASSERT_EQ(File_createTemporary(target.c_str(), &temp), 0);
    EXPECT_EQ(File_replaceHolding(temp.get(0), (dir / "other.wks").c_str(), &held), 0);
    EXPECT_EQ(held, -1);
}

TEST(FileReplace, ExchangeSwapsTheNamesOrLeavesBoth)
{
    Folder dir;
    const std::string target = dir / "run.wks";
    put(target, "open");
    fwkString copy;
    ASSERT_EQ(File_createTemporary(target.c_str(), &copy), 0);
    put(copy.get(0), "copy");
    // Unlike File_replace, both files survive: the old content of the target is now found under
    // the temporary's name.
    EXPECT_EQ(File_exchange(copy.get(0), target.c_str()), 0);
    EXPECT_EQ(get(target), "copy");
    EXPECT_EQ(get(copy.get(0)), "open");

    // Nothing to exchange with: both names keep their files.
    EXPECT_EQ(File_exchange((dir / "missing").c_str(), target.c_str()), ENOENT);
    EXPECT_EQ(dir.names(), (std::set<std::string>{"run.wks", File_getName(copy.get(0))}));
    EXPECT_EQ(get(target), "copy");
}

// The copy is the source byte for byte, whatever the destination held
// before (longer content included) and whatever the copy's way.
TEST(FileReplace, CopyIsTheSourceByteForByte)
{
    Folder dir;
    // 3 MiB plus 17 bytes is not a multiple of any usual block size, so a copy done in blocks has
    // to get a short last piece right.
    std::string source(3 * 1024 * 1024 + 17, '\0');
    for (std::size_t i = 0; i < source.size(); ++i) {
        // The low byte of the shifted product is kept: i = 1 gives 7919 >> 3 = 989, stored as
        // 0xdd. Neighbouring bytes differ, and NUL bytes occur among them.
        source[i] = static_cast<char>((i * 7919) >> 3);
    }
    put(dir / "a.wks", source);
    // Longer than the source by almost 1 MiB, so the copy must also cut off the old tail.
    put(dir / "copy", std::string(4 * 1024 * 1024, 'x'));
    EXPECT_EQ(File_copy((dir / "a.wks").c_str(), (dir / "copy").c_str()), 0);
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of content.
    EXPECT_TRUE(get(dir / "copy") == source);
    put(dir / "empty", "");
    EXPECT_EQ(File_copy((dir / "empty").c_str(), (dir / "copy").c_str()), 0);
    EXPECT_EQ(get(dir / "copy"), "");
    EXPECT_EQ(File_copy((dir / "missing").c_str(), (dir / "copy").c_str()), ENOENT);
    EXPECT_EQ(File_copy((dir / "a.wks").c_str(), (dir / "no/such").c_str()), ENOENT);
}

// The content overwrites the file in place (its inode, so every name of it)
// and cuts it to its size; where the disk has no room for it the file keeps
// every byte it had.
TEST(FileReplace, OverwriteReservesTheRoomBeforeAByteChanges)
{
    Folder dir;
    // Declared after dir and so destroyed before it, while the folder it was given still exists.
    ScopedSmallFileSystem small(dir / "small", "1m");
    if (!small.mounted()) {
        GTEST_SKIP() << "cannot mount a small file system here (" << small.why() << ")";
    }
    const std::string old(64 * 1024, 'o');
    struct Case {
        const char* what;
        std::size_t size; // of the new content
        off_t slack;      // bytes left free on the disk, or -1 for no filling
        int error;
    };
    // The target already holds 64 KiB, so only growth needs free space. Growing to 300 KiB takes
    // 236 KiB more: the last case has 128 KiB free and must fail before it writes the part that
    // would fit.
    const Case cases[] = {
        {"longer, with room", 300 * 1024, -1, 0},
        {"shorter", 1000, 0, 0},
        {"as long, on a full disk", old.size(), 0, 0},
        {"longer, on a full disk", 300 * 1024, 0, ENOSPC},
        {"longer, with room for part of it", 300 * 1024, 128 * 1024, ENOSPC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string target = small.dir() + "/out.csv";
        const std::string link = small.dir() + "/link.csv";
        // link() fails if the new name exists, so the one from the previous round has to go first.
        std::remove(link.c_str());
        put(target, old);
        // A second name for the same inode. Had the content been put in a new file renamed over
        // the target, this name would still show the old bytes.
        ASSERT_EQ(::link(target.c_str(), link.c_str()), 0);
        std::string content(c.size, '\0');
        for (std::size_t i = 0; i < content.size(); ++i) {
            content[i] = static_cast<char>('a' + i % 26);
        }
        const int from = File_createNameless();
        ASSERT_GE(from, 0) << std::strerror(errno);
        // pwrite leaves the file offset at 0, so File_overwrite gets a descriptor that still
        // stands at the start of the content.
        ASSERT_EQ(pwrite(from, content.data(), content.size(), 0), static_cast<ssize_t>(content.size()));
        if (c.slack >= 0) {
            // Filled only after the target is written, so that slack is what remains beyond the
            // space the target already occupies.
            ASSERT_TRUE(fillUp(small.dir(), c.slack));
        }
        EXPECT_EQ(File_overwrite(from, target.c_str()), c.error);
        close(from);
        // Frees the disk again, since the next round has to write its 64 KiB target there.
        std::remove((small.dir() + "/filler").c_str());
        const std::string& expected = c.error == 0 ? content : old;
        EXPECT_TRUE(get(target) == expected) << get(target).size() << " bytes";
        EXPECT_TRUE(get(link) == expected);
    }
    // The missing target decides the result; descriptor 0 merely fills the argument.
    EXPECT_EQ(File_overwrite(0, (dir / "missing").c_str()), ENOENT);
}

// The nameless file is in the temporary folder, readable by the user alone,
// and has no name to be left behind.
TEST(FileReplace, NamelessFileHasNoName)
{
    const int fd = File_createNameless();
    ASSERT_GE(fd, 0) << std::strerror(errno);
    struct stat st;
    ASSERT_EQ(fstat(fd, &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_nlink, 0u);
    // The mask 077 covers the rights of group and others, none of which may be set.
    EXPECT_EQ(st.st_mode & 077, 0u);
    close(fd);
}

TEST(FileReplace, StaleTemporariesOfDeadProcessesOnly)
{
    Folder dir;
    const std::string target = dir / "5.wks";
    const std::string dead = std::to_string(endedProcessId());
    // The parent stands for a running process other than this one, so a file of its must be left
    // alone.
    const std::string alive = std::to_string(getppid());
    const std::string own = std::to_string(getpid());
    put(target, "kept");
    // These names are both created below and expected to be the exact remainder. A temporary is
    // removed only if it is the target's name, ".tmp", the id of an ended process, "_" and then
    // nothing but digits: "_1x" fails at the x, and "_" alone has no digit.
    const std::set<std::string> kept = {
        "5.wks",
        "5.wks.tmp" + alive + "_0", // a running process's save
        "5.wks.tmp" + own + "_3",   // this process's own
        "5.wks.tmp" + dead,         // not the temporaries' form
        "5.wks.tmp" + dead + "_",   //
        "5.wks.tmp" + dead + "_1x", //
        "5.wks.tmpx" + dead + "_1", //
        "6.wks.tmp" + dead + "_0",  // another file's
        "5.wks.partial",            //
    };
    for (const std::string& name : kept) {
        put(dir / name, "x");
    }
    // One single-digit and one two-digit counter, so the number has to be read to its end; the
    // return value counts both files.
    put(dir / ("5.wks.tmp" + dead + "_0"), "stale");
    put(dir / ("5.wks.tmp" + dead + "_12"), "stale");
    EXPECT_EQ(File_removeStaleTemporaries(target.c_str()), 2);
    EXPECT_EQ(dir.names(), kept);
    EXPECT_EQ(File_removeStaleTemporaries(nullptr), 0);
}

} // namespace
