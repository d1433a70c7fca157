// The "CSV Export" dialog: which open data archive and which group of the
// workspace's data section go out as CSV, with the output rate, separator,
// heading row, float conversion, interpolation and destination file. It
// proposes the destination from the archive's and the group's names. The
// dialog only collects the choices; its caller drives the exporter.
#ifndef GMLX_EXPORT_WINDOW_H
#define GMLX_EXPORT_WINDOW_H

#include "fwkArchiveImpl.h"

#include <QDialog>
#include <QString>

class QCheckBox;
class QComboBox;
class QLineEdit;
class fwkWorkspaceManagerImpl;

class ExportWindow : public QDialog {
    Q_OBJECT

public:
    // A null manager gives a critical box and a dialog without widgets, whose
    // getters return empty values (false, 0, no interpolation).
    ExportWindow(fwkWorkspaceManagerImpl* manager, QWidget* parent);

    void setExportDir(const QString& dir);
    // The data archive's file name; empty without one.
    QString getArchiveName() const;
    // The group's name (not its path); empty without one.
    QString getGroupName() const;
    // The destination, ending with ".csv".
    QString getDestFileName() const;
    bool getHeading() const;
    // Hz; 0 for the highest rate available.
    double getRate() const;
    QString getSeparator() const;
    bool getCastToFloat() const;
    fwkINTERPOLATION getInterpolation() const;

protected slots:
    void chooseDestinationFile();
    void groupChanged(int index);
    void archiveChanged();

private:
    void setExportFileName();

    QString exportDir;
    QLineEdit* m_destination = nullptr;
    QComboBox* m_archive = nullptr;
    QComboBox* m_group = nullptr;
    QCheckBox* m_heading = nullptr;
    QComboBox* m_rate = nullptr;
    QLineEdit* m_separator = nullptr;
    QCheckBox* m_toFloat = nullptr;
    QComboBox* m_interpolation = nullptr;
    fwkWorkspaceManagerImpl* m_manager;
};

#endif
