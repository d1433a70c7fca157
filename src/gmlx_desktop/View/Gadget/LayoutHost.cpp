/*
 * Compares lap filters by value and finds the layout host above a gadget by climbing its Qt
 * parents.
 */
#include "View/Gadget/LayoutHost.h"

#include <QObject>

bool LapFilter::operator==(const LapFilter& other) const
{
    return timeBegin == other.timeBegin && timeEnd == other.timeEnd &&
           eventNameBegin == other.eventNameBegin && eventDataBegin == other.eventDataBegin &&
           eventNameEnd == other.eventNameEnd && eventDataEnd == other.eventDataEnd &&
           groupPath == other.groupPath;
}

LayoutHost* LayoutHost::of(const QObject* object)
{
    for (QObject* node = const_cast<QObject*>(object); node != nullptr; node = node->parent()) {
        // LayoutHost is no QObject, so this cross-casts at run time from the node's QObject base.
        if (auto* host = dynamic_cast<LayoutHost*>(node))
            return host;
    }
    return nullptr;
}
