// A query request that shows the query manager it was attached to.
#ifndef ORVANE_PROBE_QUERY_H
#define ORVANE_PROBE_QUERY_H

#include "fwkArchiveQueryManagerImpl.h"

class ProbeQuery : public fwkArchiveQueryImpl {
public:
    ProbeQuery(const char* path, unsigned int slot) : fwkArchiveQueryImpl(path, slot) {}
    fwkArchiveQueryManagerImpl* manager() const { return queryManager; }
};

// True when `manager` holds no result: removing a request that no result
// equals gives 0 on an empty cache and 27 otherwise, and changes nothing.
inline bool holdsNoResult(fwkArchiveQueryManagerImpl* manager)
{
    const fwkArchiveQueryImpl stranger("/::", 0xFFFFFFFFu);
    return manager != nullptr && manager->remove(&stranger) == fwkOK;
}

// The number of results `manager` holds.
struct fwkQueryCacheCount {
    static int of(const fwkArchiveQueryManagerImpl* manager) { return manager->results.count(); }
};

#endif
