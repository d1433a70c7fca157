/*
 * Builds a dialog of export choices and hands them out through getters that read the widgets
 * directly, so there is no second copy of the choices to keep in step. The constructor fills the
 * archive and group lists from the workspace manager, then groupChanged fills the rates for the
 * selected group. Each change of archive, group or folder ends in setExportFileName, which writes
 * a new proposal into the destination field. The combo boxes carry in their item data what the
 * getters or the group lookup need: file name, group path, rate or interpolation value.
 */
#include "View/ImportExport/ExportWindow.h"

#include "View/Dialogs/DialogSeam.h"
#include "fwkPath.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDebug>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

ExportWindow::ExportWindow(fwkWorkspaceManagerImpl* manager, QWidget* parent)
    : QDialog(parent), m_manager(manager)
{
    setWindowTitle(tr("CSV Export"));
    setWindowIcon(QIcon(QStringLiteral(":images/empty.png")));
    // Returning here leaves the widget pointers at their nullptr initialisers; the getters,
    // groupChanged and setExportFileName test for that.
    if (manager == nullptr) {
        DialogSeam::current()->critical(this, tr("CSV Export"), tr("Workspace is not defined (NULL)"));
        return;
    }

    m_destination = new QLineEdit(this);
    m_destination->setMinimumWidth(500);
    auto* browse = new QPushButton(this);
    browse->setIcon(QIcon(QStringLiteral(":open")));
    browse->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    connect(browse, SIGNAL(clicked()), this, SLOT(chooseDestinationFile()));

    m_archive = new QComboBox(this);
    for (int slot = 0; slot < 2; ++slot) {
        // A slot without an open archive adds no item, so the combo index is not the slot number.
        // getArchiveName reads the item data, setExportFileName the text.
        if (manager->isArchiveOpen(slot)) {
            const QString name = QString::fromLocal8Bit(manager->getDataArchiveFileName(slot));
            m_archive->addItem(name, name);
        }
    }

    m_group = new QComboBox(this);
    fwkArchiveGroupImpl* root = manager->getRootItem(DATA_ARCHIVE);
    if (root == nullptr) {
        qDebug() << "ExportWindow::ExportWindow - Unable to get data archive root item";
    } else {
        fwkPath path("", "::");
        fwkList<fwkArchiveGroupImpl*> groups;
        if (manager->getGroups(root->getPath(&path), &groups, 1, 2) == nullptr) {
            qDebug() << "ExportWindow::ExportWindow - Unable to get groups";
        } else {
            // The text is the group's name, which getGroupName returns; the data is its path, by
            // which groupChanged finds the group again.
            for (int i = 0; i < groups.count(); ++i) {
                const QString name = QString::fromLatin1(groups.at(i)->getName());
                m_group->addItem(name, QString::fromLatin1(groups.at(i)->getPath(&path)));
            }
        }
    }

    m_heading = new QCheckBox(this);
    m_heading->setChecked(true);
    m_rate = new QComboBox(this);
    // Needs m_group filled and m_rate created, and it also writes the first destination name.
    // Without any group the index is -1, the path is empty and only the "Maximum available rate"
    // entry appears.
    groupChanged(m_group->currentIndex());

    m_separator = new QLineEdit(tr(";"), this);
    m_toFloat = new QCheckBox(this);
    m_toFloat->setChecked(true);
    m_interpolation = new QComboBox(this);
    // The enum value travels as an int in the item data, and getInterpolation casts it back, so
    // the order of the entries is free.
    m_interpolation->addItem(tr("Linear interpolation"), static_cast<int>(INTERPOLATION_LINEAR));
    m_interpolation->addItem(tr("Zero order holder"), static_cast<int>(INTERPOLATION_ZERO_ORDER_HOLD));

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    connect(buttons, SIGNAL(accepted()), this, SLOT(accept()));
    connect(buttons, SIGNAL(rejected()), this, SLOT(reject()));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(tr("Export file"), this), 0, 0);
    grid->addWidget(m_destination, 0, 1);
    grid->addWidget(browse, 0, 2);
    grid->addWidget(new QLabel(tr("Archive"), this), 1, 0);
    grid->addWidget(m_archive, 1, 1);
    grid->addWidget(new QLabel(tr("Group"), this), 2, 0);
    grid->addWidget(m_group, 2, 1);
    grid->addWidget(new QLabel(tr("Insert heading"), this), 3, 0);
    grid->addWidget(m_heading, 3, 1);
    grid->addWidget(new QLabel(tr("Output sample rate"), this), 4, 0);
    grid->addWidget(m_rate, 4, 1);
    grid->addWidget(new QLabel(tr("Separator"), this), 5, 0);
    grid->addWidget(m_separator, 5, 1);
    grid->addWidget(new QLabel(tr("Convert sample to float"), this), 6, 0);
    grid->addWidget(m_toFloat, 6, 1);
    grid->addWidget(new QLabel(tr("Interpolation mode"), this), 7, 0);
    grid->addWidget(m_interpolation, 7, 1);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(grid);
    layout->addWidget(buttons);

    // activated() is emitted for a choice by the user only, not while the constructor fills the
    // lists; that is why groupChanged is called by hand above.
    connect(m_group, SIGNAL(activated(int)), this, SLOT(groupChanged(int)));
    connect(m_archive, SIGNAL(activated(int)), this, SLOT(archiveChanged()));
}

void ExportWindow::setExportDir(const QString& dir)
{
    exportDir = dir;
    // Builds the name again with the new folder, replacing whatever the destination field held.
    setExportFileName();
}

QString ExportWindow::getArchiveName() const
{
    return m_archive != nullptr ? m_archive->currentData().toString() : QString();
}

QString ExportWindow::getGroupName() const
{
    return m_group != nullptr ? m_group->currentText() : QString();
}

QString ExportWindow::getDestFileName() const
{
    if (m_destination == nullptr) {
        return QString();
    }
    const QString text = m_destination->text();
    // The test is case-sensitive: "run" becomes "run.csv" and "run.csv" stays. An empty field
    // gives ".csv", so the result is empty only for a dialog without widgets.
    return text.endsWith(QStringLiteral(".csv")) ? text : text + QStringLiteral(".csv");
}

bool ExportWindow::getHeading() const
{
    return m_heading != nullptr && m_heading->isChecked();
}

double ExportWindow::getRate() const
{
    return m_rate != nullptr ? m_rate->currentData().toDouble() : 0.0;
}

QString ExportWindow::getSeparator() const
{
    return m_separator != nullptr ? m_separator->text() : QString();
}

bool ExportWindow::getCastToFloat() const
{
    return m_toFloat != nullptr && m_toFloat->isChecked();
}

fwkINTERPOLATION ExportWindow::getInterpolation() const
{
    return m_interpolation != nullptr ? static_cast<fwkINTERPOLATION>(m_interpolation->currentData().toInt())
                                      : INTERPOLATION_NONE;
}

void ExportWindow::groupChanged(int index)
{
    if (m_rate == nullptr) {
        return;
    }
    // Drops the rates of the previous group. The entry added next becomes the current one, so a
    // change of group resets the choice to the value 0.
    m_rate->clear();
    m_rate->addItem(tr("Maximum available rate"), 0.0);
    const QByteArray path = m_group->itemData(index).toString().toLatin1();
    // An empty path would find the workspace root: no item, no group.
    fwkArchiveGroupImpl* group = path.isEmpty() ? nullptr : m_manager->getGroup(path.constData(), 1, 2);
    fwkList<fwkArchiveTimeDimImpl*> dims;
    if (group == nullptr) {
        qDebug() << "ExportWindow::groupChanged - group is NULL";
    } else if (group->getTimeDims(&dims) == nullptr) {
        qDebug() << "ExportWindow::groupChanged - Unable to get dimension list";
    } else {
        for (int i = 0; i < dims.count(); ++i) {
            // Structural dimensions are left out of the rates on offer.
            if (!dims.at(i)->isStructural()) {
                m_rate->addItem(QString::fromLatin1(dims.at(i)->getName()), dims.at(i)->getRate());
            }
        }
    }
    // Reached also when no group or no dimensions were found, so the proposal follows the combo
    // boxes in those cases too.
    setExportFileName();
}

void ExportWindow::archiveChanged()
{
    setExportFileName();
}

void ExportWindow::setExportFileName()
{
    if (m_destination == nullptr) {
        return;
    }
    // Keeps the file name up to its first dot: archive "/data/run.1.hdf5", group "G1" and folder
    // "/out" give "/out/run_G1.csv". Without an archive the base is empty, which gives
    // "/out/_G1.csv".
    const QString base = QFileInfo(m_archive->currentText()).fileName().section(QLatin1Char('.'), 0, 0);
    m_destination->setText(exportDir + QLatin1Char('/') + base + QLatin1Char('_') + m_group->currentText() +
                           QStringLiteral(".csv"));
}

void ExportWindow::chooseDestinationFile()
{
    const QString file = DialogSeam::current()->getSaveFileName(this, tr("Choose export filename"), exportDir,
                                                                tr("CSV Comma Separated Values (*.csv)"));
    if (!file.isEmpty()) {
        // The folder is remembered for later proposals and for the next file dialog. The chosen
        // name goes straight into the field, since setExportFileName would replace it; a later
        // change of archive or group still does.
        exportDir = QFileInfo(file).absolutePath();
        m_destination->setText(file);
    }
}
