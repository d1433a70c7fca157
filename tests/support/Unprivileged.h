// Running a check as a user that the permission bits bind: root writes
// whatever they say.
#ifndef ORVANE_UNPRIVILEGED_H
#define ORVANE_UNPRIVILEGED_H

#include <linux/capability.h>

#include <functional>
#include <string>

// Runs `body` as a user without root's override of the permission bits: in
// this process when it is not root, else in a forked child that has become
// "nobody" (the files the body uses must be reachable for that user). The
// body's result (0 for success; in a child, its exit code, a result outside
// 0 to 254 then reported as 254), or -1 with the reason in `skip` when no
// such user can be had. A child that ends without an exit code (a crash) or
// cannot be started fails: 256, with a line on stderr saying how it ended.
int runUnprivileged(const std::function<int()>& body, std::string* skip);

// While alive, file permissions apply to this thread even for the superuser:
// the capabilities that override them leave the effective set and come back
// at the end. For any other user, permissions apply anyway. `active()` is
// false when the capabilities could not be dropped.
class PermissionChecks {
public:
    PermissionChecks();
    ~PermissionChecks();
    PermissionChecks(const PermissionChecks&) = delete;
    PermissionChecks& operator=(const PermissionChecks&) = delete;
    bool active() const { return m_active; }

private:
    __user_cap_header_struct m_header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct m_saved[2]{};
    bool m_active = false;
    bool m_restore = false;
};

#endif
