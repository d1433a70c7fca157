/*
 * Captures standard error through GoogleTest's internal capture and picks records out of the text
 * by the "]: " that ends their headers. A capture runs from construction to the first text(), or
 * to the destructor if text() was not called, which drops what it holds.
 */
#include "StderrCapture.h"

#include <gtest/gtest.h>

StderrCapture::StderrCapture() : m_active(true)
{
    testing::internal::CaptureStderr();
}

StderrCapture::~StderrCapture()
{
    if (m_active)
        testing::internal::GetCapturedStderr();
}

std::string StderrCapture::text()
{
    // A second GetCapturedStderr without a capture running would crash.
    if (m_active) {
        m_active = false;
        m_text = testing::internal::GetCapturedStderr();
    }
    return m_text;
}

int countRecords(const std::string& captured)
{
    int n = 0;
    for (std::size_t p = captured.find("]: "); p != std::string::npos; p = captured.find("]: ", p + 3))
        ++n;
    return n;
}

std::vector<std::string> records(const std::string& captured)
{
    // "<level>, <time>, [file <path>, line <n>]: <message>\n"
    std::vector<std::string> messages;
    for (std::size_t p = captured.find(", [file "); p != std::string::npos;
         p = captured.find(", [file ", p + 1)) {
        const std::size_t begin = captured.find("]: ", p);
        if (begin == std::string::npos)
            break;
        const std::size_t end = captured.find('\n', begin + 3);
        messages.push_back(captured.substr(begin + 3, end == std::string::npos ? end : end - begin - 3));
        p = begin;
    }
    return messages;
}

bool hasRecord(const std::string& captured, const std::string& message)
{
    // The newline rules out a record whose message merely starts with the one sought; a last
    // record cut off before its newline does not count.
    return captured.find("]: " + message + "\n") != std::string::npos;
}
