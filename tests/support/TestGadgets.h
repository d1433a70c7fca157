// A gadget kind that exists for the tests only: a widget gadget whose
// channels are real DisplayChannelInfo queries, which records what the layout
// code pushes into it and persists a few properties of its own; and its
// plug-in, registered under the gadget's class name.
#ifndef ORVANE_TEST_GADGETS_H
#define ORVANE_TEST_GADGETS_H

#include "View/Gadget/CustomGadgetInterface.h"
#include "View/Gadget/Gadget.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>

class DisplayChannelInfo;

class TestGadget : public Gadget {
    Q_OBJECT
    Q_PROPERTY(QString caption READ caption WRITE setCaption)
    Q_PROPERTY(double scale READ scale WRITE setScale)
    Q_PROPERTY(bool showGrid READ showGrid WRITE setShowGrid)

public:
    struct Range {
        uint32_t begin = 0;
        uint32_t end = 0;
        bool operator==(const Range& other) const { return begin == other.begin && end == other.end; }
    };

    TestGadget(const QString& name, QWidget* parent);

    // The persisted properties.
    QString caption() const { return m_caption; }
    void setCaption(const QString& caption) { m_caption = caption; }
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }
    bool showGrid() const { return m_showGrid; }
    void setShowGrid(bool showGrid) { m_showGrid = showGrid; }

    // The channel paths a new gadget of this kind shows when given none.
    static void setDefaultChannels(const QStringList& paths);
    QStringList getDefaultChannelPaths() const override;

    // What was pushed in: the last time, per slot the filter and visible
    // ranges, and how often updateTime ran.
    double currentTime() const { return m_currentTime; }
    int timeUpdates() const { return m_timeUpdates; }
    Range filterRange(int archiveIndex) const { return m_filter[archiveIndex & 1]; }
    Range visualRange(int archiveIndex) const { return m_visual[archiveIndex & 1]; }
    // The shown slot's archive label, its text and whether it shows.
    QString archiveLabelText() const;
    bool archiveLabelShown() const;
    // The holder of a shown channel; null when the path is not shown.
    DisplayChannelInfo* channel(const QString& path) const { return m_channels.value(path); }
    // The sample read at the last time for `path`.
    double value(const QString& path) const { return m_values.value(m_channels.value(path)); }
    // How often the channels were (re)loaded through dataChanged.
    int dataReloads() const { return m_dataReloads; }
    // Every list addChannelsToPlot was given, in call order.
    const QList<QList<WorkspaceChannel*>>& addedLists() const { return m_addedLists; }

    using Gadget::dropItems;
    using Gadget::rename;
    using Gadget::selectSourceArchive;

signals:
    void goToTime(double time);
    void syncVideoWidget(double time);
    void visualRangeChanged(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex);

public slots:
    void addChannelsToPlot(const QList<WorkspaceChannel*>& chList) override;
    void updateTime(double time, bool forceUpdate) override;
    void updateTime(double time);
    void setFilterRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) override;
    void setVisualRange(uint32_t timeBegin, uint32_t timeEnd, int archiveIndex) override;

protected:
    void arrangeWidgets() override;
    void unloadVisualizedData() override;

private:
    QString m_caption;
    double m_scale = 1.0;
    bool m_showGrid = false;
    int m_timeUpdates = 0;
    int m_dataReloads = 0;
    Range m_filter[2];
    Range m_visual[2];
    // By holder: a read per channel and tick costs no hash of its path.
    QHash<const DisplayChannelInfo*, double> m_values;
    QList<QList<WorkspaceChannel*>> m_addedLists;
};

class TestGadgetPlugin : public QObject, public CustomGadgetInterface {
    Q_OBJECT
    Q_INTERFACES(CustomGadgetInterface)

public:
    explicit TestGadgetPlugin(QObject* parent);

    QString name() const override;
    QString className() const override;
    QIcon icon() const override;
    QString toolTip() const override;
    QWidget* createGadget(const QString& name, QWidget* parent) override;

    // Registers the plug-in with the gadget plug-in registry.
    static void registerPlugin();
};

#endif
