// A workspace over synthetic sessions of one circuit, for the lap panels'
// tests: the sessions in the folder's "Circuit", the circuit's track (with
// the first session's marker fractions) beside them, and a workspace built
// from the first session, open in the folder's model.
#ifndef ORVANE_LAP_SESSIONS_H
#define ORVANE_LAP_SESSIONS_H

#include "AppTestSupport.h"

#include <QStringList>
#include <QVector>

namespace LapSessions {

// Writes everything and opens the workspace; the archives' paths in order.
// False, with a test failure message, when anything fails.
bool openWorkspace(AppTestSupport::WorkspaceFolder& folder, const QVector<SyntheticSessionOptions>& sessions,
                   QStringList* archives);

// A session of the given triggers and invalidations (ms) whose laps are
// driven by them, lasting about `lapSeconds`.
SyntheticSessionOptions lapEvents(const std::vector<unsigned int>& triggers,
                                  const std::vector<unsigned int>& invalidations, double lapSeconds = 80.0);

} // namespace LapSessions

#endif
