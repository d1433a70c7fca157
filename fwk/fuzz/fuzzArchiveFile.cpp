// Fuzz entry point over archive files: the bytes become a temporary ".hdf5"
// file that the archive model opens read-only and walks whole, then opens for
// its attributes and events alone and walks again.
#include "fuzzScratchFile.h"
#include "fuzzTargets.h"

#include "fwkArchiveImpl.h"
#include "fwkPath.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Exercises every kind of item a loaded archive offers and aborts where two of its answers
// contradict each other. The archive serves as its own root group: walkGroup recurses through
// nested groups and hands channels, user records and hierarchical items to the other walkers. Many
// getter results are dropped, because making the call on loaded data is already the exercise. A
// file that is refused is an ordinary outcome; a finding leaves through broken.
const char kTarget[] = "archive_file";
// Slots read from one channel at most: keeps the work bounded.
constexpr unsigned long kMaxRows = 64;

// Never returns, so callers go on after a failed check without an else branch or a null test of
// their own.
[[noreturn]] void broken(const char* what)
{
    std::fprintf(stderr, "\nfuzz %s: %s\n", kTarget, what);
    // abort need not flush open streams, so the message is pushed out first.
    std::fflush(stderr);
    std::abort();
}

// Accepts a null list: the loop ends at once, and the list read back must then hold 0 records.
// Serializing must succeed in that case too.
void walkRecords(const fwkList<fwkUserData*>* records)
{
    for (int i = 0; records != nullptr && i < records->count(); ++i) {
        fwkUserData* record = records->at(i);
        if (record == nullptr || record->getKey() == nullptr || record->getValue() == nullptr) {
            broken("a loaded record without key or value");
        }
    }
    // What was read serializes back to a list of the same count.
    fwkArray<unsigned char> bytes;
    unsigned long length = 0;
    if (fwkUserData::serializeList(records, &bytes, &length) != fwkOK) {
        broken("a loaded record list does not serialize");
    }
    fwkList<fwkUserData*> again;
    unsigned long consumed = 0;
    // Order matters: count is compared after the read succeeded and took exactly the bytes the
    // writer reported. Left-over bytes fail as much as a missing record.
    if (fwkUserData::deserializeList(&again, &bytes, &consumed, 0) != fwkOK || consumed != length ||
        again.count() != (records != nullptr ? records->count() : 0)) {
        broken("a loaded record list does not read back");
    }
    // The list holds raw pointers to the records just read back, so they go to cleanList before it
    // leaves scope.
    fwkUserData::cleanList(&again);
}

// Checks the item's own records, then descends as deep as the items nest. A null result ends the
// descent.
void walkHierarchical(fwkArchiveHierarchicalItemImpl* item)
{
    walkRecords(item->getRecords());
    fwkList<fwkArchiveHierarchicalItemImpl*> nested;
    if (item->getHierarchicalItems(&nested) != nullptr) {
        for (int i = 0; i < nested.count(); ++i) {
            walkHierarchical(nested.at(i));
        }
    }
}

void walkChannel(fwkArchiveImpl* archive, fwkArchiveChannelImpl* channel)
{
    channel->getUnit();
    channel->getPolynomial();
    fwkString formula;
    channel->getFormula(&formula);
    fwkList<fwkArchiveArgumentImpl*> arguments;
    if (channel->getArguments(&arguments) != nullptr) {
        for (int i = 0; i < arguments.count(); ++i) {
            fwkPath path("", "::");
            arguments.at(i)->getAttrName();
            arguments.at(i)->getAttrPath(&path);
        }
    }
    fwkArchiveTimeDimImpl* dim = channel->getDimension();
    // A channel without a dimension counts as 0 slots, so the read below asks for 0 rows.
    const unsigned long used = dim != nullptr ? dim->getLength() : 0;
    const unsigned long rows = used < kMaxRows ? used : kMaxRows;
    fwkVariant values;
    // A read may fail; one that reports success must deliver exactly the rows asked for.
    if (channel->read(0, rows, &values) == fwkOK && values.length() != rows) {
        broken("a plain read returns another row count than the used slots allow");
    }
    // With 1000 used slots, rows is 64 and this reads slots 936 to 999. With 40 used, rows is 40,
    // the first read covered them all and this one is skipped.
    if (used > rows && channel->read(used - rows, rows, &values) == fwkOK && values.length() != rows) {
        broken("a read at the end returns another row count");
    }
    fwkVariant stamps;
    fwkVariant dists;
    channel->query(0, 100000, 16, &values, &stamps, &dists, INTERPOLATION_LINEAR, 0);
    // The path of a channel whose names hold no separator leads to a channel
    // of its name (a file may hold two of one name).
    fwkPath path("", "::");
    const char* text = channel->getPath(&path);
    bool plain = text != nullptr;
    // Climbs from the channel through its owners and stops at the first name that is null, empty
    // or holds "::". One such name on the way makes the path text ambiguous, so the lookup is then
    // not tried.
    for (const fwkArchiveItemImpl* item = channel; plain && item != nullptr; item = item->getOwner()) {
        plain = item->getName() != nullptr && std::strstr(item->getName(), "::") == nullptr &&
                item->getName()[0] != '\0';
    }
    fwkArchiveChannelImpl* found = plain ? archive->getChannel(&path) : nullptr;
    if (plain && (found == nullptr || std::strcmp(found->getName(), channel->getName()) != 0)) {
        broken("getChannel of a channel's own path finds no channel of its name");
    }
}

// Each list is walked only if its getter returns non-null, so a group lacking one kind of item
// still has the others visited. The archive is passed along unchanged because walkChannel looks up
// full paths from the top.
void walkGroup(fwkArchiveImpl* archive, fwkArchiveGroupImpl* group)
{
    group->getDescription();
    fwkList<fwkArchiveTimeDimImpl*> dims;
    if (group->getTimeDims(&dims) != nullptr) {
        for (int i = 0; i < dims.count(); ++i) {
            fwkArchiveTimeDimImpl* dim = dims.at(i);
            dim->getMaxLength();
            dim->getRate();
            dim->getT0();
            dim->getTimestamp(0);
            dim->getTimeslot(0, 1);
            dim->getTimeslot(1000, 0);
            fwkList<fwkArchiveChannelImpl*> channels;
            if (dim->getChannels(&channels) != nullptr) {
                for (int k = 0; k < channels.count(); ++k) {
                    walkChannel(archive, channels.at(k));
                }
            }
        }
    }
    fwkList<fwkArchiveEventImpl*> events;
    if (group->getEvents(&events) != nullptr) {
        for (int i = 0; i < events.count(); ++i) {
            fwkList<unsigned int> times;
            fwkList<unsigned long long> data;
            // Occurrences are looked up by the event's name, not by the object at hand.
            group->getEventOccurrences(events.at(i)->getName(), &times, &data, 0);
        }
    }
    fwkList<fwkArchiveFormulaImpl*> formulas;
    if (group->getFormulas(&formulas) != nullptr) {
        for (int i = 0; i < formulas.count(); ++i) {
            formulas.at(i)->getBody();
            fwkList<fwkArchiveParameterImpl*> parameters;
            formulas.at(i)->getParameters(&parameters);
        }
    }
    fwkList<fwkArchiveItemImpl*> users;
    if (group->getChildren(fwkNetCDFHelper::NODEKIND_USER, &users) != nullptr) {
        for (int i = 0; i < users.count(); ++i) {
            // getChildren fills a list of the base item type, so the cast picks out those that
            // carry records.
            const fwkArchiveUserItemImpl* user = dynamic_cast<const fwkArchiveUserItemImpl*>(users.at(i));
            if (user != nullptr) {
                walkRecords(user->getRecords());
            }
        }
    }
    fwkList<fwkArchiveHierarchicalItemImpl*> items;
    if (group->getHierarchicalItems(&items) != nullptr) {
        for (int i = 0; i < items.count(); ++i) {
            walkHierarchical(items.at(i));
        }
    }
    fwkList<fwkArchiveGroupImpl*> groups;
    if (group->getGroups(&groups) != nullptr) {
        for (int i = 0; i < groups.count(); ++i) {
            walkGroup(archive, groups.at(i));
        }
    }
}

} // namespace

int fuzzArchiveFile(const uint8_t* data, size_t size)
{
    ScratchFile file(data, size, ".hdf5");
    // A scratch file that could not be made says nothing about the archive code, so the input is
    // passed over.
    if (!file.ok()) {
        return 0;
    }
    _fwkCODE codes[2] = {fwkOK, fwkOK};
    for (int eventsOnly = 0; eventsOnly < 2; ++eventsOnly) {
        // A new archive for each pass keeps the events-only load from seeing anything the full
        // load left in memory.
        fwkArchiveImpl archive;
        const _fwkCODE code = eventsOnly ? archive.openEventsOnly(file.path()) : archive.open(file.path(), 1);
        codes[eventsOnly] = code;
        if (code == fwkOK) {
            if (!archive.isReadOnly()) {
                broken("a read-only open is not read-only");
            }
            archive.getVersion();
            walkGroup(&archive, &archive);
        }
        // Whatever the load gave, a file left open closes.
        if (archive.isOpen() && archive.close() != fwkOK) {
            broken("an archive that opened does not close");
        }
    }
    // The events-only open loads part of what the full open loads.
    if (codes[0] == fwkOK && codes[1] != fwkOK) {
        // The rule runs one way: a file that opens for its events may still fail the full open.
        broken("a file that opens whole does not open for its events");
    }
    return 0;
}
