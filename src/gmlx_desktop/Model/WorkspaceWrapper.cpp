/*
 * Creates the workspace manager with the wrapper and deletes it in the destructor, so pointers
 * from getWksRef() end with the wrapper.
 */
#include "Model/WorkspaceWrapper.h"

#include "fwkWorkspaceManagerImpl.h"

WorkspaceWrapper::WorkspaceWrapper() : QObject(nullptr), m_manager(new fwkWorkspaceManagerImpl())
{
}

WorkspaceWrapper::~WorkspaceWrapper()
{
    delete m_manager;
}

fwkWorkspaceManagerImpl* WorkspaceWrapper::getWksRef() const
{
    return m_manager;
}
