/*
 * Checks fwkList by filling small lists and reading them back. Elements go in through add, insert
 * and addAll, leave through remove and clear, and are found again with at, seek and contains.
 * Calls that change the list return 0 on success and 12 on refusal. Where order matters, values()
 * turns the whole list into a vector, so one comparison covers both the count and the position of
 * the elements.
 */
#include "StderrCapture.h"
#include "fwkList.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Exposes the slot count of a list.
template <typename T> struct Probe : fwkList<T> {
    // The base class depends on T, so the name is found there only through this->.
    int slots() const { return this->capacity; }
};

template <typename T> std::vector<T> values(const fwkList<T>& l)
{
    std::vector<T> out;
    for (int i = 0; i < l.count(); ++i) {
        out.push_back(l.at(i));
    }
    return out;
}

TEST(List, NewListIsEmptyAndRefusesRemovals)
{
    StderrCapture cap;
    Probe<int*> l;
    int v = 0;
    EXPECT_EQ(l.count(), 0);
    EXPECT_EQ(l.slots(), 0);
    EXPECT_EQ(l.at(0), nullptr);
    EXPECT_EQ(l.seek(&v, 0), -1);
    EXPECT_EQ(l.contains(&v), 0);
    EXPECT_EQ(l.remove(&v, 0), 12);
    // With one argument remove takes an index, with two a value and the flag for removing every
    // copy. On an empty list both refuse without writing a record.
    EXPECT_EQ(l.remove(0), 12);
    EXPECT_EQ(l.clear(), 0);
    EXPECT_EQ(countRecords(cap.text()), 0);
}

TEST(List, GrowsByTenSlotsKeepingTheOrder)
{
    Probe<unsigned long> l;
    std::vector<unsigned long> expected;
    for (unsigned long i = 0; i < 10; ++i) {
        ASSERT_EQ(l.add(i * 7, 0), 0);
        expected.push_back(i * 7);
    }
    EXPECT_EQ(l.slots(), 10);
    ASSERT_EQ(l.add(70, 0), 0);
    expected.push_back(70);
    // The eleventh element no longer fits in ten slots, so the capacity goes from 10 to 20.
    EXPECT_EQ(l.slots(), 20);
    EXPECT_EQ(values(l), expected);

    for (unsigned long i = 0; i < 10; ++i) {
        ASSERT_EQ(l.insert(0, 1000 + i, 0), 0);
    }
    EXPECT_EQ(l.slots(), 30);
    EXPECT_EQ(l.count(), 21);
    // Each insert at 0 pushes the earlier elements up by one, so the last one, 1009, stands first
    // and 70 moves from index 10 to 20.
    EXPECT_EQ(l.at(0), 1009u);
    EXPECT_EQ(l.at(20), 70u);

    // Removals keep the slots; only clear releases them.
    while (l.count() > 0) {
        ASSERT_EQ(l.remove(0), 0);
    }
    EXPECT_EQ(l.slots(), 30);
    ASSERT_EQ(l.clear(), 0);
    EXPECT_EQ(l.slots(), 0);
    ASSERT_EQ(l.add(1, 0), 0);
    EXPECT_EQ(l.slots(), 10);
}

TEST(List, UniqueAddRefusesAHeldValue)
{
    fwkList<unsigned int> l;
    ASSERT_EQ(l.add(5, 1), 0);
    EXPECT_EQ(l.add(5, 1), 12);
    EXPECT_EQ(l.count(), 1);
    // The second argument asks for uniqueness per call; it is no property of the list, so a 0 lets
    // the duplicate in.
    EXPECT_EQ(l.add(5, 0), 0);
    EXPECT_EQ(values(l), (std::vector<unsigned int>{5, 5}));
    EXPECT_EQ(l.insert(0, 5, 1), 12);
    EXPECT_EQ(l.count(), 2);
}

TEST(List, RemoveByValueTakesTheFirstOrEveryCopy)
{
    int a = 1, b = 2, absent = 3;
    struct Case {
        int* value;
        boolean_t all;
        _fwkCODE rc;
        std::vector<int*> after;
    } cases[] = {
        {&a, 0, 0, {&b, &a, &b, &a}},
        {&a, 1, 0, {&b, &b}},
        {&absent, 1, 12, {&a, &b, &a, &b, &a}},
        {&absent, 0, 12, {&a, &b, &a, &b, &a}},
    };
    // Each case starts from a, b, a, b, a. Without the flag only the first a goes, leaving b, a,
    // b, a; an absent value leaves the list unchanged.
    for (const Case& c : cases) {
        fwkList<int*> l;
        for (int* p : {&a, &b, &a, &b, &a}) {
            ASSERT_EQ(l.add(p, 0), 0);
        }
        EXPECT_EQ(l.remove(c.value, c.all), c.rc);
        EXPECT_EQ(values(l), c.after);
    }
}

TEST(List, RemoveByIndexShiftsTheTailDown)
{
    fwkList<unsigned long long> l;
    for (unsigned long long v : {10ULL, 20ULL, 30ULL}) {
        ASSERT_EQ(l.add(v, 0), 0);
    }
    EXPECT_EQ(l.remove(3), 12);
    EXPECT_EQ(l.remove(-1), 12);
    ASSERT_EQ(l.remove(1), 0);
    EXPECT_EQ(values(l), (std::vector<unsigned long long>{10, 30}));
    // 30 has slid from index 2 to 1, so the same index now removes it.
    ASSERT_EQ(l.remove(1), 0);
    EXPECT_EQ(values(l), (std::vector<unsigned long long>{10}));
}

// An index equal to the count appends: 9 inserted at 3 into 1, 2, 3 ends up last. Index 4 would
// leave a hole and is refused, as is -1.
TEST(List, InsertAcceptsIndicesUpToTheCount)
{
    struct Case {
        int index;
        _fwkCODE rc;
        std::vector<unsigned int> after;
    } cases[] = {
        {3, 0, {1, 2, 3, 9}}, {0, 0, {9, 1, 2, 3}}, {1, 0, {1, 9, 2, 3}},
        {4, 12, {1, 2, 3}},   {-1, 12, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        fwkList<unsigned int> l;
        for (unsigned int v : {1u, 2u, 3u}) {
            ASSERT_EQ(l.add(v, 0), 0);
        }
        EXPECT_EQ(l.insert(c.index, 9, 0), c.rc) << c.index;
        EXPECT_EQ(values(l), c.after) << c.index;
    }
}

TEST(List, SeekStartsAtTheGivenIndex)
{
    fwkList<unsigned int> l;
    for (unsigned int v : {4u, 5u, 4u}) {
        ASSERT_EQ(l.add(v, 0), 0);
    }
    EXPECT_EQ(l.seek(4, 0), 0);
    EXPECT_EQ(l.seek(4, 1), 2);
    EXPECT_EQ(l.seek(4, 3), -1);
    // A negative start counts as the front of the list, while a start past the end finds nothing.
    EXPECT_EQ(l.seek(5, -4), 1);
    EXPECT_EQ(l.contains(5), 1);
    EXPECT_EQ(l.contains(6), 0);
}

TEST(List, AddAllStopsAtTheFirstRefusal)
{
    fwkList<unsigned int> l;
    fwkList<unsigned int> other;
    ASSERT_EQ(l.add(3, 0), 0);
    for (unsigned int v : {1u, 2u, 3u, 4u}) {
        ASSERT_EQ(other.add(v, 0), 0);
    }
    // 1 and 2 are added before the held 3 is refused; they stay, and 4 is not tried. A caller that
    // gets 12 may therefore have a partly extended list.
    EXPECT_EQ(l.addAll(&other, 1), 12);
    EXPECT_EQ(values(l), (std::vector<unsigned int>{3, 1, 2}));
    EXPECT_EQ(l.addAll(nullptr, 0), 12);
    ASSERT_EQ(l.addAll(&other, 0), 0);
    EXPECT_EQ(l.count(), 7);

    // A list added to itself is copied once.
    ASSERT_EQ(other.addAll(&other, 0), 0);
    EXPECT_EQ(values(other), (std::vector<unsigned int>{1, 2, 3, 4, 1, 2, 3, 4}));
}

TEST(List, OutOfRangeReadsGiveTheZeroValue)
{
    int x = 0;
    fwkList<const int*> pointers;
    ASSERT_EQ(pointers.add(&x, 0), 0);
    EXPECT_EQ(pointers.at(0), &x);
    EXPECT_EQ(pointers.at(-1), nullptr);
    EXPECT_EQ(pointers.at(1), nullptr);

    fwkList<unsigned int> numbers;
    ASSERT_EQ(numbers.add(7, 0), 0);
    EXPECT_EQ(numbers.at(-1), 0u);
    // For numbers the result 0 could also be a held element, so only a comparison with count()
    // tells the two apart.
    EXPECT_EQ(numbers.at(numbers.count()), 0u);
}

TEST(List, ClearLeavesThePointeesAlone)
{
    int* owned = new int(42);
    fwkList<int*> l;
    ASSERT_EQ(l.add(owned, 0), 0);
    ASSERT_EQ(l.clear(), 0);
    EXPECT_EQ(l.count(), 0);
    EXPECT_EQ(*owned, 42);
    // The pointer is accepted as unique because clear has dropped the earlier copy. The int itself
    // still belongs to the test, which deletes it.
    ASSERT_EQ(l.add(owned, 1), 0);
    EXPECT_EQ(l.at(0), owned);
    delete owned;
}

} // namespace
