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
using namespace synthetic::wks;
} // namespace wks

// Opens the session archive `name`, hands its session group to `edit` and
// closes it: for sessions the workspace was not built from.
template <class Edit> void editSessionGroup(const std::string& name, Edit edit)
{
    fwkArchiveImpl archive;
    ASSERT_EQ(0, archive.open(name.c_str()));
    fwkArchiveGroupImpl* group = archive.getGroup(synthetic::kGroup);
    ASSERT_NE(nullptr, group);
    edit(group);
    ASSERT_EQ(0, archive.close());
}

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
        ASSERT_EQ(0, SyntheticSession(shortSessionOptions(2)).write(m_session.c_str()));
        ASSERT_EQ(0, SyntheticSession(shortSessionOptions(3)).write(m_reference.c_str()));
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
