/*
 * Lets the user pick one archive by going from a tracks folder to a circuit folder to a row of a
 * table. A click on a circuit makes exploreCircuitFolder list its .hdf5 files and open each in
 * turn to fill the row, so the work grows with the number of files. A click on a row stores the
 * full path in m_selectedPath and enables Ok; browsing or choosing another circuit disables Ok
 * again. Both Ok and a double click end in button_ok, which accepts the dialog only if the file
 * passes SessionInfo::isOpenable.
 */
#include "View/Sessions/OpenArchiveDialog.h"

#include "Model/SessionInfo.h"
#include "View/Dialogs/DialogSeam.h"
#include "View/Sessions/SessionStyle.h"
#include "fwkArchiveImpl.h"

#include <QApplication>
#include <QDebug>
#include <QDialogButtonBox>
#include <QDir>
#include <QDirModel>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// The wait cursor for the length of a scope.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so each set needs exactly one restore. Tying the pair
    // to a scope covers every way out of it.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    // A copy would restore a second time and take a cursor off the stack that other code had set.
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

QTableWidgetItem* centredItem(const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignHCenter | Qt::AlignVCenter);
    return item;
}

} // namespace

OpenArchiveDialog::OpenArchiveDialog(const QString& tracksFolder, QWidget* parent)
    : QDialog(parent), m_tracksLabel(new QLabel(this)), m_tracksFolder(new QLineEdit(this)),
      m_browse(new QPushButton(this)), m_circuits(new QListView(this)), m_archives(new QTableWidget(this)),
      m_buttons(new QDialogButtonBox(this))
{
    // The folder model of the widgets module: its order (by name, case
    // sensitive) and its folder icons are the ones the list shows.
    QT_WARNING_PUSH
    QT_WARNING_DISABLE_DEPRECATED
    m_folderModel = new QDirModel(this);
    QT_WARNING_POP
    setStyleSheet(QStringLiteral("QDialog{background-color:#24292d;}"));

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    m_tracksFolder->setFixedHeight(30);
    m_tracksFolder->setStyleSheet(
        QStringLiteral("QLineEdit{background:#34383c;border:0px;font-size:14px;margin:0px;padding:0px;}"));
    m_browse->setFixedSize(95, 30);
    m_browse->setStyleSheet(SessionStyle::buttonStyle());
    top->addWidget(m_tracksLabel);
    top->addWidget(m_tracksFolder);
    top->addWidget(m_browse);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setStyleSheet(QStringLiteral("QSplitter::Handle {background:#24292d}"));
    m_circuits->setStyleSheet(QStringLiteral("QListView{background:#373e44;border:0px;font-size:14px;}"));
    splitter->addWidget(m_circuits);
    splitter->addWidget(m_archives);
    splitter->setStretchFactor(0, 1);
    splitter->setStretchFactor(1, 5);

    auto* bottom = new QHBoxLayout;
    bottom->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    bottom->addWidget(m_buttons);

    auto* rows = new QVBoxLayout(this);
    rows->addLayout(top);
    rows->addWidget(splitter);
    rows->addLayout(bottom);

    m_archives->setStyleSheet(SessionStyle::archiveViewStyle("QTableWidget"));
    m_archives->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft);
    m_archives->setGridStyle(Qt::DotLine);
    m_archives->setColumnCount(ColumnCount);
    // The indicator is set first because enabling sorting sorts at once by whatever the indicator
    // shows.
    m_archives->horizontalHeader()->setSortIndicator(FileName, Qt::DescendingOrder);
    m_archives->setSortingEnabled(true);
    m_archives->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_archives->setSelectionMode(QAbstractItemView::SingleSelection);
    m_archives->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_archives->verticalHeader()->hide();

    resize(900, 500);

    // The button box is created empty, and button() returns null for a button it lacks. The next
    // line and retranslateUi dereference its result, so the buttons have to exist by then.
    SessionStyle::styleButtons(m_buttons, QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);

    connect(m_browse, &QPushButton::clicked, this, &OpenArchiveDialog::buttonBrowse_clicked);
    connect(m_circuits, &QListView::clicked, this, &OpenArchiveDialog::exploreCircuitFolder);
    connect(m_archives, &QTableWidget::cellClicked, this, &OpenArchiveDialog::twArchive_cellClicked);
    connect(m_archives, &QTableWidget::cellDoubleClicked, this,
            &OpenArchiveDialog::twArchive_cellDoubleClicked);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &OpenArchiveDialog::button_ok);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &OpenArchiveDialog::button_close);
    // Needs the column count set above: header labels are applied only to columns that exist.
    retranslateUi();

    m_folderModel->setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
    // Setting a model resets the view's root index, so setTracksFolder, which sets the root, has
    // to come after this.
    m_circuits->setModel(m_folderModel);
    m_circuits->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tracksFolder->setReadOnly(true);
    setTracksFolder(tracksFolder);
}

QString OpenArchiveDialog::getTrackPathSelected() const
{
    // The line edit itself stores the tracks folder. It is read-only to the user, so its text
    // changes only through setTracksFolder.
    return m_tracksFolder->text();
}

void OpenArchiveDialog::retranslateUi()
{
    setWindowTitle(tr("Open Telemetry"));
    m_tracksLabel->setText(tr("Tracks Folder:"));
    m_browse->setText(tr("Browse"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("Ok"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    // The labels follow the order of the Column enum, and a new column needs an entry in both.
    m_archives->setHorizontalHeaderLabels({tr("File name"), tr("Weather"), tr("Driver"), tr("Time"),
                                           tr("Car Model"), tr("Laps/Invalid"), tr("Best Lap #")});
}

void OpenArchiveDialog::setTracksFolder(const QString& folder)
{
    m_tracksFolder->setText(folder);
    m_circuits->setRootIndex(m_folderModel->index(folder));
}

void OpenArchiveDialog::clearTable()
{
    // clearContents keeps the header labels, unlike the clear() in exploreCircuitFolder, so no
    // relabelling is needed here.
    m_archives->clearContents();
    m_archives->setRowCount(0);
}

void OpenArchiveDialog::buttonBrowse_clicked()
{
    const QString folder = DialogSeam::current()->getExistingDirectory(this, tr("Select the tracks folder"),
                                                                       m_tracksFolder->text());
    // Ok goes off and the table is emptied whatever the dialog returned; a null folder only leaves
    // the tracks folder as it was.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    clearTable();
    if (!folder.isNull()) {
        setTracksFolder(folder);
    }
}

void OpenArchiveDialog::button_close()
{
    reject();
}

void OpenArchiveDialog::exploreCircuitFolder(QModelIndex index)
{
    // Done before the index check, so Ok is off until a row of the new table is clicked.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(false);
    if (!index.isValid()) {
        return;
    }
    WaitCursor wait;
    // Joined from the folder text and the name shown in the list; fillRow and
    // twArchive_cellClicked both build file paths on it.
    m_circuitPath = m_tracksFolder->text() + QLatin1Char('/') + index.data(Qt::DisplayRole).toString();
    QDir folder(m_circuitPath);
    m_archiveNames = folder.entryList({QStringLiteral("*.hdf5")}, QDir::Files, QDir::Name | QDir::IgnoreCase);

    // Rows are filled unsorted, each row at its own index, then sorted whole.
    m_archives->setSortingEnabled(false);
    // This also removes the header items, which is why retranslateUi runs again once the columns
    // are set.
    m_archives->clear();
    m_archives->setRowCount(m_archiveNames.size());
    m_archives->setColumnCount(ColumnCount);
    // Names go in first: fillRow puts its failure icon on the name item, which must exist by then.
    // Were sorting on, setting an item in the sorted column could move its row, and the next
    // setItem for that index would hit another archive.
    for (int row = 0; row < m_archiveNames.size(); ++row) {
        m_archives->setItem(row, FileName, new QTableWidgetItem(m_archiveNames.at(row)));
    }
    retranslateUi();
    if (!m_archiveNames.isEmpty()) {
        m_archives->horizontalHeader()->setStretchLastSection(true);
        for (int row = 0; row < m_archiveNames.size(); ++row) {
            fillRow(row, m_archiveNames.at(row));
        }
        // Sized only now, as the widths depend on the texts and icons that fillRow has set.
        m_archives->resizeColumnsToContents();
        m_archives->resizeRowsToContents();
    }
    // Sorted again by the header's indicator: the user's last choice.
    m_archives->setSortingEnabled(true);
}

void OpenArchiveDialog::fillRow(int row, const QString& fileName)
{
    int meteo = -1;
    QString driver;
    QString time;
    QString carModel;
    QString laps;
    QString bestLap;
    // A failure leaves just the file name with an icon, and the other cells stay without items.
    // That includes an archive that opened but whose lap events could not be read: the texts
    // already fetched for it are dropped.
    if (!openArcSetVars(m_circuitPath + QLatin1Char('/') + fileName, meteo, driver, time, carModel, laps,
                        bestLap)) {
        m_archives->item(row, FileName)->setIcon(QIcon(QStringLiteral(":/remove2")));
        return;
    }
    auto* weather = new QTableWidgetItem(QString());
    // An unknown weather code gives a null pixmap and so an empty icon; the cell stays blank.
    weather->setIcon(QIcon(toMeteoIcon(meteo)));
    m_archives->setItem(row, Weather, weather);
    m_archives->setItem(row, Driver, centredItem(driver));
    m_archives->setItem(row, Time, centredItem(time));
    m_archives->setItem(row, CarModel, centredItem(carModel));
    m_archives->setItem(row, Laps, centredItem(laps));
    m_archives->setItem(row, BestLap, centredItem(bestLap));
}

QString OpenArchiveDialog::getCarModel(const fwkArchiveImpl* archive) const
{
    return SessionInfo::metadataText(*archive, "carModel");
}

QString OpenArchiveDialog::getDriver(const fwkArchiveImpl* archive) const
{
    return SessionInfo::metadataText(*archive, "driver");
}

QString OpenArchiveDialog::getTime(const fwkArchiveImpl* archive) const
{
    return SessionInfo::metadataText(*archive, "time");
}

int OpenArchiveDialog::getMeteo(const fwkArchiveImpl* archive) const
{
    return SessionInfo::metadataWeather(*archive, "meteo");
}

bool OpenArchiveDialog::getEventOccurrences(const fwkArchiveImpl* archive, const QString& eventName,
                                            QList<int>* times, QList<int>* data)
{
    return SessionInfo::readEventOccurrences(*archive, eventName, times, data);
}

bool OpenArchiveDialog::openArcSetVars(const QString& path, int& meteo, QString& driver, QString& time,
                                       QString& carModel, QString& laps, QString& bestLap)
{
    // The archive is local to the call, so the dialog holds no file open between rows, and
    // m_selectedPath is just a path for the caller to open.
    fwkArchiveImpl archive;
    if (!SessionInfo::openAsSlot(archive, path)) {
        qDebug() << "Error open archive";
        return false;
    }
    meteo = getMeteo(&archive);
    driver = getDriver(&archive);
    time = toDataTime(getTime(&archive));
    carModel = SessionInfo::carModelDisplayName(getCarModel(&archive));
    // The lap times as 64-bit values: from 2^31 ms on an int turns negative.
    QVector<qint64> triggers;
    QVector<qint64> invalidations;
    // The result is kept until the end instead of returned here, so the summary texts are still
    // built and the archive is still closed when the read fails.
    const bool lapsRead = SessionInfo::readLapEvents(archive, &triggers, &invalidations);
    const SessionInfo::LapSummary summary =
        SessionInfo::summariseLaps(triggers, invalidations, SessionInfo::InvalidRule::FromFirstTrigger);
    // Twelve laps with three invalid ones read "12 / 3". The best lap reads as "#4:  " and its
    // duration, or stays empty when summary.best() finds none.
    laps = QStringLiteral("%1 / %2").arg(summary.laps.size()).arg(summary.invalidCount);
    const SessionInfo::Lap* best = summary.best();
    bestLap = best != nullptr
                  ? QStringLiteral("#%1:  ").arg(best->number) + SessionInfo::durationText(best->duration())
                  : QString();
    archive.close();
    return lapsRead;
}

QPixmap OpenArchiveDialog::toMeteoIcon(int code) const
{
    // An empty path means there is no icon for the code, and the null pixmap is returned without
    // trying to load a file.
    const QString path = SessionInfo::weatherIconPath(code, SessionInfo::WeatherIcons::Picker);
    return path.isEmpty() ? QPixmap() : QPixmap(path);
}

QString OpenArchiveDialog::toDataTime(const QString& time) const
{
    return SessionInfo::pickerTimeText(SessionInfo::parseSessionTime(time), staticMetaObject.className());
}

QString OpenArchiveDialog::toTimeStamp(int ms)
{
    return SessionInfo::durationText(ms);
}

QString OpenArchiveDialog::toStringMonth(int month) const
{
    return SessionInfo::toStringMonth(month, staticMetaObject.className());
}

void OpenArchiveDialog::twArchive_cellClicked(int row, int)
{
    // The name comes from the table and not from m_archiveNames, because sorting moves the rows:
    // after a descending sort of a, b, c, row 0 holds c while m_archiveNames.at(0) is still a.
    const QTableWidgetItem* name = m_archives->item(row, FileName);
    if (name == nullptr) {
        return;
    }
    m_selectedPath = m_circuitPath + QLatin1Char('/') + name->text();
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(true);
}

void OpenArchiveDialog::twArchive_cellDoubleClicked(int row, int column)
{
    // The click handler runs first so that m_selectedPath names this row when button_ok checks it.
    twArchive_cellClicked(row, column);
    button_ok();
}

void OpenArchiveDialog::button_ok()
{
    // Checked at the moment of choice, as the file may have changed since the table was filled. On
    // failure the dialog stays open with the selection kept, so another row can be picked.
    if (!SessionInfo::isOpenable(m_selectedPath)) {
        DialogSeam::current()->warning(this, tr("File Error"), tr("This file is not openable"));
        return;
    }
    accept();
}
