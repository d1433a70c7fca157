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
    m_active = false;
    return testing::internal::GetCapturedStderr();
}

int countRecords(const std::string& captured)
{
    int n = 0;
    for (std::size_t p = captured.find("]: "); p != std::string::npos; p = captured.find("]: ", p + 3))
        ++n;
    return n;
}

bool hasRecord(const std::string& captured, const std::string& message)
{
    return captured.find("]: " + message + "\n") != std::string::npos;
}
