/*
 * Builds a dialog that gathers source files, an archive name and a workspace name, and hands them
 * out through getters. Choosing the sources drives the rest: chooseSourceFiles stores the list,
 * remembers its folder and writes fresh proposals into both destination fields, which can then be
 * edited or replaced by browsing. Three exclusive check boxes select the workspace mode, and two
 * slots enable or disable the workspace widgets as the choices change. Extensions are completed
 * only when the names are read, so the fields may hold names without them.
 */
#include "View/ImportExport/ImportWindow.h"

#include "Model/AppSettings.h"
#include "View/Dialogs/DialogSeam.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// Only joins the names for display; the text is not split again, so a file name may itself contain
// this separator.
const QString kSourceSeparator = QStringLiteral("; ");

// `path` itself when no file of that name exists, else the first of path with
// "_1", "_2", ... in front of its final `extension` that is free.
QString freeName(const QString& path, const QString& extension)
{
    if (!QFileInfo::exists(path)) {
        return path;
    }
    // Cuts by length without comparing, so `path` has to end with `extension`. If "/d/run.hdf5"
    // exists, the stem is "/d/run" and the candidates are "/d/run_1.hdf5", "/d/run_2.hdf5" and so
    // on.
    const QString stem = path.left(path.size() - extension.size());
    for (int i = 1;; ++i) {
        const QString candidate = stem + QLatin1Char('_') + QString::number(i) + extension;
        if (!QFileInfo::exists(candidate)) {
            return candidate;
        }
    }
}

// The fixed size policy keeps the button small, so the line edit beside it takes the width.
// `parent` owns the button.
QPushButton* browseButton(QWidget* parent)
{
    auto* button = new QPushButton(parent);
    button->setIcon(QIcon(QStringLiteral(":open")));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    return button;
}

// The stored data and workspace folders for the proposed names; a folder
// never stored is the application's default one, so no name is proposed in
// the root folder.
AppSettings::Folders proposalFolders()
{
    AppSettings::Folders folders = AppSettings().folders();
    if (folders.dataDir.isEmpty()) {
        folders.dataDir = AppConstants::DATA_DIR_DEFAULT();
    }
    if (folders.wksDir.isEmpty()) {
        folders.wksDir = AppConstants::WORKSPACE_DIR_DEFAULT();
    }
    return folders;
}

QString withExtension(const QString& text, const QString& extension)
{
    // The comparison is case-sensitive, and an empty text gives the bare extension. A caller of
    // getArchiveFileName or getWorkspaceFileName therefore can't detect an empty field by testing
    // for an empty result.
    return text.endsWith(extension) ? text : text + extension;
}

} // namespace

ImportWindow::ImportWindow(bool allowCurrentWorkspace, QWidget* parent)
    : QDialog(parent), allowCurrentWorkspace(allowCurrentWorkspace)
{
    setWindowTitle(tr("Import files"));
    setWindowIcon(QIcon(QStringLiteral(":images/empty.png")));

    m_sourceEdit = new QLineEdit(this);
    m_sourceEdit->setReadOnly(true);
    m_sourceEdit->setMinimumWidth(500);
    QPushButton* sourceBrowse = browseButton(this);
    m_archiveEdit = new QLineEdit(this);
    QPushButton* archiveBrowse = browseButton(this);
    m_openArchive = new QCheckBox(tr("Open imported archive"), this);
    m_openArchive->setChecked(true);
    m_newWorkspace = new QCheckBox(tr("Create new workspace"), this);
    m_currentWorkspace = new QCheckBox(tr("Current workspace"), this);
    m_existingWorkspace = new QCheckBox(tr("Open existing workspace"), this);
    auto* choice = new QButtonGroup(this);
    choice->addButton(m_newWorkspace);
    choice->addButton(m_currentWorkspace);
    choice->addButton(m_existingWorkspace);
    // Exclusive check boxes act like radio buttons: checking one clears the others, and a click
    // can't clear the checked one. With the new workspace preset below, exactly one mode is set,
    // so neither useNewWorkspace nor useCurrentWorkspace being true means an existing workspace.
    choice->setExclusive(true);
    m_newWorkspace->setChecked(true);
    m_currentWorkspace->setEnabled(allowCurrentWorkspace);
    m_workspaceEdit = new QLineEdit(this);
    m_workspaceBrowse = browseButton(this);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Source file:"), this), 0, 0);
    grid->addWidget(m_sourceEdit, 1, 0);
    grid->addWidget(sourceBrowse, 1, 1);
    grid->addWidget(new QLabel(tr("Archive destination file:"), this), 2, 0);
    grid->addWidget(m_archiveEdit, 3, 0);
    grid->addWidget(archiveBrowse, 3, 1);
    grid->addWidget(m_openArchive, 4, 0);
    auto* modes = new QHBoxLayout;
    modes->addWidget(m_newWorkspace);
    modes->addWidget(m_currentWorkspace);
    modes->addWidget(m_existingWorkspace);
    grid->addLayout(modes, 5, 0);
    grid->addWidget(new QLabel(tr("Workspace destination file:"), this), 6, 0);
    grid->addWidget(m_workspaceEdit, 7, 0);
    grid->addWidget(m_workspaceBrowse, 7, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Vertical, this);
    auto* layout = new QHBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // clicked and buttonClicked report user actions, not setChecked calls, so the presets above
    // run no slot and the initial enabled states are set directly.
    connect(m_openArchive, SIGNAL(clicked(bool)), this, SLOT(openArchiveChecked(bool)));
    connect(choice, SIGNAL(buttonClicked(QAbstractButton*)), this,
            SLOT(wksButtonModeChecked(QAbstractButton*)));
    connect(sourceBrowse, SIGNAL(clicked()), this, SLOT(chooseSourceFiles()));
    connect(archiveBrowse, SIGNAL(clicked()), this, SLOT(chooseArchiveFile()));
    connect(m_workspaceBrowse, SIGNAL(clicked()), this, SLOT(chooseWorkspaceFile()));
    connect(buttons, SIGNAL(accepted()), this, SLOT(accept()));
    connect(buttons, SIGNAL(rejected()), this, SLOT(reject()));
}

void ImportWindow::setImportDir(const QString& dir)
{
    importDir = dir;
}

void ImportWindow::setSourceFilter(const QString& filter, const QString& selected)
{
    // Both are only stored here; they take effect at the next chooseSourceFiles, which may also
    // change the selected filter.
    sourceFilter = filter;
    selectedFilter = selected;
}

QString ImportWindow::getSelectedFilter() const
{
    return selectedFilter;
}

QList<QFileInfo> ImportWindow::getSourceFilesName() const
{
    QList<QFileInfo> files;
    for (const QString& path : m_sourceFiles) {
        files.append(QFileInfo(path));
    }
    return files;
}

QString ImportWindow::getArchiveFileName() const
{
    return withExtension(m_archiveEdit->text(), QStringLiteral(".hdf5"));
}

QString ImportWindow::getWorkspaceFileName() const
{
    return withExtension(m_workspaceEdit->text(), QStringLiteral(".wks"));
}

bool ImportWindow::useNewWorkspace() const
{
    return m_newWorkspace->isChecked();
}

bool ImportWindow::useCurrentWorkspace() const
{
    return m_currentWorkspace->isChecked();
}

bool ImportWindow::openArchive() const
{
    return m_openArchive->isChecked();
}

// Changes only which widgets are enabled. The checked mode and the texts stay as they are, so the
// getters still report them while the widgets are disabled.
void ImportWindow::openArchiveChecked(bool isChecked)
{
    m_newWorkspace->setEnabled(isChecked);
    m_existingWorkspace->setEnabled(isChecked);
    m_workspaceEdit->setEnabled(isChecked);
    m_workspaceBrowse->setEnabled(isChecked);
    m_currentWorkspace->setEnabled(allowCurrentWorkspace);
}

void ImportWindow::wksButtonModeChecked(QAbstractButton* button)
{
    // The current workspace needs no file name, so its mode disables the name field and its browse
    // button; the other two modes enable them.
    const bool own = button != m_currentWorkspace;
    m_workspaceEdit->setEnabled(own);
    m_workspaceBrowse->setEnabled(own);
}

void ImportWindow::chooseSourceFiles()
{
    // selectedFilter goes in by address, so that the filter picked in the file dialog can come
    // back and be read through getSelectedFilter.
    const QStringList files = DialogSeam::current()->getOpenFileNames(
        this, tr("Choose File to Import"), importDir, sourceFilter, &selectedFilter);
    // A cancelled dialog keeps the earlier sources, folder and proposed names.
    if (files.isEmpty()) {
        return;
    }
    m_sourceFiles = files;
    m_sourceEdit->setText(files.join(kSourceSeparator));
    const AppSettings::Folders folders = proposalFolders();
    const QFileInfo first(files.first());
    importDir = first.absolutePath();
    // One file gives its name up to the last dot: "run.1.csv" gives "run.1". Several files are
    // named after the folder of the first one: files from "/data/trip" give "import_trip".
    const QString name = files.size() == 1 ? first.completeBaseName()
                                           : QStringLiteral("import_") + first.absoluteDir().dirName();
    const QString wks = QStringLiteral(".wks");
    const QString hdf5 = QStringLiteral(".hdf5");
    // For "run.1" the proposals are "Workspace_run.1.wks" and "run.1.hdf5". Each is numbered on
    // its own, so one may get "_1" while the other does not. Both replace any text typed before.
    m_workspaceEdit->setText(freeName(folders.wksDir + QStringLiteral("/Workspace_") + name + wks, wks));
    m_archiveEdit->setText(freeName(folders.dataDir + QLatin1Char('/') + name + hdf5, hdf5));
}

void ImportWindow::chooseArchiveFile()
{
    const QString file = DialogSeam::current()->getSaveFileName(
        this, tr("Choose archive name"), AppSettings().folders(false).dataDir, tr("hdf5 archive (*.hdf5)"));
    if (!file.isEmpty()) {
        m_archiveEdit->setText(file);
    }
}

void ImportWindow::chooseWorkspaceFile()
{
    // Tested here as well because openArchiveChecked can enable the browse button whatever mode is
    // checked.
    if (m_currentWorkspace->isChecked()) {
        return;
    }
    const QString dir = AppSettings().folders(false).wksDir;
    const QString caption = tr("Choose workspace name");
    const QString filter = tr("qZD Workspace (*.wks)");
    DialogSeam* seam = DialogSeam::current();
    // An existing workspace is picked with an open dialog, a new one is named with a save dialog;
    // both results land in the same field.
    const QString file = m_existingWorkspace->isChecked() ? seam->getOpenFileName(this, caption, dir, filter)
                                                          : seam->getSaveFileName(this, caption, dir, filter);
    if (!file.isEmpty()) {
        m_workspaceEdit->setText(file);
    }
}
