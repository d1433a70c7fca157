/*
 * Replaces the running process with the program open on fd, returning only on failure.
 */
#include <unistd.h>
void runTool(int fd, char* const argv[], char* const envp[])
{
    fexecve(fd, argv, envp);
}
