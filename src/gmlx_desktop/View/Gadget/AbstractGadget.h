// The interface through which layouts talk to every gadget: channels go in,
// the playback time, lap filter range, visible range and archive state are
// pushed in; time changes and video seeks come out as Qt signals that each
// concrete gadget declares again ("goToTime(qreal)", "syncVideoWidget(qreal)",
// "visualRangeChanged(uint32_t,uint32_t,int)").
//
// Times are milliseconds, ranges unsigned 32-bit milliseconds, and the archive
// slot is 0 (the session) or 1 (the reference).
#ifndef GMLX_ABSTRACT_GADGET_H
#define GMLX_ABSTRACT_GADGET_H

#include "View/Gadget/SavableWidget.h"
#include "View/KWTR_MessageManager.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

class WorkspaceChannel;

class AbstractGadget : public SavableWidget {
public:
    virtual QList<QString> getPlottedCurveID() const = 0;
    virtual void addChannelsToPlot(const QList<WorkspaceChannel*>& chList) = 0;
    virtual QMap<QString, QVariant> getChannelInfo(const QString& path, KWTR_Signal signal) const = 0;
    virtual void setChannelInfo(const QString& path, const QMap<QString, QVariant>& info) = 0;

    // Qt signals in the concrete gadgets.
    virtual void goToTime(double time) = 0;
    virtual void syncVideoWidget(double time) = 0;
    virtual void visualRangeChanged(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) = 0;

    virtual void updateTime(double time, bool forceUpdate) = 0;
    virtual void archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName) = 0;
    virtual void setFilterRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) = 0;
    virtual void setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) = 0;
    virtual QStringList getDefaultChannelPaths() const = 0;

protected:
    ~AbstractGadget() = default;
};

#define AbstractGadget_iid "com.corvath.Qzd.GadgetInterface/1.0"
Q_DECLARE_INTERFACE(AbstractGadget, AbstractGadget_iid)

#endif
