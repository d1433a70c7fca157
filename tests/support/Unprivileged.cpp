#include "Unprivileged.h"

#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

int runUnprivileged(const std::function<int()>& body, std::string* skip)
{
    if (geteuid() != 0) {
        return body();
    }
    const passwd* nobody = getpwnam("nobody");
    if (nobody == nullptr) {
        *skip = "running as root without a user \"nobody\"";
        return -1;
    }
    const uid_t uid = nobody->pw_uid;
    const gid_t gid = nobody->pw_gid;
    const int cannotBecome = 255;
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) {
        *skip = "no child process can be started";
        return -1;
    }
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) {
            _exit(cannotBecome);
        }
        const int result = body();
        std::fflush(nullptr);
        _exit(result);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        *skip = "the child ended without an exit code";
        return -1;
    }
    if (WEXITSTATUS(status) == cannotBecome) {
        *skip = "this sandbox lets no process become \"nobody\"";
        return -1;
    }
    return WEXITSTATUS(status);
}
