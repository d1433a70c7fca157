/*
 * Draws an angle as a tilted car picture, an arc and a number, once for pitch and once for roll.
 * AttitudeGadget holds the logic; its two subclasses supply a Setup, a Geometry, two pictures and
 * the texts of the channel error. takeSamples() stores the raw value and a limited copy;
 * paintEvent() prints the first and derives tilt and arc from the second. The drawing is composed
 * at the background's own size and scaled to the widget last.
 */
#include "View/Widget/Widget_pitchOrvane.h"

#include <QPainter>

#include <cmath>

namespace {

DashboardGadget::Setup attitudeSetup(const char* channel, QSize minimum, QSize maximum, double factor,
                                     QSize start)
{
    DashboardGadget::Setup setup;
    setup.defaultChannels = QStringList{Instruments::channelPath(5, channel)};
    setup.minimum = minimum;
    setup.maximum = maximum;
    // The factor has to agree with both sizes: for pitch 379 x 0.53562 is 203 and 1516 x 0.53562
    // is 812.
    setup.heightFactor = factor;
    setup.answersHeightForWidth = true;
    setup.start = start;
    setup.immediateRepaint = false;
    return setup;
}

// At the limit the tilt is 1.1 / 2.2 x 13 = 6.5, so the car turns 3.25 degrees and the arc spans
// 32.5.
const AttitudeGadget::Geometry kPitch = {1.1, 13.0, 2.2, QPoint(0, 80), QRect(0, 95, 790, 306), 790,
                                         20,  110,  12};
// At the limit the tilt is 8.5: the car turns 4.25 degrees and the arc spans 42.5.
const AttitudeGadget::Geometry kRoll = {1.5, 17.0, 3.0, QPoint(0, 0), QRect(0, 80, 410, 77), 410, 22, 90, 14};

} // namespace

AttitudeGadget::AttitudeGadget(const QString& name, QWidget* parent, const Setup& setup,
                               const Geometry& geometry, const char* background, const char* car)
    : DashboardGadget(name, parent, setup), m_geometry(geometry), m_background(QLatin1String(background)),
      m_car(QLatin1String(car))
{
    setStyleSheet(QStringLiteral("Gadget{background-color:black;}"));
    createContextMenu();
}

void AttitudeGadget::takeSamples(const QVector<double>& samples)
{
    // The raw value is kept for the printed number: a pitch of 2.0 reads 2.0 but is drawn as 1.1.
    m_value = samples.at(0);
    m_shown = m_value;
    if (m_shown > m_geometry.limit)
        m_shown = m_geometry.limit;
    else if (m_shown < -m_geometry.limit)
        m_shown = -m_geometry.limit;
}

void AttitudeGadget::unloadVisualizedData()
{
    m_value = 0.0;
    m_shown = 0.0;
    update();
}

double AttitudeGadget::tilt() const
{
    return m_shown / m_geometry.tiltDivisor * m_geometry.tiltScale;
}

int AttitudeGadget::arcSpan() const
{
    // Qt counts arc spans in sixteenths of a degree, clockwise when negative: a tilt of 6.5 gives
    // -520.
    return Instruments::toInt(-(tilt() * 5.0) * 16.0);
}

void AttitudeGadget::paintEvent(QPaintEvent*)
{
    const int w = m_background.width();
    const int h = m_background.height();
    // A NaN passes the limits; it is drawn level.
    const double a = std::isnan(tilt()) ? 0.0 : tilt();
    // Painting on this copy detaches it, so m_background stays unchanged for the next paint.
    QPixmap canvas = m_background;
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(0, 0, m_background);
        QFont font = Instruments::displayFont(m_geometry.textPixels);
        painter.setFont(font);
        painter.setPen(Qt::white);

        painter.save();
        // The turn is undone by restore() below, so that the arc and the texts stay upright.
        Instruments::rotateAbout(&painter, QPointF((w - m_car.width()) / 2, (h - m_car.height()) / 2),
                                 QPointF(m_car.width() / 2, m_car.height() / 2), a / 2.0);
        painter.drawPixmap(m_geometry.carAt, m_car);
        painter.restore();

        // The arc moves toward the side it grows to: left for a negative tilt, right otherwise.
        const QRect arcRect = m_geometry.arcRect.translated(a < 0 ? -10 : 10, 0);
        painter.setPen(Instruments::arcPen(m_geometry.gradientEnd, QColor(QStringLiteral("#c1a614"))));
        // 1440 sixteenths is 90 degrees, the top of the ellipse. The formula is that of arcSpan(),
        // applied to the tilt after its NaN check, so both have to change together.
        painter.drawArc(arcRect, 1440, Instruments::toInt(-(a * 5.0) * 16.0));

        painter.setPen(Qt::white);
        painter.drawText(QRect(w / 2 - 100, m_geometry.textY, 200, 30), Qt::AlignCenter,
                         QString::number(m_value, 'f', 1));
        font.setPixelSize(m_geometry.degreePixels);
        painter.setFont(font);
        painter.drawText(QRect(w / 2, m_geometry.textY, 57, 25), Qt::AlignCenter, QStringLiteral("\u00b0"));
    }
    // A black margin of at least 10 pixels round the scaled drawing.
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), drawingSize()), Qt::black);
    painter.translate(10, 10);
    Instruments::drawScaled(&painter, canvas, drawingSize() - QSize(20, 20));
}

Widget_pitchOrvane::Widget_pitchOrvane(const QString& name, QWidget* parent)
    : AttitudeGadget(name, parent,
                     attitudeSetup("aPitch", QSize(379, 203), QSize(1516, 812), 0.53562003, QSize(379, 203)),
                     kPitch, ":images/pitch/Pitch.png", ":/images/pitch/CarPitch.png")
{
}

QString Widget_pitchOrvane::channelCountTitle() const
{
    return tr("Pitch Widget Error");
}

QString Widget_pitchOrvane::channelCountText() const
{
    return tr("Wrong channel number: %1 channels must be added to Pitch widget");
}

Widget_rollOrvane::Widget_rollOrvane(const QString& name, QWidget* parent)
    : AttitudeGadget(name, parent,
                     attitudeSetup("aRoll", QSize(243, 243), QSize(970, 970), 1.0, QSize(485, 485)), kRoll,
                     ":images/roll/Roll.png", ":/images/roll/CarRoll.png")
{
}

QString Widget_rollOrvane::channelCountTitle() const
{
    return tr("Roll Widget Error");
}

QString Widget_rollOrvane::channelCountText() const
{
    return tr("Wrong channel number: %1 channels must be added to Roll widget");
}
