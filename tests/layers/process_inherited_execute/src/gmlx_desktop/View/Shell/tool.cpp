/*
 * Calls execute() through ChildProcess::Process and returns its result unchanged.
 */
#include "Process/ChildProcess.h"
int runTool()
{
    return ChildProcess::Process::execute("tool", {});
}
