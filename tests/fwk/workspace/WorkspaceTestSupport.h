// A scratch folder with a session archive, a reference session and a workspace
// built from the session, for the workspace manager tests.
#ifndef ORVANE_WORKSPACE_TEST_SUPPORT_H
#define ORVANE_WORKSPACE_TEST_SUPPORT_H

#include "../archive/ArchiveTestSupport.h"
#include "SyntheticSession.h"
#include "fwkArchiveImpl.h"
#include "fwkWorkspaceManagerImpl.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace wks {

constexpr const char* kGroupPath = "/::SECTION_DATA::Orvane";
constexpr const char* kDerivedGroupPath = "/::SECTION_DERIVED::Orvane";
constexpr const char* kFastDim = "/::SECTION_DATA::Orvane::100.000000Hz";
constexpr const char* kSpeedPath = "/::SECTION_DATA::Orvane::100.000000Hz::vVehicleIC";
constexpr const char* kDerivedFastDim = "/::SECTION_DERIVED::Orvane::100.000000Hz";

// Short sessions keep the tests quick.
inline SyntheticSessionOptions sessionOptions(int laps)
{
    SyntheticSessionOptions options;
    options.laps = laps;
    options.lapSeconds = 20.0;
    options.invalidLap = laps > 1 ? 1 : -1;
    return options;
}

} // namespace wks

class WorkspaceTest : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        m_session = file("run3.hdf5");
        m_reference = file("ref.hdf5");
        m_wks = file("5.wks");
        m_derivedDir = file("der");
        std::filesystem::create_directories(m_derivedDir);
        ASSERT_EQ(0, SyntheticSession(wks::sessionOptions(2)).write(m_session.c_str()));
        ASSERT_EQ(0, SyntheticSession(wks::sessionOptions(3)).write(m_reference.c_str()));
        ASSERT_EQ(0, m_manager.build(m_wks.c_str(), m_session.c_str()));
    }

    void TearDown() override
    {
        if (m_manager.isOpen()) {
            m_manager.close();
        }
        ArchiveTest::TearDown();
    }

    // Opens the workspace and the session into slot 0 (and the reference into
    // slot 1 when asked).
    void openSlots(bool reference)
    {
        ASSERT_EQ(0, m_manager.open(m_wks.c_str()));
        ASSERT_EQ(0, m_manager.openArchive(0, m_session.c_str(), m_derivedDir.c_str()));
        if (reference) {
            ASSERT_EQ(0, m_manager.openArchive(1, m_reference.c_str(), m_derivedDir.c_str()));
        }
    }

    std::string derived(const std::string& name) const { return m_derivedDir + "/" + name; }

    std::string m_session;
    std::string m_reference;
    std::string m_wks;
    std::string m_derivedDir;
    fwkWorkspaceManagerImpl m_manager;
};

#endif
