// Running a check as a user that the permission bits bind: root writes
// whatever they say.
#ifndef ORVANE_UNPRIVILEGED_H
#define ORVANE_UNPRIVILEGED_H

#include <functional>
#include <string>

// Runs `body` as a user without root's override of the permission bits: in
// this process when it is not root, else in a forked child that has become
// "nobody" (the files the body uses must be reachable for that user). The
// body's result (0 for success; in a child, its exit code, so at most 255),
// or -1 with the reason in `skip` when no such user can be had.
int runUnprivileged(const std::function<int()>& body, std::string* skip);

#endif
