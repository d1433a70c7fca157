// What layout areas and gadgets need of the layout manager that owns them,
// without depending on its class. The layout manager implements it; areas and
// gadgets find it among their Qt ancestors (LayoutHost::of).
#ifndef GMLX_LAYOUT_HOST_H
#define GMLX_LAYOUT_HOST_H

#include <QString>
#include <QStringList>

#include <cstdint>

class AbstractGadget;
class QObject;
class fwkArchiveHierarchicalItemImpl;

// The lap filter of one archive slot.
struct LapFilter {
    QString eventNameBegin;
    QString eventDataBegin;
    QString eventNameEnd;
    QString eventDataEnd;
    uint32_t timeBegin = 0;
    uint32_t timeEnd = 0;
    QString groupPath;

    bool operator==(const LapFilter& other) const;
    bool operator!=(const LapFilter& other) const { return !(*this == other); }
};

class LayoutHost {
public:
    // The window titles of the sub-windows of all layouts, in tab order and
    // creation order, suffixes included.
    virtual QStringList getPlotNames() const = 0;

    // A new gadget of the kind `gadgetClassName` in the current layout; null
    // when none was created.
    virtual AbstractGadget* newGadget(const QString& gadgetClassName, QString graphName = QString(),
                                      bool force = false) = 0;

    // Re-creates a saved graph as a gadget of the current layout.
    virtual bool plotGraphWithGivenInfo(fwkArchiveHierarchicalItemImpl* graphInfo,
                                        const QString& graphName) = 0;

    // The lap filter last applied to slot `archiveIndex` (0 or 1); false, with
    // `filter` untouched, while none has been applied.
    virtual bool currentLapFilter(int archiveIndex, LapFilter* filter) const = 0;

    // The data-set mode: 0 lap, 1 reference, 2 compare.
    virtual int currentDataSetType() const = 0;

    // The open video gadget, which the plots and track gadgets added while it
    // exists seek; null when none is open.
    virtual QObject* openVideoGadget() const { return nullptr; }

    // The first of `object` and its Qt ancestors that is a LayoutHost; null
    // when there is none.
    static LayoutHost* of(const QObject* object);

protected:
    ~LayoutHost() = default;
};

#endif
