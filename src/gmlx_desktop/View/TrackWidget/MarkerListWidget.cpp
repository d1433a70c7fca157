/*
 * Fills one row per sector marker and translates both ways between rows and marker distances: a
 * row change emits selectionChanged(), while setSelection() looks a distance up.
 */
#include "View/TrackWidget/MarkerListWidget.h"

MarkerListWidget::MarkerListWidget(QWidget* parent) : QListWidget(parent)
{
    connect(this, &QListWidget::currentRowChanged, this, &MarkerListWidget::updatePosition);
}

void MarkerListWidget::setMarkers(QList<GeoCoordinateOnTrack> markers, bool closed)
{
    // Emptied before the rows go, so a row change signalled during the rebuild finds no marker and
    // emits nothing.
    m_markers.clear();
    clear();
    // Four markers give a closed track three rows and an open one two.
    const int rows = (closed ? markers.size() : markers.size() - 1) - 1;
    for (int k = 1; k <= rows; ++k) {
        auto* item = new QListWidgetItem(tr("Split time %1").arg(k), this);
        item->setData(Qt::UserRole, markers.at(k).distance());
    }
    if (!markers.isEmpty())
        m_markers = markers.mid(1);
}

double MarkerListWidget::getDistanceAtRow(int row)
{
    return row >= 0 && row < m_markers.size() ? m_markers.at(row).distance() : 0.0;
}

void MarkerListWidget::setSelection(double distance)
{
    for (int row = 0; row < m_markers.size(); ++row) {
        if (m_markers.at(row).distance() == distance) {
            setCurrentRow(row);
            return;
        }
    }
    clearSelection();
    clearFocus();
}

void MarkerListWidget::updatePosition(int row)
{
    if (row >= 0 && row < m_markers.size())
        emit selectionChanged(m_markers.at(row).distance());
}
