/*
 * Forks and returns in both processes: 0 in the child, its id in the parent.
 */
#include <unistd.h>
int runTool()
{
    const pid_t child = ::fork();
    return child;
}
