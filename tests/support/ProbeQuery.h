// A query request that shows the query manager it was attached to.
#ifndef ORVANE_PROBE_QUERY_H
#define ORVANE_PROBE_QUERY_H

#include "fwkArchiveQueryManagerImpl.h"

class ProbeQuery : public fwkArchiveQueryImpl {
public:
    ProbeQuery(const char* path, unsigned int slot) : fwkArchiveQueryImpl(path, slot) {}
    fwkArchiveQueryManagerImpl* manager() const { return queryManager; }
};

#endif
