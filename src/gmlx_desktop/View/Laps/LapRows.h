// What the lap list and the time table share: reading slot laps, finding a
// lap's row by the number in column 0 and sending a lap filter.
#ifndef GMLX_LAP_ROWS_H
#define GMLX_LAP_ROWS_H

#include "Model/SessionInfo.h"

#include <QString>
#include <QVector>

class QHeaderView;
class QTableWidget;
class fwkWorkspaceManagerImpl;

namespace LapRows {

// The "LAP_TRIGGER" and "LAP_INVALID" times of an archive slot; false when
// either query fails.
bool readLapEvents(fwkWorkspaceManagerImpl* manager, int slot, QVector<qint64>* triggers,
                   QVector<qint64>* invalidations);

// The lap index (from 0) that column 0 of `row` names, blanks ignored; -1
// when the row names no lap below `lapCount`.
int lapIndexOfRow(const QTableWidget* table, int row, int lapCount);

// The first row whose column 0 names the lap that `filter` selects among
// `laps` (SessionInfo::lapIndexOfFilter); -1 when there is none.
int rowOfFilter(const QTableWidget* table, const QVector<SessionInfo::Lap>& laps,
                const SessionInfo::LapFilter& filter);

// The horizontal header's look: left and vertically centred, `sheet`, a font
// of `pixelSize` pixels not bold, `height` pixels high, sections of at
// least 120 pixels stretched.
void styleHeader(QHeaderView* header, const QString& sheet, int pixelSize, int height);

// Emits a lap filter through an eight-value lapChanged signal of `sender`.
template <class Sender>
void emitLapFilter(const SessionInfo::LapFilter& f, Sender* sender,
                   void (Sender::*signal)(QString, QString, QString, QString, uint32_t, uint32_t, int,
                                          QString))
{
    (sender->*signal)(f.eventNameBegin, f.eventDataBegin, f.eventNameEnd, f.eventDataEnd, f.timeBegin,
                      f.timeEnd, f.archiveIndex, f.groupPath);
}

} // namespace LapRows

#endif
