/*
 * Paints point markers and track stretches over a drawing whose transforms arrive with each call,
 * so neither type keeps any screen state. A marker's type chooses its image and hotspot, the image
 * pixel that lies on the marked point; painting and hit testing share the same mapping from track
 * to screen. A sector filters its own copy of the track by distance whenever it is painted or
 * measured.
 */
#include "View/TrackWidget/TrackMarker.h"

#include <QDebug>
#include <QFont>
#include <QPaintDevice>
#include <QPainter>

namespace {

// Family of the monospaced font the application registers at start-up.
const char* const kNumberFontFamily = "DejaVu Sans Mono";

} // namespace

TrackMarker::TrackMarker(MarkerType markerType, int markerNumber) : type(markerType), number(markerNumber)
{
    switch (markerType) {
    case StartMarker:
        // No image is loaded here, which makes paint() fall back to a filled dot and isClicked()
        // answer false.
        color = QColor(QStringLiteral("#18abff"));
        break;
    case SectorMarker:
        image = QPixmap(QStringLiteral(":/images/trackwidget/sector_marker.png"));
        hotspot = QPointF(12, 24);
        break;
    case FinishMarker:
        image = QPixmap(QStringLiteral(":/images/flag_rot.png"));
        hotspot = QPointF(32, 30);
        break;
    case MapMarker:
        image = QPixmap(QStringLiteral(":/images/map_widget_marker.png"));
        hotspot = QPointF(13, 11);
        break;
    case PositionMarker:
        image = QPixmap(QStringLiteral(":/images/marker_yellow.png"));
        hotspot = image.rect().center();
        break;
    case ArrowMarker:
        image = QPixmap(QStringLiteral(":/images/right_arrow.png"));
        hotspot = QPointF(0, image.height() / 2);
        break;
    default:
        qDebug() << "Wrong marker type";
        break;
    }
}

TrackMarker::TrackMarker(QColor markerColor, MarkerType markerType) : color(markerColor), type(markerType)
{
}

TrackMarker::TrackMarker(QPixmap pixmap, MarkerType markerType) : image(pixmap), type(markerType)
{
}

QPointF TrackMarker::screenPosition(const QTransform& view, const QTransform& perspective) const
{
    return perspective.map(view.map(position));
}

void TrackMarker::paint(QPainter* painter, QTransform view, QTransform perspective)
{
    const QPointF s = screenPosition(view, perspective);
    const QPaintDevice* device = painter->device();
    const double w = device->width();
    const double h = device->height();
    // On a device 400 wide, x from -400 to 800 is still painted, which leaves room for images that
    // reach in from outside.
    if (s.x() < -w || s.x() > 2 * w || s.y() < -h || s.y() > 2 * h)
        return;

    if (image.isNull()) {
        painter->setPen(Qt::NoPen);
        painter->setBrush(QBrush(color, Qt::SolidPattern));
        painter->drawEllipse(s, 6.0, 6.0);
        return;
    }
    if (type == FinishMarker) {
        QTransform rotation;
        rotation.rotate(angle);
        const QPixmap turned = image.transformed(rotation, Qt::SmoothTransformation);
        // Turning an image enlarges its pixmap to the rotated bounding box, so the hotspot moves
        // within it. trueMatrix() includes that shift; with the plain rotation the flag would come
        // off its point.
        const QPointF anchor = QPixmap::trueMatrix(rotation, image.width(), image.height()).map(hotspot);
        painter->drawPixmap(s - anchor, turned);
        return;
    }
    const QPointF topLeft = s - hotspot;
    painter->drawPixmap(topLeft, image);
    if (type != SectorMarker)
        return;
    painter->setRenderHint(QPainter::TextAntialiasing, true);
    painter->setPen(QPen(QColor(QStringLiteral("#ffffff")), 1));
    QFont font = painter->font();
    font.setFamily(QLatin1String(kNumberFontFamily));
    font.setPixelSize(7);
    painter->setFont(font);
    const QRect box(QRectF(topLeft + QPointF(6, 3), QSizeF(11, 12)).toRect());
    painter->drawText(box, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("%1").arg(number));
}

bool TrackMarker::isClicked(const QPointF& point, QTransform view, QTransform perspective)
{
    if (image.isNull() || type == ArrowMarker)
        return false;
    const QPointF s = screenPosition(view, perspective);
    return QRectF(s - hotspot, QSizeF(image.size())).contains(point);
}

TrackSector::TrackSector(QPainterPath track, QList<double> distances) : m_track(track), m_distances(distances)
{
}

QPainterPath TrackSector::getTrack() const
{
    QPainterPath path;
    const int count = m_track.elementCount();
    int last = -1;
    for (int i = 0; i < count && i < m_distances.size(); ++i) {
        const double d = m_distances.at(i);
        // With distances 0, 10, 20, 30 and a range of 5 to 20, elements 1 and 2 are taken here and
        // element 3 is joined below, so no gap opens before the next sector.
        if (d < begin || d > end)
            continue;
        const QPointF p = m_track.elementAt(i);
        if (last < 0)
            path.moveTo(p);
        else
            path.lineTo(p);
        last = i;
    }
    if (last + 1 < count)
        path.lineTo(m_track.elementAt(last + 1));
    return path;
}

void TrackSector::paint(QPainter* painter, QTransform view, QTransform perspective, QColor paintColor)
{
    const QPainterPath flat = view.map(getTrack());
    // The perspective goes on the painter instead of into the path, so the pen's width is tilted
    // too. It stays set afterwards; the caller must restore the painter.
    painter->setTransform(perspective);
    QPen pen;
    pen.setColor(paintColor.isValid() ? paintColor : color);
    pen.setWidth(2);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPath(flat);
}

QRectF TrackSector::bounds() const
{
    // Measured in the track's own coordinates, before any view transform.
    return getTrack().boundingRect();
}
