/*
 * Table rows are matched to laps by the number shown in column 0, not by row position, so lookups
 * do not depend on row order. That number counts from 1 while lap indexes count from 0.
 */
#include "View/Laps/LapRows.h"

#include <QHeaderView>
#include <QTableWidget>

namespace LapRows {

bool readLapEvents(fwkWorkspaceManagerImpl* manager, int slot, QVector<qint64>* triggers,
                   QVector<qint64>* invalidations)
{
    triggers->clear();
    invalidations->clear();
    // If the trigger query fails, && skips the second one and the invalidations stay empty.
    return SessionInfo::readSlotEventTimes(manager, slot, SessionInfo::kLapTrigger, triggers) &&
           SessionInfo::readSlotEventTimes(manager, slot, SessionInfo::kLapInvalid, invalidations);
}

namespace {

// The number column 0 of `row` holds; 0 when none.
int numberOfRow(const QTableWidget* table, int row)
{
    const QTableWidgetItem* cell = table->item(row, 0);
    bool ok = false;
    const int number = cell != nullptr ? cell->text().trimmed().toInt(&ok) : 0;
    return ok ? number : 0;
}

} // namespace

int lapIndexOfRow(const QTableWidget* table, int row, int lapCount)
{
    // Text " 3 " gives index 2; a missing or non-numeric cell reads as 0, becomes -1 and is
    // rejected.
    const int k = numberOfRow(table, row) - 1;
    return k >= 0 && k < lapCount ? k : -1;
}

int rowOfFilter(const QTableWidget* table, const QVector<SessionInfo::Lap>& laps,
                const SessionInfo::LapFilter& filter)
{
    const int k = SessionInfo::lapIndexOfFilter(filter, laps);
    // Without the k >= 0 test, an unmatched filter (-1) would look for number 0 and match the
    // first unnumbered row.
    for (int row = 0; k >= 0 && row < table->rowCount(); ++row) {
        if (numberOfRow(table, row) == k + 1) {
            return row;
        }
    }
    return -1;
}

void styleHeader(QHeaderView* header, const QString& sheet, int pixelSize, int height)
{
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStyleSheet(sheet);
    QFont font = header->font();
    font.setPixelSize(pixelSize);
    font.setBold(false);
    header->setFont(font);
    // Equal minimum and maximum pin the height.
    header->setMinimumHeight(height);
    header->setMaximumHeight(height);
    header->setMinimumSectionSize(120);
    header->setSectionResizeMode(QHeaderView::Stretch);
}

} // namespace LapRows
