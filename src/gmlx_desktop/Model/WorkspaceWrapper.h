// Owner of the application's one workspace manager.
#ifndef GMLX_WORKSPACE_WRAPPER_H
#define GMLX_WORKSPACE_WRAPPER_H

#include <QObject>

class fwkWorkspaceManagerImpl;

class WorkspaceWrapper : public QObject {
public:
    WorkspaceWrapper();
    // Deletes the manager, which closes an open workspace.
    ~WorkspaceWrapper() override;

    WorkspaceWrapper(const WorkspaceWrapper&) = delete;
    WorkspaceWrapper& operator=(const WorkspaceWrapper&) = delete;

    fwkWorkspaceManagerImpl* getWksRef() const;

private:
    fwkWorkspaceManagerImpl* m_manager;
};

#endif
