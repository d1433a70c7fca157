// The node of a channel: the application's entry into the query engine, and
// the channel's rate, depth and unit as stored in the workspace.
#ifndef GMLX_WORKSPACE_CHANNEL_H
#define GMLX_WORKSPACE_CHANNEL_H

#include "Model/WorkspaceItem.h"

#include <cstddef>

class fwkArchiveQueryImpl;

class WorkspaceChannel : public WorkspaceItem {
    Q_OBJECT

public:
    WorkspaceChannel(fwkWorkspaceManagerImpl* manager, TreeItem* parent, const QString& path);

    // Fills the request from the shared query results; true on success.
    bool queryData(fwkArchiveQueryImpl* query, bool refresh);
    // Detaches the request from its shared result; every holder of a request
    // calls it before deleting the request.
    bool removeQuery(fwkArchiveQueryImpl* query);
    bool setFormula(const QString& formula);
    bool evaluateFormula();

    // Sample rate (Hz) of the channel's time dimension; 0.0 without channel.
    double getRate() const;
    // Values per sample; 0 without channel.
    size_t getDepth() const;
    // The stored unit ("Km/h" given as "km/h"); empty without channel.
    QString getUnit() const;
};

#endif
