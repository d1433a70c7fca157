/*
 * Starts a tool by naming startDetached() through ChildProcess::Process, without an object.
 */
#include "Process/ChildProcess.h"
void runTool()
{
    ChildProcess::Process::startDetached("tool", {});
}
