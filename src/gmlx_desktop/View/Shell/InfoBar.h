// A bar that builds a time filter from two event occurrences: one row per
// open archive slot and group of the workspace's data section, with a start
// event and occurrence, an end event and a later occurrence, an apply button
// and a toggle that switches the row's filter on and off.
#ifndef GMLX_INFO_BAR_H
#define GMLX_INFO_BAR_H

#include <QList>
#include <QStringList>
#include <QWidget>

#include <cstdint>

class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class WorkspaceDataModel;
class fwkWorkspaceManagerImpl;

class InfoBar : public QWidget {
    Q_OBJECT

public:
    InfoBar(WorkspaceDataModel* model, QWidget* parent);

signals:
    void setFilterEvent(const QString& eventNameBegin, const QString& eventDataBegin,
                        const QString& eventNameEnd, const QString& eventDataEnd, uint32_t timeBegin,
                        uint32_t timeEnd, int archiveIndex, const QString& groupPath);

protected slots:
    void archiveStatusChange(bool isOpen, int archiveIndex);
    void endEventNameIndexChanged(const QString& activeString);
    void startEventNameIndexChanged(const QString& activeString);
    void applyFilter();
    void enableFilter(bool enabled = true);
    void startEventDataChanged(const QString& activated);
    // Shows a filter chosen elsewhere; an equal begin and end switch the row
    // off. Emits nothing.
    void setFilterParam(const QString& eventNameBegin, const QString& eventDataBegin,
                        const QString& eventNameEnd, const QString& eventDataEnd, int archiveIndex,
                        const QString& groupPath);

protected:
    bool event(QEvent* e) override;

private:
    void addArchiveEntry(int archiveIndex);
    void removeArchiveEntries(int archiveIndex);
    // Runs `slot` with the new current text whenever the combo's current item
    // changes.
    void onIndexChanged(QComboBox* combo, void (InfoBar::*slot)(const QString&));
    void updateStartEventData(int archiveIndex, const QString& groupPath);
    void updateEndEventData(int archiveIndex, const QString& groupPath);
    // Refills the row's start or end occurrence combo; it keeps its items
    // when the occurrences cannot be read.
    void refillOccurrences(int archiveIndex, const QString& groupPath, bool end);
    int indexOf(int archiveIndex, const QString& groupPath) const;
    void setFilter(int row);
    void retranslateUi();

    // Rows: entry i of every list belongs to row i.
    QGridLayout* m_grid = nullptr;
    QList<QPushButton*> m_toggles;
    QList<QLabel*> m_groupLabels;
    QList<int> m_slots;
    QStringList m_groupPaths;
    QList<QComboBox*> m_startEvents;
    QList<QComboBox*> m_startData;
    QList<QComboBox*> m_endEvents;
    QList<QComboBox*> m_endData;
    QList<QPushButton*> m_applyButtons;
    fwkWorkspaceManagerImpl* m_wksRef = nullptr;
};

#endif
