// The "Lap Data" and "Reference Lap Data" panels: driver, date, file and lap
// of the archive in slot 0 (the session) or slot 1 (the reference).
#ifndef METADATAVIEWER_H
#define METADATAVIEWER_H

#include "AppConstants.h"

#include <QDateTime>
#include <QPixmap>
#include <QVector>
#include <QWidget>

#include <functional>

class QLabel;
class WorkspaceDataModel;
class fwkWorkspaceManagerImpl;

class MetadataViewer : public QWidget {
    Q_OBJECT

public:
    MetadataViewer(WorkspaceDataModel* model, bool reference, QWidget* parent);

    // The lap number that the session panel shows when it is filled (the
    // playback controls' lap selector); without one it waits for a lap
    // selection it cannot take.
    void setLapNumberSource(std::function<int()> source) { m_lapNumberSource = std::move(source); }

    // Shown at the next refill of the reference panel.
    void SetRefLapNumber(int lapNumber, int lapTimeMs, int lapStartMs);
    int refLapNumber() const { return m_refLapNumber; }
    int refLapTimeMs() const { return m_refLapTime; }
    int refLapStartMs() const { return m_refLapStart; }

    QString toStringMonth(int month) const;
    QPixmap weatherPixmap(int meteo) const;
    void retranslateUi();

public slots:
    void resetReport();
    void updateReport(bool isOpen, int index);
    void highlight(DataSetType_t selectedDataSet);
    void setCurrLap(QString eventNameBegin, QString eventDataBegin, QString eventNameEnd,
                    QString eventDataEnd, uint32_t timeBegin, uint32_t timeEnd, int archiveIndex,
                    QString groupPath);

protected:
    void changeEvent(QEvent* event) override;

private:
    int slot() const { return m_isReference ? 1 : 0; }
    QString dateText(const QDateTime& moment) const;
    QString lapText(int number, qint64 durationMs) const;

    WorkspaceDataModel* m_model;
    bool m_isReference;
    int m_refLapNumber = 1;
    int m_refLapTime = 0;
    int m_refLapStart = 0;
    fwkWorkspaceManagerImpl* m_wksRef;
    QVector<qint64> m_lapTimes;
    QDateTime m_sessionStart;
    QString m_currLapText;
    bool m_archiveOpen[2] = {false, false};
    std::function<int()> m_lapNumberSource;
    QLabel* p_lbl_Driver;
    QLabel* p_lbl_Time;
    QLabel* p_lbl_FileName;
    QLabel* p_lbl_LapNum;
    QLabel* p_lbl_CarModel;
};

#endif
