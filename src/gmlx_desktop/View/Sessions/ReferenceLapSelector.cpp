/*
 * Lets the user choose a reference lap from the archives that lie in the same folder as the
 * session file. The constructor fills a tree with one top-level row per .hdf5 file and one child
 * row per lap, opening each archive in turn. Ok and a double click both go through
 * treeItemDoubleClicked, which takes archive and lap number from the row's texts, and
 * loadAttributes, which reads the archive again and stores the lap's begin and end. The dialog is
 * accepted only when that succeeds, so the results are meaningful only after acceptance.
 */
#include "View/Sessions/ReferenceLapSelector.h"

#include "Model/SessionInfo.h"
#include "View/Dialogs/DialogSeam.h"
#include "View/Sessions/SessionStyle.h"
#include "fwkArchiveImpl.h"

#include <QBrush>
#include <QDebug>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

// m_folder is built from m_sessionFile, so the class has to declare m_sessionFile first: members
// are initialised in order of declaration, not in the order of this list.
ReferenceLapSelector::ReferenceLapSelector(const QString& archiveName, const QString&, QWidget* parent)
    : QDialog(parent), m_sessionFile(archiveName), m_folder(m_sessionFile.absolutePath()),
      m_tree(new QTreeWidget(this)), m_folderPath(new QLabel(this)), m_folderTitle(new QLabel(this)),
      m_buttons(new QDialogButtonBox(this))
{
    // populateTreeWidget lists the folder without naming a pattern and relies on this filter, so
    // it must be set before that call.
    m_folder.setNameFilters({QStringLiteral("*.hdf5")});

    setWindowIcon(QIcon(QStringLiteral(":images/empty.png")));
    setStyleSheet(QStringLiteral("QDialog{background-color:#24292d;}"));
    setWindowTitle(tr("Reference Lap"));
    resize(900, 350);

    m_folderPath->setTextFormat(Qt::PlainText);
    m_folderPath->setText(m_folder.absolutePath());
    m_folderPath->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    // Taken from the width that resize has just set: 900 gives a minimum of 810 and a maximum of
    // 900. Both are fixed here and do not follow later resizing.
    m_folderPath->setMinimumWidth(static_cast<int>(width() * 0.9));
    m_folderPath->setMaximumWidth(width());

    m_tree->setColumnCount(ColumnCount);
    m_tree->resize(size());
    m_tree->setSortingEnabled(true);
    m_tree->setAlternatingRowColors(false);
    // The best lap's row carries its own colours.
    m_tree->setStyleSheet(
        SessionStyle::archiveViewStyle("QTreeWidget", SessionStyle::RowBackground::FromItems));
    connect(m_tree, &QTreeWidget::itemDoubleClicked, this, &ReferenceLapSelector::treeItemDoubleClicked);

    auto* folderRow = new QHBoxLayout;
    folderRow->addWidget(m_folderTitle, 1, Qt::AlignLeft);
    folderRow->addWidget(m_folderPath, 10, Qt::AlignLeft);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    buttonRow->addWidget(m_buttons);
    auto* rows = new QVBoxLayout(this);
    rows->addLayout(folderRow);
    rows->addWidget(m_tree);
    rows->addLayout(buttonRow);

    connect(m_buttons, &QDialogButtonBox::accepted, this, &ReferenceLapSelector::acceptSelected);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    SessionStyle::styleButtons(m_buttons, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);

    // Also sets m_errorTitle and m_errorText, which loadAttributes shows when it refuses a lap.
    retranslateUi();
    populateTreeWidget();
}

void ReferenceLapSelector::retranslateUi()
{
    // One label per column, in the order of the column constants used to fill the rows.
    m_tree->setHeaderLabels({tr(" File name "), tr(" Total lap "), tr(" Best lap "), tr(" Timestamp "),
                             tr(" Driver "), tr(" Weather "), tr(" Time "), tr(" Car Model ")});
    m_tree->header()->setDefaultAlignment(Qt::AlignLeft);
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    m_folderTitle->setText(tr("Folder"));
    m_errorTitle = tr("Error");
    m_errorText = tr("Invalid lap. Please select a valid lap and retry");
}

QString ReferenceLapSelector::getCarModel(const fwkArchiveImpl* archive) const
{
    return SessionInfo::metadataText(*archive, "carModel");
}

QString ReferenceLapSelector::getDriver(const fwkArchiveImpl* archive) const
{
    return SessionInfo::metadataText(*archive, "driver");
}

QString ReferenceLapSelector::getTime(const fwkArchiveImpl* archive) const
{
    return SessionInfo::metadataText(*archive, "time");
}

int ReferenceLapSelector::getMeteo(const fwkArchiveImpl* archive) const
{
    return SessionInfo::metadataWeather(*archive, "weather");
}

bool ReferenceLapSelector::getEventOccurrences(const fwkArchiveImpl* archive, const QString& eventName,
                                               QList<int>* times, QList<int>* data) const
{
    return SessionInfo::readEventOccurrences(*archive, eventName, times, data);
}

QString ReferenceLapSelector::toStringMonth(int month) const
{
    return SessionInfo::toStringMonth(month, staticMetaObject.className());
}

QPixmap ReferenceLapSelector::toMeteoIcon(int code) const
{
    const QString path = SessionInfo::weatherIconPath(code, SessionInfo::WeatherIcons::Selector);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

QString ReferenceLapSelector::toDataTime(const QString& time) const
{
    return SessionInfo::selectorTimeText(SessionInfo::parseSessionTime(time), staticMetaObject.className());
}

void ReferenceLapSelector::populateTreeWidget()
{
    const QFileInfoList entries = m_folder.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& entry : entries) {
        // The row is filled while still outside the tree. Sorting is already enabled there, and
        // treeAddArchiveLaps finds the best lap's row by its position, which sorting could change.
        auto* row = new QTreeWidgetItem;
        row->setText(FileName, entry.fileName());
        fwkArchiveImpl archive;
        // An archive that cannot be opened still gets a row, with its file name alone and no laps
        // below it.
        if (SessionInfo::openAsSlot(archive, entry.absoluteFilePath())) {
            row->setIcon(Weather, QIcon(toMeteoIcon(getMeteo(&archive))));
            row->setText(Driver, getDriver(&archive));
            row->setText(Time, toDataTime(getTime(&archive)));
            row->setText(CarModel, SessionInfo::carModelDisplayName(getCarModel(&archive)));
            // Counts on Weather and Time lying between Driver and CarModel, as they do in the
            // header labels.
            for (int column = Driver; column <= CarModel; ++column) {
                row->setTextAlignment(column, Qt::AlignLeft);
            }
            treeAddArchiveLaps(row, &archive);
            archive.close();
        }
        // From here on the tree owns the row and its children.
        m_tree->addTopLevelItem(row);
    }
    m_tree->sortByColumn(FileName, Qt::DescendingOrder);
    for (int column = 0; column < ColumnCount; ++column) {
        m_tree->resizeColumnToContents(column);
    }
}

bool ReferenceLapSelector::treeAddArchiveLaps(QTreeWidgetItem* archiveRow, const fwkArchiveImpl* archive)
{
    QVector<qint64> triggers;
    QVector<qint64> invalidations;
    // Leaves before any lap text is set, so the archive's lap columns stay blank.
    if (!SessionInfo::readLapEvents(*archive, &triggers, &invalidations)) {
        return false;
    }
    const SessionInfo::LapSummary summary =
        SessionInfo::summariseLaps(triggers, invalidations, SessionInfo::InvalidRule::FromFirstTrigger);
    for (const SessionInfo::Lap& lap : summary.laps) {
        // A lap row holds its own number in the BestLap column and its duration in the Timestamp
        // column. The archive row has its best lap's values in the same two columns, which lets
        // treeItemDoubleClicked read either kind of row alike.
        auto* lapRow = new QTreeWidgetItem({QString(), QString(), QString::number(lap.number),
                                            SessionInfo::durationText(lap.duration()), QString(), QString(),
                                            QString(), QString()});
        lapRow->setTextAlignment(BestLap, Qt::AlignLeft);
        lapRow->setTextAlignment(Timestamp, Qt::AlignLeft);
        if (lap.invalid) {
            // The icon is only a mark on the row; whether the lap can be chosen is decided by
            // loadAttributes.
            lapRow->setIcon(Timestamp, QIcon(QStringLiteral(":/remove2")));
        }
        archiveRow->addChild(lapRow);
    }
    archiveRow->setText(TotalLaps, QString::number(summary.laps.size()));
    if (const SessionInfo::Lap* best = summary.best()) {
        // Lap numbers start at 1 and match the order in which the children were added, so lap 3 is
        // child 2. loadAttributes indexes the laps by the same rule.
        QTreeWidgetItem* bestRow = archiveRow->child(best->number - 1);
        for (int column = 0; column < ColumnCount; ++column) {
            bestRow->setBackground(column, QBrush(QColor(QStringLiteral("#707070"))));
            bestRow->setForeground(column, QBrush(QColor(QStringLiteral("#ffffff"))));
        }
        archiveRow->setText(BestLap, QString::number(best->number));
        archiveRow->setText(Timestamp, SessionInfo::durationText(best->duration()));
    }
    archiveRow->setTextAlignment(TotalLaps, Qt::AlignHCenter | Qt::AlignVCenter);
    archiveRow->setTextAlignment(BestLap, Qt::AlignHCenter | Qt::AlignVCenter);
    archiveRow->setTextAlignment(Timestamp, Qt::AlignLeft);
    return true;
}

void ReferenceLapSelector::acceptSelected()
{
    // With no current row, Ok acts like Cancel. Otherwise it takes the same path as a double
    // click, whose column argument is ignored.
    QTreeWidgetItem* current = m_tree->currentItem();
    if (current == nullptr) {
        reject();
        return;
    }
    treeItemDoubleClicked(current, 0);
}

void ReferenceLapSelector::reportCellDoubleClicked(int, int)
{
}

void ReferenceLapSelector::treeItemDoubleClicked(QTreeWidgetItem* item, int)
{
    if (item == nullptr) {
        return;
    }
    // A lap row has the archive row as its parent; a top-level row has none and is the archive row
    // itself.
    const QTreeWidgetItem* archiveRow = item->parent() != nullptr ? item->parent() : item;
    m_selectedArchive = m_folder.absolutePath() + QLatin1Char('/') + archiveRow->text(FileName);
    // On an archive row this picks the best lap. An empty text converts to 0, which loadAttributes
    // refuses. Both members are set before that check, so they also change when the choice fails.
    m_selectedLap = item->text(BestLap).toInt();
    if (loadAttributes(m_selectedArchive, m_selectedLap)) {
        accept();
    }
}

bool ReferenceLapSelector::loadAttributes(const QString& path, int lap)
{
    fwkArchiveImpl archive;
    // A failure to open or read only leaves a debug message and keeps the dialog open; the error
    // box is for a lap that cannot be used.
    if (!SessionInfo::openAsSlot(archive, path)) {
        qDebug() << "Open file Failed";
        return false;
    }
    QVector<qint64> triggers;
    QVector<qint64> invalidations;
    const bool read = SessionInfo::readLapEvents(archive, &triggers, &invalidations);
    // Closed as soon as the events are in memory, ahead of every later return and of the error
    // box, which waits for the user.
    archive.close();
    if (!read) {
        qDebug() << "Query of getEventOccurences(...) Failed";
        return false;
    }
    // Summarised with the same rule as in treeAddArchiveLaps, so the number read from the row
    // means the same lap here.
    const SessionInfo::LapSummary summary =
        SessionInfo::summariseLaps(triggers, invalidations, SessionInfo::InvalidRule::FromFirstTrigger);
    // A row without a lap of its archive (no best lap, or none at all) is no
    // choice either, nor a lap that ends before it begins.
    if (lap < 1 || lap > summary.laps.size() || !summary.laps.at(lap - 1).counts()) {
        DialogSeam::current()->critical(this, m_errorTitle, m_errorText);
        return false;
    }
    // The bounds check above makes this index valid: with 5 laps, numbers 1 to 5 map to indexes 0
    // to 4. The members are written only here, so a refused choice leaves the previous begin and
    // end in place.
    const SessionInfo::Lap& chosen = summary.laps.at(lap - 1);
    // An unsigned 32-bit value holds up to 4294967295 ms, about 49.7 days of session time.
    m_lapBegin = static_cast<uint32_t>(chosen.begin);
    m_lapEnd = static_cast<uint32_t>(chosen.end);
    return true;
}
