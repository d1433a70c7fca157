// The fixture of the plot tests: one synthetic session archive open in both
// slots of a new workspace of the folder.
#ifndef ORVANE_PLOT_SESSIONS_H
#define ORVANE_PLOT_SESSIONS_H

#include "AppTestSupport.h"

#include "Model/WorkspaceDataModel.h"

#include <QtTest>

// Writes the session, builds and opens the workspace, opens the archive in
// slots 0 and 1; false (with the failed step reported) when a step fails.
inline bool openSessionInBothSlots(AppTestSupport::WorkspaceFolder& folder,
                                   const SyntheticSessionOptions& options)
{
    const QString archive = folder.path(QStringLiteral("Circuit/run1.hdf5"));
    const QString wks = folder.path(QStringLiteral("1.wks"));
    WorkspaceDataModel* model = folder.model();
    if (AppTestSupport::writeSession(archive, options) != 0 || !model->buildWorkspace(wks, archive) ||
        model->openWorkspace(wks) != 0) {
        QTest::qFail("unable to write or open the session's workspace", __FILE__, __LINE__);
        return false;
    }
    for (int slot : {0, 1}) {
        if (model->openArchive(archive, folder.derivedFolder(), slot, false) != 0) {
            QTest::qFail("unable to open the session in a slot", __FILE__, __LINE__);
            return false;
        }
    }
    return true;
}

#endif
