// One channel shown by a widget gadget, with its archive query: builds the
// query for the channel's path and archive slot, has the channel run it and
// reads one sample at a given time. The query leaves the shared query register
// when the holder is deleted.
#ifndef GMLX_DISPLAY_CHANNEL_INFO_H
#define GMLX_DISPLAY_CHANNEL_INFO_H

#include "View/Gadget/SavableWidget.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <cstdint>
#include <memory>

class WorkspaceChannel;
class fwkArchiveQueryDataImpl;
class fwkArchiveQueryImpl;
enum fwkINTERPOLATION : std::int32_t;

class DisplayChannelInfo : public QObject, public SavableWidget {
    Q_OBJECT
    Q_PROPERTY(bool raw READ isRaw WRITE setRaw)

public:
    // `channel` must not be null.
    DisplayChannelInfo(WorkspaceChannel* channel, bool raw, int archiveIndex, QObject* parent);
    ~DisplayChannelInfo() override;

    // Samples are read as stored when raw, in engineering units otherwise;
    // a change takes effect at the next read.
    bool isRaw() const { return m_raw; }
    void setRaw(bool raw) { m_raw = raw; }

    // The channel node; null once the workspace tree deleted it.
    WorkspaceChannel* getChannel() const;
    // The channel's item path and display name; empty without channel.
    QString getPath() const;
    QString getName() const;

    // Fetches the query's samples; false, with a debug line, on failure.
    bool queryData(bool force);
    // The sample at the latest time stamp at or before `timeMs`; 0.0 before
    // the query ran, NO_SAMPLE_VALUE when the seek fails.
    double getSampleAtTime(double timeMs) const;
    // Moves the query to archive slot `archiveIndex`.
    bool setArchiveIndex(int archiveIndex);
    bool setDensity(fwkINTERPOLATION interpolation, uint32_t samples, bool flag);
    bool setTimeRangeWhole();
    bool setTimeRange(uint32_t from, uint32_t to);
    // The query's result; null before the query ran.
    const fwkArchiveQueryDataImpl* result() const;
    bool getSampleRange(double* min, double* max) const;
    // Takes the query off the channel's register and frees it; false when
    // the channel refused to remove it (the query is freed all the same).
    bool releaseQuery();

signals:
    void dataChanged();

public slots:
    // queryData(forceRefresh), then dataChanged() whatever the result.
    void updateData(bool forceRefresh);
    void updateData();

private:
    // True when there is a channel and a query; a debug line naming
    // `operation` otherwise.
    bool hasQuery(const char* operation) const;

    QPointer<WorkspaceChannel> m_ch;
    bool m_raw;
    std::unique_ptr<fwkArchiveQueryImpl> m_query;
};

#endif
