// Process ids for tests of what a process leaves behind when it dies.
#ifndef ORVANE_PROCESS_IDS_H
#define ORVANE_PROCESS_IDS_H

// The id of a child that has already ended and been reaped: no running
// process has it (until the system hands it out again).
long endedProcessId();

#endif
