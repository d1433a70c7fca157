// "Open Telemetry": the circuit folders of a tracks folder and, for the circuit
// clicked, its archives with the session metadata read from each.
#ifndef OPENARCHIVEDIALOG_H
#define OPENARCHIVEDIALOG_H

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QPixmap>
#include <QString>

class QDialogButtonBox;
class QDirModel;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;
class QTableWidget;
class fwkArchiveImpl;

class OpenArchiveDialog : public QDialog {
    Q_OBJECT

public:
    enum Column { FileName, Weather, Driver, Time, CarModel, Laps, BestLap, ColumnCount };

    explicit OpenArchiveDialog(const QString& tracksFolder, QWidget* parent);

    // Tracks folder, circuit folder and file name of the row last clicked;
    // empty before any click.
    QString getPathFileSelected() const { return m_selectedPath; }
    QString getTrackPathSelected() const;

    // The session attributes of an open archive.
    QString getCarModel(const fwkArchiveImpl* archive) const;
    QString getDriver(const fwkArchiveImpl* archive) const;
    QString getTime(const fwkArchiveImpl* archive) const;
    int getMeteo(const fwkArchiveImpl* archive) const;
    // Appends the time and data of every occurrence of the event in an open
    // archive (as int); true on success.
    bool getEventOccurrences(const fwkArchiveImpl* archive, const QString& eventName, QList<int>* times,
                             QList<int>* data);
    // The texts of columns 1 to 6 for the archive at `path` (the weather as
    // its code); false, outputs untouched, when a slot could not load it;
    // false as well when its lap events cannot be read.
    bool openArcSetVars(const QString& path, int& meteo, QString& driver, QString& time, QString& carModel,
                        QString& laps, QString& bestLap);
    QPixmap toMeteoIcon(int code) const;
    // "dd Month yyyy   hh:mm" of a "time" attribute.
    QString toDataTime(const QString& time) const;
    // "hh:mm:ss.zzz" of a duration.
    QString toTimeStamp(int ms);
    QString toStringMonth(int month) const;

    void retranslateUi();

protected slots:
    void buttonBrowse_clicked();
    void button_ok();
    void button_close();
    void exploreCircuitFolder(QModelIndex index);
    void twArchive_cellDoubleClicked(int row, int column);
    void twArchive_cellClicked(int row, int column);

private:
    void setTracksFolder(const QString& folder);
    void clearTable();
    void fillRow(int row, const QString& fileName);

    QLabel* m_tracksLabel;
    QLineEdit* m_tracksFolder;
    QPushButton* m_browse;
    QListView* m_circuits;
    QTableWidget* m_archives;
    QDialogButtonBox* m_buttons;
    QDirModel* m_folderModel; // the circuit folders, under the tracks folder
    QString m_circuitPath;
    QStringList m_archiveNames;
    QString m_selectedPath;
};

#endif
