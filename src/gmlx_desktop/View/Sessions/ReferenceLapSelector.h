// "Reference Lap": the archives of the session's folder with their laps; a
// valid lap chosen here becomes the lap the session is compared with.
#ifndef REFERENCELAPSELECTOR_H
#define REFERENCELAPSELECTOR_H

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QList>
#include <QPixmap>
#include <QString>

class QDialogButtonBox;
class QLabel;
class QTreeWidget;
class QTreeWidgetItem;
class fwkArchiveImpl;

class ReferenceLapSelector : public QDialog {
    Q_OBJECT

public:
    enum Column { FileName, TotalLaps, BestLap, Timestamp, Driver, Weather, Time, CarModel, ColumnCount };

    ReferenceLapSelector(const QString& archiveName, const QString& driver, QWidget* parent);

    // Lap k runs from "LAP_TRIGGER" occurrence k - 1 to occurrence k; -1
    // before any attempt.
    int getSelectedLap() const { return m_selectedLap; }
    QString getSelectedArchive() const { return m_selectedArchive; }
    // Occurrence times k - 1 and k of the accepted lap; 0 until one is accepted.
    uint32_t getTimeBegin() const { return m_lapBegin; }
    uint32_t getTimeEnd() const { return m_lapEnd; }

    // The session attributes of an open archive.
    QString getCarModel(const fwkArchiveImpl* archive) const;
    QString getDriver(const fwkArchiveImpl* archive) const;
    QString getTime(const fwkArchiveImpl* archive) const;
    int getMeteo(const fwkArchiveImpl* archive) const;
    // Appends the time and data of every occurrence of the event in an open
    // archive (as int); true on success.
    bool getEventOccurrences(const fwkArchiveImpl* archive, const QString& eventName, QList<int>* times,
                             QList<int>* data) const;
    QString toStringMonth(int month) const;
    QPixmap toMeteoIcon(int code) const;
    // "dd Month yyyy\thh.mm" of a "time" attribute.
    QString toDataTime(const QString& time) const;

    void retranslateUi();

protected slots:
    void acceptSelected();
    void reportCellDoubleClicked(int row, int column);
    void treeItemDoubleClicked(QTreeWidgetItem* item, int column);

private:
    void populateTreeWidget();
    // Adds the lap rows of an open archive under its row; false when its lap
    // events could not be read.
    bool treeAddArchiveLaps(QTreeWidgetItem* archiveRow, const fwkArchiveImpl* archive);
    // Checks lap k of the archive at `path` and keeps its times when valid.
    bool loadAttributes(const QString& path, int lap);

    QFileInfo m_sessionFile;
    QDir m_folder;
    QTreeWidget* m_tree;
    QLabel* m_folderPath;
    QLabel* m_folderTitle;
    QDialogButtonBox* m_buttons;
    int m_selectedLap = -1;
    QString m_selectedArchive;
    uint32_t m_lapBegin = 0;
    uint32_t m_lapEnd = 0;
    QString m_errorTitle;
    QString m_errorText;
};

#endif
