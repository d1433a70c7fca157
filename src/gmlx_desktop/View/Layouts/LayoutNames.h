// The numbered name proposed for a new gadget.
#ifndef GMLX_LAYOUT_NAMES_H
#define GMLX_LAYOUT_NAMES_H

#include <QString>
#include <QStringList>

namespace LayoutNames {

// The proposed name of a new gadget of the kind `kindName`, given the titles of
// the open gadget windows: the kind name when it is free, else the kind name
// followed by "_" and the smallest number that no title containing the kind
// name ends in (titles compared without the lap suffix).
QString proposeGadgetName(const QString& kindName, const QStringList& titles);

} // namespace LayoutNames

#endif
