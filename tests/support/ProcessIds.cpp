/*
 * Runs test bodies in forked children and turns their wait status into text. Both killedChild and
 * exitedChild go through runChild and differ in how a child whose body returns is ended: _exit
 * skips the exit handlers, std::exit runs them. A returned text is either the child's end or the
 * reason why it could not be run or waited for.
 */
#include "ProcessIds.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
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

namespace {

// Runs `body` in a forked child that ends with `end` (its result), waits for
// it and puts its wait status into `status`. "", or why there was no child.
std::string runChild(const std::function<int()>& body, void (*end)(int), int* status)
{
    // Fork copies unwritten stdio buffers, so without this flush a child that ends through exit()
    // would print the parent's pending output a second time.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        return std::string("no child process: ") + std::strerror(errno);
    }
    if (child == 0) {
        // `end` must not return, or the child would go on running the parent's code.
        end(body());
    }
    if (waitpid(child, status, 0) != child) {
        return std::string("the child cannot be waited for: ") + std::strerror(errno);
    }
    return std::string();
}

} // namespace

std::string killedChild(const std::function<int()>& body)
{
    int status = 0;
    const std::string failure = runChild(
        body, [](int code) { _exit(code); }, &status);
    if (!failure.empty()) {
        return failure;
    }
    // Only SIGKILL counts as the expected end; a body that returns 3 gives "exit 3" instead.
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL ? std::string() : describeEnd(status);
}

std::string exitedChild(const std::function<int()>& body)
{
    int status = 0;
    const std::string failure = runChild(
        body, [](int code) { std::exit(code); }, &status);
    return failure.empty() ? describeEnd(status) : failure;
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
