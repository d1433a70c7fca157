// The test support that runs checks in child processes: a child that
// crashes fails its test, and only a sandbox that lets no process become
// another user skips it.
#include "ProcessIds.h"
#include "Unprivileged.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <string>

TEST(ChildProcesses, UnprivilegedBodyCrashFailsAndResultsStayFailures)
{
    if (geteuid() != 0) {
        GTEST_SKIP() << "the body runs in this process unless it is root's";
    }
    struct Case {
        const char* name;
        std::function<int()> body;
        int result;
    };
    const Case cases[] = {
        {"success", [] { return 0; }, 0},
        {"a failure's code", [] { return 3; }, 3},
        {"the switch's own code", [] { return 255; }, 254},
        {"beyond 8 bits", [] { return 256; }, 254},
        {"negative", [] { return -1; }, 254},
        {"a crash", []() -> int { std::abort(); }, 256},
        {"runs as another user", [] { return geteuid() != 0 ? 0 : 9; }, 0},
    };
    std::string skip;
    if (runUnprivileged([] { return 0; }, &skip) == -1) {
        GTEST_SKIP() << skip;
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.result, runUnprivileged(c.body, &skip)) << skip;
        EXPECT_EQ("", skip);
        skip.clear();
    }
}

TEST(ChildProcesses, KilledChildTellsHowItEnded)
{
    EXPECT_EQ("", killedChild([]() -> int { killNow(); }));
    EXPECT_EQ("exit 2", killedChild([] { return 2; }));
    EXPECT_EQ("exit 0", killedChild([] { return 0; })); // returned without the kill
    EXPECT_EQ("signal 6 (Aborted)", killedChild([]() -> int { std::abort(); }));
}
