#include "Unprivileged.h"
#include "ProcessIds.h"

#include <grp.h>
#include <pwd.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// The result of a child that ended without an exit code, or of none at all.
const int kNoExit = 256;

} // namespace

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
        std::fprintf(stderr, "runUnprivileged: no child process: %s\n", std::strerror(errno));
        return kNoExit;
    }
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) {
            _exit(cannotBecome);
        }
        const int result = body();
        std::fflush(nullptr);
        // An exit code keeps 8 bits, and 255 tells the parent the switch
        // failed: any other failure stays a failure.
        _exit(result >= 0 && result < cannotBecome ? result : cannotBecome - 1);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child) {
        std::fprintf(stderr, "runUnprivileged: the child cannot be waited for: %s\n", std::strerror(errno));
        return kNoExit;
    }
    if (!WIFEXITED(status)) {
        // A crash of the body is the test's failure, not the sandbox's.
        std::fprintf(stderr, "runUnprivileged: the child ended with %s\n", describeEnd(status).c_str());
        return kNoExit;
    }
    if (WEXITSTATUS(status) == cannotBecome) {
        *skip = "this sandbox lets no process become \"nobody\"";
        return -1;
    }
    return WEXITSTATUS(status);
}

PermissionChecks::PermissionChecks()
{
    if (geteuid() != 0) {
        m_active = true;
        return;
    }
    if (syscall(SYS_capget, &m_header, m_saved) != 0) {
        return;
    }
    __user_cap_data_struct reduced[2] = {m_saved[0], m_saved[1]};
    const unsigned mask = (1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH) | (1u << CAP_FOWNER);
    reduced[0].effective &= ~mask;
    m_restore = syscall(SYS_capset, &m_header, reduced) == 0;
    m_active = m_restore;
}

PermissionChecks::~PermissionChecks()
{
    if (m_restore) {
        syscall(SYS_capset, &m_header, m_saved);
    }
}
