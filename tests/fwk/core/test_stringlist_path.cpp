/*
 * Checks fwkStringList, a list of strings that may own its entries or merely refer to them, and
 * fwkPath, a text split into branches by a separator. The list tests turn on the difference
 * between equal text and the same pointer, which decides what is added, found and deleted. The
 * path tests read a path back through branchesOf(), and they cover building at both ends as well
 * as refused arguments. Expected records are read from a StderrCapture opened ahead of the calls
 * in question. Ownership mistakes show up mainly when the tests run under a memory checker.
 */
#include "StderrCapture.h"
#include "fwkPath.h"
#include "fwkStringList.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

std::vector<std::string> texts(const fwkStringList& list)
{
    std::vector<std::string> out;
    for (int i = 0; i < list.count(); ++i) {
        // The entry is read up to its terminator, so it must have a buffer and be terminated.
        out.emplace_back(list.at(i)->get(0));
    }
    return out;
}

using Texts = std::vector<std::string>;

// --- string list ----------------------------------------------------------------

TEST(StringList, UniqueListReturnsTheHeldString)
{
    // The argument 1 makes the list unique by text. A repeated add then returns the string already
    // held, so callers receive a usable pointer either way.
    fwkStringList list(1);
    fwkString* a = list.add("a", 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(list.add("a", 0), a);
    EXPECT_EQ(list.count(), 1);
    EXPECT_NE(list.add("A", 0), a); // case-sensitive
    EXPECT_EQ(list.count(), 2);

    fwkString outside("a", 0);
    EXPECT_EQ(list.add(&outside), 0); // same text: nothing added
    EXPECT_EQ(list.count(), 2);
    // The search by pointer looks for that very object, so an equal text in the list does not
    // count.
    EXPECT_FALSE(list.contains(&outside));
}

TEST(StringList, NonUniqueListHoldsDuplicatesAndRemovesThemAll)
{
    fwkStringList list(0);
    fwkString* first = list.add("a", 0);
    list.add("b", 0);
    // The second argument sets the bounded flag of the new string; it has nothing to do with
    // uniqueness.
    fwkString* second = list.add("a", 1);
    ASSERT_NE(first, second);
    EXPECT_EQ(second->getBounded(), 1);
    EXPECT_EQ(list.seek("a"), 0);
    // Seeking by text stops at the first match, index 0, while seeking by pointer finds the later
    // duplicate at index 2.
    EXPECT_EQ(list.seek(second), 2);
    EXPECT_EQ(list.contains("a"), first);

    // With 0 only the first match goes, leaving {"b", "a"}; with 1 all matches go. Removing a text
    // that is absent also returns 0.
    EXPECT_EQ(list.remove("a", 0), 0);
    EXPECT_EQ(texts(list), (Texts{"b", "a"}));
    list.add("a", 0);
    EXPECT_EQ(list.remove("a", 1), 0); // deletes both owned strings (ASan checks the rest)
    EXPECT_EQ(texts(list), (Texts{"b"}));
    EXPECT_EQ(list.remove("zz", 1), 0);
    EXPECT_EQ(list.contains("a"), nullptr);
    EXPECT_EQ(list.seek("a"), -1);
    EXPECT_EQ(list.at(1), nullptr);
    EXPECT_EQ(list.at(-1), nullptr);
}

TEST(StringList, OutsideStringsAreOnlyReferred)
{
    // Declared outside the block so that it outlives the list, which keeps a bare pointer to it.
    fwkString outside("out", 0);
    {
        fwkStringList list(0);
        EXPECT_EQ(list.add(&outside), 0);
        // Even a non-unique list refuses the same pointer twice, although it accepts equal texts
        // in different strings.
        EXPECT_EQ(list.add(&outside), 12); // that very pointer
        EXPECT_EQ(list.add(static_cast<fwkString*>(nullptr)), 24);
        EXPECT_TRUE(list.contains(&outside));
        EXPECT_EQ(list.remove("out", 1), 0); // removed from the list, not deleted
        EXPECT_EQ(list.add(&outside), 0);
        EXPECT_EQ(list.clear(1), 0);
        EXPECT_EQ(list.count(), 0);
        EXPECT_EQ(list.add(&outside), 0);
    }
    EXPECT_EQ(outside.compare("out", 0), 0); // still alive after clear and destruction
}

TEST(StringList, ClearResetsTheUniqueFlag)
{
    fwkStringList list(1);
    list.add("x", 0);
    // Clearing also makes the list non-unique, so the two equal adds that follow both count.
    EXPECT_EQ(list.clear(0), 0);
    list.add("x", 0);
    list.add("x", 0);
    EXPECT_EQ(list.count(), 2);
}

TEST(StringList, AddAllTexts)
{
    fwkStringList list(0);
    EXPECT_EQ(list.addAll(static_cast<const char* const*>(nullptr), 3), 15);
    const char* const words[] = {"one", "two", "one"};
    EXPECT_EQ(list.addAll(words, 3), 0);
    EXPECT_EQ(texts(list), (Texts{"one", "two", "one"}));
    EXPECT_EQ(list.at(0)->getBounded(), 0);

    fwkStringList unique(1);
    EXPECT_EQ(unique.addAll(words, 3), 0);
    EXPECT_EQ(texts(unique), (Texts{"one", "two"}));

    const char* const withNull[] = {"a", nullptr, "b"};
    // The call stops at the null entry and does not undo earlier work: "a" stays in the list and
    // "b" is never reached.
    EXPECT_EQ(unique.addAll(withNull, 3), 12);
    EXPECT_EQ(texts(unique), (Texts{"one", "two", "a"}));
}

TEST(StringList, AddAllListStopsAtSharedPointer)
{
    fwkStringList other(0);
    other.add("a", 0);
    other.add("b", 0);
    other.add("c", 0);

    fwkStringList list(0);
    list.add("x", 0);
    EXPECT_EQ(list.add(other.at(1)), 0);
    // "a" is added, then "b" is already present as the same pointer and ends the call with 12, so
    // "c" is not taken over.
    EXPECT_EQ(list.addAll(&other), 12);
    EXPECT_EQ(texts(list), (Texts{"x", "b", "a"}));
    EXPECT_EQ(list.addAll(static_cast<const fwkStringList*>(nullptr)), 12);

    // The strings stay owned by `other`: clearing this list leaves them.
    list.clear(0);
    EXPECT_EQ(texts(other), (Texts{"a", "b", "c"}));
}

TEST(StringList, GetAllHandsOutTextPointers)
{
    fwkStringList list(0);
    list.add("a", 0);
    list.add("b", 0);
    list.add("c", 0);
    char* out[3] = {nullptr, nullptr, nullptr};
    // Only the two requested slots are written. They point into the strings' own buffers, so the
    // caller must not free them or use them after the strings are gone.
    EXPECT_EQ(list.getAll(out, 2), 0);
    EXPECT_EQ(out[0], list.at(0)->get(0));
    EXPECT_EQ(out[1], list.at(1)->get(0));
    EXPECT_EQ(out[2], nullptr);
    EXPECT_EQ(list.getAll(nullptr, 2), 15);
}

TEST(StringList, SortUsesByteOrder)
{
    fwkStringList list(0);
    for (const char* t : {"b", "B", "a", "ab", "", "\xe9", "a"}) {
        list.add(t, 0);
    }
    fwkString* firstA = list.at(2);
    EXPECT_EQ(list.sort(), 0);
    // Bytes are ordered as unsigned values, which puts 0xe9 last; fwkString::_COMPARE with its
    // signed characters would put it before "a".
    EXPECT_EQ(texts(list), (Texts{"", "B", "a", "a", "ab", "b", "\xe9"}));
    // The owned strings are still deleted exactly once (ASan), whatever the order.
    EXPECT_GE(list.seek(firstA), 2);
    EXPECT_EQ(list.remove("a", 1), 0);
    EXPECT_EQ(list.count(), 5);

    fwkString a("a", 0), b("b", 0);
    fwkString* pa = &a;
    fwkString* pb = &b;
    // The comparator receives pointers to list elements, which are themselves pointers, hence the
    // extra address.
    EXPECT_LT(fwkStringList::comparator(&pa, &pb), 0);
    EXPECT_GT(fwkStringList::comparator(&pb, &pa), 0);
    EXPECT_EQ(fwkStringList::comparator(&pa, &pa), 0);
}

// Delimiters form a set of characters, so "::" acts like ":". Runs of them, and those at either
// end, give no empty tokens.
TEST(StringList, TokenizeDropsEmptyTokens)
{
    struct Case {
        const char* in;
        const char* delimiters;
        Texts want;
    };
    const Case cases[] = {
        {",a,,b,", ",", {"a", "b"}},
        {"", ",", {}},
        {",,,", ",", {}},
        {"a b\tc", " \t", {"a", "b", "c"}},
        {"a::b::c", "::", {"a", "b", "c"}},
        {"x,x", ",", {"x", "x"}}, // the list becomes non-unique
        {"a b,c", "", {"a b,c"}}, // no delimiters: the whole text is one token
        {"", "", {}},
    };
    for (const Case& c : cases) {
        // The list starts unique and with an entry, so each case also shows that tokenize discards
        // the old content and the unique flag; otherwise "x,x" would give one token.
        fwkStringList list(1);
        list.add("old", 0);
        StderrCapture cap;
        EXPECT_EQ(list.tokenize(c.in, c.delimiters), 0) << c.in;
        EXPECT_EQ(texts(list), c.want) << c.in;
        EXPECT_EQ(countRecords(cap.text()), 0) << c.in;
    }
}

TEST(StringList, TokenizeRefusesMissingArgumentsAndKeepsTheList)
{
    fwkStringList list(0);
    list.add("keep", 0);
    StderrCapture cap;
    // Missing arguments are refused without a record and before the list is emptied, so "keep"
    // survives.
    EXPECT_EQ(list.tokenize(nullptr, ","), 24);
    EXPECT_EQ(list.tokenize("a,b", nullptr), 24);
    EXPECT_EQ(countRecords(cap.text()), 0);
    EXPECT_EQ(texts(list), (Texts{"keep"}));
}

TEST(StringList, TokenizeKeepsNoSharedState)
{
    // Lists on different threads tokenize at the same time; each call keeps
    // its own position, so every thread sees exactly its own tokens.
    auto run = [](char c, bool* ok) {
        const std::string word(3, c);
        std::string line;
        Texts want;
        for (int i = 0; i < 50; ++i) {
            // Two delimiters after each word make every thread pass over an empty token 50 times
            // per round.
            line += word + ",;";
            want.push_back(word);
        }
        fwkStringList list(0);
        *ok = true;
        // The loop ends at the first wrong result, so a later good round cannot hide it.
        for (int round = 0; round < 300 && *ok; ++round) {
            *ok = list.tokenize(line.c_str(), ",;") == 0 && texts(list) == want;
        }
    };
    bool ok[4] = {false, false, false, false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Each thread writes only its own flag, and the flags are read after all joins, so no lock
        // is needed.
        threads.emplace_back(run, static_cast<char>('a' + t), &ok[t]);
    }
    for (std::thread& th : threads) {
        th.join();
    }
    for (int t = 0; t < 4; ++t) {
        EXPECT_TRUE(ok[t]) << t;
    }
}

// --- path -------------------------------------------------------------------------

struct Branches {
    // Kept apart from the size of the list because they can differ: an empty path counts 0
    // branches, yet branch 0 can be read as "".
    int count;
    Texts branches;
};

Branches branchesOf(const fwkPath& path)
{
    Branches b{path.getBranchCount(), {}};
    fwkString out;
    for (unsigned long i = 0;; ++i) {
        // Each text is copied before the next call writes to the same out string. The null
        // returned past the last branch ends the loop.
        const char* t = path.getBranch(i, &out);
        if (t == nullptr) {
            break;
        }
        b.branches.emplace_back(t);
    }
    return b;
}

TEST(Path, BranchesBetweenSeparators)
{
    struct Case {
        const char* path;
        const char* separator;
        int count;
        Texts branches;
    };
    const Case cases[] = {
        {"a::b::c", "::", 3, {"a", "b", "c"}},
        {"::a", "::", 2, {"", "a"}},
        {"a::", "::", 2, {"a", ""}},
        {"a::::b", "::", 3, {"a", "", "b"}},
        {"a:::b", "::", 2, {"a", ":b"}}, // no overlap: found left to right
        {"", "::", 0, {""}},             // no branch, yet branch 0 is the empty text
        {"abc", "::", 1, {"abc"}},
        {"x,y,,z", ",", 4, {"x", "y", "", "z"}},
    };
    for (const Case& c : cases) {
        StderrCapture cap;
        fwkPath path(c.path, c.separator);
        const Branches b = branchesOf(path);
        EXPECT_EQ(b.count, c.count) << c.path;
        EXPECT_EQ(b.branches, c.branches) << c.path;
        EXPECT_EQ(countRecords(cap.text()), 0) << c.path; // a branch past the last is silent
    }
}

// Both append and prepend return the whole path. They put the separator in only when there is
// already text, so the first branch stands alone.
TEST(Path, BuildsBranchByBranch)
{
    fwkPath path("", "::");
    EXPECT_STREQ(path.getSeparator(), "::");
    EXPECT_STREQ(path.appendBranch("x"), "x");
    EXPECT_STREQ(path.appendBranch("y"), "x::y");
    EXPECT_STREQ(path.prependBranch("w"), "w::x::y");
    // Branch names are taken literally; percent signs in them must never be read as conversions.
    EXPECT_STREQ(path.prependBranch("100%s%d"), "100%s%d::w::x::y");
    EXPECT_STREQ(path.appendBranch("%n%s"), "100%s%d::w::x::y::%n%s");
    EXPECT_EQ(path.getBranchCount(), 5);

    EXPECT_STREQ(path.clear(), "");
    EXPECT_STREQ(path.prependBranch("p"), "p");
    EXPECT_STREQ(path.set("/::SECTION_DATA::Orvane"), "/::SECTION_DATA::Orvane");
    EXPECT_STREQ(path.get(), "/::SECTION_DATA::Orvane");
    EXPECT_STREQ(path.setSeparator("_"), "_");
    // Changing the separator leaves the text alone and only changes how it is split: the one
    // underscore gives "/::SECTION" and "DATA::Orvane".
    EXPECT_EQ(path.getBranchCount(), 2);
}

TEST(Path, NameFromOwnTextIsCopiedWhole)
{
    fwkPath path("ab", "::");
    // The name points into the path's own text, which the call is changing, so it has to be taken
    // complete before the separator and name are written.
    EXPECT_STREQ(path.appendBranch(path.get()), "ab::ab");
    EXPECT_STREQ(path.prependBranch(path.get()), "ab::ab::ab::ab");
}

TEST(Path, PathWithoutTextStillTakesBranches)
{
    fwkString out;
    {
        StderrCapture cap;
        fwkPath path(nullptr, "::");
        // Read before the second capture opens, so that the constructor's record is kept apart
        // from that of getBranch.
        const std::string built = cap.text();
        EXPECT_TRUE(hasRecord(built, "Parameter str is null ")) << built;

        StderrCapture cap2;
        EXPECT_EQ(path.getBranch(0, &out), nullptr);
        EXPECT_TRUE(hasRecord(cap2.text(), "Unable to get startRef"));
        EXPECT_STREQ(path.prependBranch("a"), "a");
    }
    StderrCapture cap;
    fwkPath path(nullptr, "::");
    // The branch takes the place of the absent text without a separator and without a record.
    EXPECT_STREQ(path.appendBranch("a"), "a");
    EXPECT_EQ(countRecords(cap.text()), 1); // the null path only
}

TEST(Path, RefusesBadArguments)
{
    fwkPath path("a::b", "::");
    {
        StderrCapture cap;
        EXPECT_EQ(path.getBranch(0, nullptr), nullptr);
        EXPECT_TRUE(hasRecord(cap.text(), "Param <out> is null"));
    }
    {
        StderrCapture cap;
        EXPECT_EQ(path.set(nullptr), nullptr);
        EXPECT_EQ(path.setSeparator(nullptr), nullptr);
        EXPECT_EQ(path.appendBranch(nullptr), nullptr);
        const std::string out = cap.text();
        EXPECT_EQ(countRecords(out), 3) << out;
        EXPECT_TRUE(hasRecord(out, "Parameter str is null ")) << out;
    }
    {
        StderrCapture cap;
        EXPECT_EQ(path.prependBranch(nullptr), nullptr);
        EXPECT_TRUE(hasRecord(cap.text(), "Parameter str is null"));
    }
    EXPECT_STREQ(path.get(), "a::b");
    EXPECT_STREQ(path.getSeparator(), "::");
}

TEST(Path, EmptySeparatorIsRefusedByBranchOperations)
{
    // The constructor accepts an empty separator, so each branch operation has to check for it.
    // The count reports the refusal as 0, which matches the result for an empty path, and only the
    // record tells them apart.
    fwkPath path("a::b", "");
    fwkString out;
    StderrCapture cap;
    EXPECT_EQ(path.getBranchCount(), 0);
    EXPECT_EQ(path.getBranch(0, &out), nullptr);
    EXPECT_EQ(path.appendBranch("c"), nullptr);
    EXPECT_EQ(path.prependBranch("c"), nullptr);
    const std::string log = cap.text();
    EXPECT_EQ(countRecords(log), 4) << log;
    EXPECT_TRUE(hasRecord(log, "Separator is empty")) << log;
    EXPECT_STREQ(path.get(), "a::b");
}

} // namespace
