#include "ProcessIds.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

long endedProcessId()
{
    const pid_t child = fork();
    if (child == 0) {
        _exit(0);
    }
    waitpid(child, nullptr, 0);
    return static_cast<long>(child);
}

std::string killedChild(const std::function<int()>& body)
{
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        return std::string("no child process: ") + std::strerror(errno);
    }
    if (child == 0) {
        _exit(body());
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        return std::string("the child cannot be waited for: ") + std::strerror(errno);
    }
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? std::string() : describeEnd(status);
}

void killNow()
{
    for (;;) {
        kill(getpid(), SIGKILL);
    }
}

std::string describeEnd(int status)
{
    if (WIFEXITED(status)) {
        return "exit " + std::to_string(WEXITSTATUS(status));
    }
    if (WIFSIGNALED(status)) {
        return "signal " + std::to_string(WTERMSIG(status)) + " (" + strsignal(WTERMSIG(status)) + ")";
    }
    return "wait status " + std::to_string(status);
}
