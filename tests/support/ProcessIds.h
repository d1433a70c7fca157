// Child processes for tests of what a process leaves behind when it dies.
#ifndef ORVANE_PROCESS_IDS_H
#define ORVANE_PROCESS_IDS_H

#include <functional>
#include <string>

// The id of a child that has already ended and been reaped: no running
// process has it (until the system hands it out again).
long endedProcessId();

// Runs `body` in a forked child and waits for it. The body calls killNow()
// right after the step that a crash is to follow, or returns the code of the
// failure that kept it from getting there. "" when the child was killed so,
// else how it ended (its exit code, another signal). The body runs without
// the test framework's checks: it reports by its result.
std::string killedChild(const std::function<int()>& body);

// Runs `body` in a forked child that then ends as a program does, through
// exit() with the body's result: the exit handlers of the libraries run (HDF5
// shuts down there). How it ended: "exit <code>", "signal <n> (<name>)". The
// body runs without the test framework's checks: it reports by its result.
std::string exitedChild(const std::function<int()>& body);

// Ends the calling process with SIGKILL, as a crash would: no destructor, no
// flush, no exit handler runs.
[[noreturn]] void killNow();

// How a child ended, from its wait status: "exit <code>" or "signal <n> (<name>)".
std::string describeEnd(int status);

#endif
