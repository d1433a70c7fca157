// Helpers shared by the layout manager's sources (internal).
#ifndef GMLX_LAYOUT_MANAGER_P_H
#define GMLX_LAYOUT_MANAGER_P_H

#include "View/Gadget/AbstractGadget.h"
#include "View/Gadget/GraphicArea.h"

#include <QByteArray>
#include <QMetaObject>
#include <QObject>

namespace LayoutManagerInternal {

// Calls a slot taking no argument on `object` when its class has it.
inline void invokeSlot(QObject* object, const char* name)
{
    const QByteArray signature = QByteArray(name) + "()";
    if (object->metaObject()->indexOfMethod(signature.constData()) >= 0)
        QMetaObject::invokeMethod(object, name, Qt::DirectConnection);
}

// The lap filter an area holds for one slot.
inline LapFilter areaFilter(const GraphicArea* area, int slot)
{
    LapFilter f;
    area->getFilterParam(&f.eventNameBegin, &f.eventDataBegin, &f.eventNameEnd, &f.eventDataEnd, &f.timeBegin,
                         &f.timeEnd, slot, &f.groupPath);
    return f;
}

// The gadget as the object its class also is.
inline QObject* asObject(AbstractGadget* gadget)
{
    return dynamic_cast<QObject*>(gadget);
}

} // namespace LayoutManagerInternal

#endif
