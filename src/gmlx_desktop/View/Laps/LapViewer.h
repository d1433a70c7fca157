// The dock panel "Lap Viewer": one row per lap of the session in archive
// slot 0 with its number and time, coloured by validity. A double click
// selects the lap for the whole application; a lap selected elsewhere is
// highlighted.
#ifndef GMLX_LAP_VIEWER_H
#define GMLX_LAP_VIEWER_H

#include "Model/SessionInfo.h"

#include <QString>
#include <QTableWidget>
#include <QVector>

class WorkspaceDataModel;
class fwkWorkspaceManagerImpl;

class LapViewer : public QTableWidget {
    Q_OBJECT

public:
    LapViewer(WorkspaceDataModel* model, QWidget* parent);

    // The laps shown, in row order.
    const QVector<SessionInfo::Lap>& laps() const { return m_laps; }
    int selectedRow() const { return m_selectedRow; }

public slots:
    void updateTable(bool isOpen, int index = 0);
    void cellDoubleClicked_slot(int row, int column);
    void lapChangedSlot(QString eventNameBegin, QString eventDataBegin, QString eventNameEnd,
                        QString eventDataEnd, uint32_t timeBegin, uint32_t timeEnd, int archiveIndex,
                        QString group);

signals:
    void lapChanged(QString eventNameBegin, QString eventDataBegin, QString eventNameEnd,
                    QString eventDataEnd, uint32_t timeBegin, uint32_t timeEnd, int archiveIndex,
                    QString group);

protected:
    void changeEvent(QEvent* event) override;

private:
    void addRow(qint64 lapTimeMs, bool invalid);
    void clearTable();
    void setSelIcon(int row);
    void retranslateUi();

    fwkWorkspaceManagerImpl* m_manager;
    int m_selectedRow = -1;
    QVector<SessionInfo::Lap> m_laps;
};

#endif
