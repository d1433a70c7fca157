// The list of a track's sector markers in the track editor: one row "Split
// time n" per sector marker, the start line (and an open track's finish
// line) left out; the current row follows the cursor and sets it.
#ifndef GMLX_MARKER_LIST_WIDGET_H
#define GMLX_MARKER_LIST_WIDGET_H

#include "View/TrackWidget/geographicutils.h"

#include <QList>
#include <QListWidget>

class MarkerListWidget : public QListWidget {
    Q_OBJECT

public:
    explicit MarkerListWidget(QWidget* parent);

    void setMarkers(QList<GeoCoordinateOnTrack> markers, bool closed);
    // The distance of a row's marker; 0 outside the rows.
    double getDistanceAtRow(int row);

signals:
    void selectionChanged(double distance);

public slots:
    // Makes the row of the marker at exactly that distance current, or none.
    void setSelection(double distance);

private slots:
    void updatePosition(int row);

private:
    QList<GeoCoordinateOnTrack> m_markers;
};

#endif
