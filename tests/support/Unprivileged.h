// Running a check as a user that the permission bits bind: root writes
// whatever they say.
#ifndef ORVANE_UNPRIVILEGED_H
#define ORVANE_UNPRIVILEGED_H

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

#endif
