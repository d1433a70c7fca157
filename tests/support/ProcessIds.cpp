#include "ProcessIds.h"

#include <sys/wait.h>
#include <unistd.h>

long endedProcessId()
{
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return static_cast<long>(child);
}
