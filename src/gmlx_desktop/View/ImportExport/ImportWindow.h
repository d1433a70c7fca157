// The "Import files" dialog: the source files of an import, the archive file
// to create, the workspace the archive goes to and whether it is opened
// afterwards. Choosing sources proposes destination names in the data and
// workspace folders, numbered so that no existing file is proposed. The
// dialog only collects the choices; its caller validates and imports.
#ifndef GMLX_IMPORT_WINDOW_H
#define GMLX_IMPORT_WINDOW_H

#include <QDialog>
#include <QFileInfo>
#include <QList>
#include <QString>
#include <QStringList>

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;

class ImportWindow : public QDialog {
    Q_OBJECT

public:
    ImportWindow(bool allowCurrentWorkspace, QWidget* parent);

    void setImportDir(const QString& dir);
    void setSourceFilter(const QString& filter, const QString& selected);
    QString getSelectedFilter() const;
    // The chosen source files, in the order the file dialog gave them.
    QList<QFileInfo> getSourceFilesName() const;
    // The archive name, ending with ".hdf5".
    QString getArchiveFileName() const;
    // The workspace name, ending with ".wks".
    QString getWorkspaceFileName() const;
    bool useNewWorkspace() const;
    bool useCurrentWorkspace() const;
    bool openArchive() const;

protected slots:
    void openArchiveChecked(bool isChecked);
    void wksButtonModeChecked(QAbstractButton* button);
    void chooseSourceFiles();
    void chooseArchiveFile();
    void chooseWorkspaceFile();

private:
    QString importDir;
    bool allowCurrentWorkspace;
    QString sourceFilter;
    QString selectedFilter;
    // The files last chosen: the line edit only shows them.
    QStringList m_sourceFiles;
    QLineEdit* m_sourceEdit;
    QLineEdit* m_archiveEdit;
    QLineEdit* m_workspaceEdit;
    QCheckBox* m_openArchive;
    QCheckBox* m_newWorkspace;
    QCheckBox* m_currentWorkspace;
    QCheckBox* m_existingWorkspace;
    QPushButton* m_workspaceBrowse;
};

#endif
