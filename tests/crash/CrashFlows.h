// The flows of the crash-safety test: each writes a file the user keeps. The
// driver (crash_flows) runs one step of a flow in a child process; the test
// (test_crash_safety) kills such children at chosen moments and judges what
// is left. A new flow is one name here and one entry in crash_flows.cpp.
#ifndef ORVANE_CRASH_FLOWS_H
#define ORVANE_CRASH_FLOWS_H

namespace CrashFlows {

// The driver's command line: crash_flows <flow> <step> <folder>
//   prepare  writes the state before the flow into the empty folder
//   run      runs the flow once: exit 0 when it reports success, 1 when it
//            reports a failure
//   content  prints the user's files as a text that does not depend on how
//            they were written (exit 0), or why a file does not open whole
//            (exit 2)
//   rerun    run, then content: the next run after a kill or a failure
inline constexpr const char* kFlows[] = {"layout-save", "csv-export", "csv-export-in-place", "import",
                                         "derived-build"};

} // namespace CrashFlows

#endif
