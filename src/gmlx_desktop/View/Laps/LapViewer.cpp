/*
 * Fills a two-column table with the laps that SessionInfo derives from the trigger and
 * invalidation events of one archive, and rebuilds it when the model reports a status change.
 * m_laps and the rows are filled in the same order in one pass, so LapRows can map a row to its
 * lap and a lap filter back to its row. A double click emits lapChanged and moves the highlight,
 * while lapChangedSlot only moves the highlight, so a selection coming from outside is not sent
 * out again.
 */
#include "View/Laps/LapViewer.h"

#include "Model/WorkspaceDataModel.h"
#include "View/Laps/LapRows.h"

#include <QEvent>
#include <QHeaderView>

namespace {

const QColor kValidColour(213, 255, 201);
const QColor kInvalidColour(255, 215, 211);

} // namespace

LapViewer::LapViewer(WorkspaceDataModel* model, QWidget* parent)
    : QTableWidget(parent), m_manager(model->getWksRef())
{
    setMinimumWidth(250);
    setStyleSheet(QStringLiteral(
        "QTableWidget{background-color: #242a2e;font-size:13px;margin:0px;padding:0px;border:0px;}"
        "QTableWidget::item{background-color: #242a2e;}"
        "QTableWidget::item:selected{background-color:#f07720;color:#ffffff;}"
        "QHeaderView::section {background-color: #000000;padding-left: 4px;color:#555555;height:43px;}"));
    setObjectName(tr("Lap Viewer"));
    setColumnCount(2);
    setRowCount(0);
    verticalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setShowGrid(false);
    setSortingEnabled(false);
    // This keeps the mouse and keyboard from selecting cells. The highlight is set through the
    // items in setSelIcon, which the mode does not block.
    setSelectionMode(QAbstractItemView::NoSelection);

    connect(model, &WorkspaceDataModel::archiveStatusChange, this, &LapViewer::updateTable);
    connect(this, &QTableWidget::cellDoubleClicked, this, &LapViewer::cellDoubleClicked_slot);
    retranslateUi();
}

void LapViewer::updateTable(bool isOpen, int index)
{
    // Status changes of other slots, such as a reference being opened, must leave the session's
    // laps in place.
    if (index != 0) {
        return;
    }
    // Rows and laps are emptied before the open check and the event read, so a closed session or a
    // failed read leaves an empty table and no stale laps.
    clearTable();
    m_laps.clear();
    if (!isOpen) {
        return;
    }
    QVector<qint64> triggers;
    QVector<qint64> invalidations;
    if (!LapRows::readLapEvents(m_manager, 0, &triggers, &invalidations)) {
        return;
    }
    m_laps =
        SessionInfo::summariseLaps(triggers, invalidations, SessionInfo::InvalidRule::StrictlyInside).laps;
    for (const SessionInfo::Lap& lap : qAsConst(m_laps)) {
        addRow(lap.duration(), lap.invalid);
    }
    if (!triggers.isEmpty()) {
        setSelIcon(0);
    }
}

void LapViewer::addRow(qint64 lapTimeMs, bool invalid)
{
    const int row = rowCount();
    setRowCount(row + 1);
    const QColor colour = invalid ? kInvalidColour : kValidColour;
    // Rows count from 0 and laps from 1, so the first row asks for the text of lap 1.
    const QString texts[] = {SessionInfo::lapNumberText(row + 1), SessionInfo::durationText(lapTimeMs)};
    for (int column = 0; column < 2; ++column) {
        auto* item = new QTableWidgetItem(texts[column]);
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        item->setForeground(colour);
        setItem(row, column, item);
    }
    retranslateUi();
}

void LapViewer::clearTable()
{
    while (rowCount() > 0) {
        removeRow(0);
    }
}

void LapViewer::setSelIcon(int row)
{
    m_selectedRow = row;
    for (int i = 0; i < rowCount(); ++i) {
        for (int column = 0; column < columnCount(); ++column) {
            if (QTableWidgetItem* cell = item(i, column)) {
                // Cells of every other row are deselected in the same pass, so at most one row is
                // highlighted.
                cell->setSelected(i == row);
            }
        }
    }
}

void LapViewer::cellDoubleClicked_slot(int row, int)
{
    const int k = LapRows::lapIndexOfRow(this, row, m_laps.size());
    // A negative index means that the row stands for no lap; nothing is emitted and the highlight
    // stays.
    if (k < 0) {
        return;
    }
    LapRows::emitLapFilter(SessionInfo::lapFilter(m_laps, k, 0), this, &LapViewer::lapChanged);
    setSelIcon(row);
}

void LapViewer::lapChangedSlot(QString eventNameBegin, QString eventDataBegin, QString eventNameEnd,
                               QString eventDataEnd, uint32_t timeBegin, uint32_t timeEnd, int archiveIndex,
                               QString group)
{
    const int row = LapRows::rowOfFilter(this, m_laps,
                                         {eventNameBegin, eventDataBegin, eventNameEnd, eventDataEnd,
                                          timeBegin, timeEnd, archiveIndex, group});
    if (row >= 0) {
        setSelIcon(row);
    }
}

void LapViewer::retranslateUi()
{
    setObjectName(tr("Lap Viewer"));
    setHorizontalHeaderLabels({tr("Lap"), tr("Time")});
    LapRows::styleHeader(horizontalHeader(),
                         QStringLiteral("QHeaderView::section{border:0px;background:#242a2e;}"), 14, 34);
}

void LapViewer::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange) {
        retranslateUi();
    }
    QTableWidget::changeEvent(event);
}
