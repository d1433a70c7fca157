// The dock panel "Track Viewer": the laps of archive slot 0 with their lap
// and sector times, headed by the theoretical lap (the best time of every
// sector) and, with a reference lap loaded, the reference lap of slot 1.
// The head rows stay pinned above the scrolling laps. Times mode shows
// times, Deltas mode the lap rows' differences to the reference lap;
// sector cells that beat the reference are green, the fastest purple.
//
// Sector times: per slot, one query over the whole recording on the GPS
// latitude and longitude channels; a sector of lap k ends where the slot's
// own distance at the lap's trigger plus the marker's distance along the
// track is reached.
#ifndef GMLX_TIME_TABLE_H
#define GMLX_TIME_TABLE_H

#include "Model/SessionInfo.h"

#include <QList>
#include <QPointer>
#include <QStringList>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVector>

class LayoutManager;
class TimeTableHeader;
class WorkspaceChannel;
class WorkspaceDataModel;
class fwkArchiveQueryDataImpl;
class fwkArchiveQueryImpl;
class fwkWorkspaceManagerImpl;

// Paints a row of the time table with a red pen.
class DrawBorderDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit DrawBorderDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

class TimeTable : public QTableWidget {
    Q_OBJECT

public:
    // Running times (ms from the lap's begin to each sector's end) are kept
    // for this many laps per slot; this value marks one not computed.
    static constexpr int kStoredLaps = 100;
    static constexpr quint64 kNotComputed = 4294967295ULL;

    // `parent` is the layout manager, whose reference-lap loaded flag tells
    // whether a reference lap is loaded; the table keeps it after a dock
    // takes it over. Another parent: no reference until setLayoutManager.
    TimeTable(WorkspaceDataModel* model, QWidget* parent);
    ~TimeTable() override;

    // Delta of a lap's sector to the reference lap's, seconds, positive
    // when the lap was faster; 0 without a reference cell or lap cell.
    float getDiffTime(int lapIndex, int sectorIndex);
    // Seconds of a "hh:mm:ss.zzz" cell text; 0 for a text without three
    // parts.
    float textToFloat(const QString& text);
    // Text colour of a lap's sector cell while a reference lap is loaded,
    // else white.
    QColor getColor(int lapIndex, int sectorIndex);
    // Time (ms) at which the slot's recording reaches `metres`; 0 without
    // a result.
    double getTimeAtDistance(double metres, int archiveIndex) const;

    // The running sector times of a slot's lap entry (empty for an entry
    // outside the store), and the slot's lap trigger count (-1 before the
    // first computation).
    QVector<quint64> sectorTimes(int archiveIndex, int lap) const;
    int lapTriggerCount(int archiveIndex) const;
    bool isTimesMode() const { return m_timesMode; }
    QTableWidget* frozenTable() const { return m_frozen; }

public slots:
    void archiveStatusChange(bool isOpen, int index);
    void updateData();
    void updateTable(bool isOpen, int index = 0);
    void timesModeClickedSlot();
    void deltaModeClickedSlot();
    void SetRefLapNumber(int lapIndex, int lapTimeMs, int lapStartMs);
    // The layout manager whose reference-lap loaded flag tells whether a
    // reference lap is loaded in slot 1; none: no reference.
    void setLayoutManager(const LayoutManager* manager);
    void setCustomHeader(TimeTableHeader* header);
    void cellDoubleClicked_slot(int row, int column);
    void lapChangedSlot(QString eventNameBegin, QString eventDataBegin, QString eventNameEnd,
                        QString eventDataEnd, uint32_t timeBegin, uint32_t timeEnd, int archiveIndex,
                        QString group);
    void refreshTable(int index);

    QStringList getDefaultChannelPaths() const;
    void addChannelsToPlot(QList<WorkspaceChannel*> chList, int index);
    bool init(int archiveIndex);
    void loadTrackData(int archiveIndex, bool force = true);
    void findSectorTimes(const fwkArchiveQueryDataImpl* latQueryData,
                         const fwkArchiveQueryDataImpl* lonQueryData, int archiveIndex);

signals:
    void lapChanged(QString eventNameBegin, QString eventDataBegin, QString eventNameEnd,
                    QString eventDataEnd, uint32_t timeBegin, uint32_t timeEnd, int archiveIndex,
                    QString group);
    void lapChanged(int lap);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;

private slots:
    void updateSectionWidth(int logicalIndex, int oldSize, int newSize);
    void updateSectionHeight(int logicalIndex, int oldSize, int newSize);
    // Without a reference lap only Times is offered: the rows return to it.
    void referenceLoadedChanged();

private:
    struct Slot {
        QPointer<WorkspaceChannel> latCh;
        QPointer<WorkspaceChannel> lonCh;
        fwkArchiveQueryImpl* latQuery = nullptr;
        fwkArchiveQueryImpl* lonQuery = nullptr;
        bool prepared = false;
        int lapTriggerCount = -1;
        QVector<QVector<quint64>> store; // kStoredLaps entries once computed
        QVector<qint64> triggers;        // of the last rebuild for the slot
        QVector<qint64> invalidations;
    };
    // A lap's sector cell that beat the reference.
    struct ColouredCell {
        QTableWidgetItem* item;
        quint64 time;
        int lap;
        int sector;
    };

    void prepareSlot(int index);
    // Releases the slot's queries and forgets its channels.
    void releaseSlot(int index);
    int sectorCount(bool openTrack) const;
    // Own time of sector s of a slot's lap entry; false when not computed.
    bool ownSectorTime(int slot, int lap, int sector, quint64* ms) const;
    bool referenceLoaded() const;
    // Times mode without a reference lap; the title bar offers the modes
    // while one is loaded and checks the mode the rows show.
    void followReference();
    void showMode();
    // A reference lap is loaded and its index lies within the store.
    bool referenceValid() const
    {
        return referenceLoaded() && m_refLapIndex >= 0 && m_refLapIndex < kStoredLaps;
    }
    // Own time of the reference lap's sector; false when there is none.
    bool referenceSectorTime(int sector, quint64* ms) const;
    void addRow(qint64 timeMs, bool invalid, const QString& label, int lapIndex, bool openTrack);
    void colourCells(const QVector<ColouredCell>& cells);
    QTableWidgetItem* newItem(const QString& text) const;
    void setCellText(QTableWidget* table, int row, int column, const QString& text, bool sector);
    void clearTable();
    void clearFrozenTable();
    void frozenInit();
    void updateFrozenTableGeometry();
    // Lays the rows out anew at once: through a far wider size and back.
    void forceLayout();
    void retranslateUi();

    QPointer<WorkspaceDataModel> m_model;
    fwkWorkspaceManagerImpl* m_manager;
    TimeTableHeader* m_header = nullptr;
    QTableWidget* m_frozen = nullptr;
    bool m_slot0Open = false;
    bool m_timesMode = true;
    bool m_referenceSet = false;
    QPointer<const LayoutManager> m_layoutManager;
    int m_refLapIndex = -1;
    qint64 m_refLapTime = -1;
    qint64 m_refLapStart = -1;
    Slot m_slots[2];
    QVector<SessionInfo::Lap> m_laps;
    QVector<ColouredCell> m_colouredCells;
};

#endif
