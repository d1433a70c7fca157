// Captures what the framework writes to the standard error stream.
#ifndef ORVANE_STDERR_CAPTURE_H
#define ORVANE_STDERR_CAPTURE_H

#include <string>
#include <vector>

// Starts capturing on construction; `text()` stops and returns what was
// written (later calls return the same text).
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();
    std::string text();

private:
    bool m_active;
    std::string m_text;
};

// Number of failure records in a captured text (each holds "]: ").
int countRecords(const std::string& captured);

// The messages of the failure records in a captured text, in order.
std::vector<std::string> records(const std::string& captured);

// True when a record carrying `message` (exactly, up to its newline) is in `captured`.
bool hasRecord(const std::string& captured, const std::string& message);

#endif
