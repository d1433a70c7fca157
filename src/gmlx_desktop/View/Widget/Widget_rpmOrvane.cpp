/*
 * Draws the engine speed by uncovering a coloured scale from the left and placing a needle at its
 * end. The speed arrives through takeSamples(), setRawRpm() or testWidget(), all of which write
 * m_rpm; paintEvent() converts it with barEnd() and scales the finished canvas to the widget.
 */
#include "View/Widget/Widget_rpmOrvane.h"

#include <QPainter>

namespace {

DashboardGadget::Setup rpmSetup()
{
    DashboardGadget::Setup setup;
    setup.defaultChannels = QStringList{Instruments::channelPath(5, "nEngine")};
    setup.minimum = QSize(220, 50);
    setup.maximum = QSize(440, 100);
    setup.heightFactor = 0.22727273;
    setup.answersHeightForWidth = true;
    setup.start = QSize(220, 50);
    return setup;
}

} // namespace

Widget_rpmOrvane::Widget_rpmOrvane(const QString& name, QWidget* parent)
    : DashboardGadget(name, parent, rpmSetup()),
      m_background(QStringLiteral(":/images/StandardRpmBlack.png")),
      m_colourScale(QStringLiteral(":/images/StandardRpmBlack_COL.png")),
      m_needle(QStringLiteral(":/images/rpm_arrow.png")), m_panel(QStringLiteral(":/images/Tachometer.png"))
{
    createContextMenu();
    repaint();
    m_transparent = false;
    setRawRpm(0);
}

int Widget_rpmOrvane::barEnd(double rpm)
{
    // The scale starts at pixel 44 for 1000 rpm and ends at 429 for 10000. Lower speeds continue
    // the same line: 0 rpm gives about 1, and negative speeds soon fall below 0, so callers have
    // to limit the result.
    return Instruments::toInt((rpm - 1000.0) / 9000.0 * 385.0 + 44.0);
}

QString Widget_rpmOrvane::channelCountTitle() const
{
    return tr("RPM and Gear Widget Error");
}

QString Widget_rpmOrvane::channelCountText() const
{
    return tr("Wrong channel number: %1 channels must be added to RPM and Gear widget");
}

void Widget_rpmOrvane::unloadVisualizedData()
{
    m_rpm = 0.0;
    repaint();
}

void Widget_rpmOrvane::setRawRpm(double rpm)
{
    m_rpm = rpm;
    update();
}

void Widget_rpmOrvane::setTransparent(bool set)
{
    // The flag chooses the canvas fill in paintEvent(), the two calls below the widget's own
    // background. They have to agree, or an opaque layer would hide what lies behind.
    m_transparent = set;
    setAutoFillBackground(!set);
    setStyleSheet(set ? QStringLiteral("background:transparent;") : QStringLiteral("background:black;"));
}

void Widget_rpmOrvane::testWidget()
{
    // Steps through the scale: 9000 is still shown, and the next call starts again at 0.
    m_rpm += 200;
    if (m_rpm > 9000)
        m_rpm = 0;
    repaint();
}

void Widget_rpmOrvane::paintEvent(QPaintEvent*)
{
    // The tachometer picture only gives the canvas its size and is not drawn; without it the 440 x
    // 100 that barEnd() assumes is used.
    const QSize panel = m_panel.isNull() ? QSize(440, 100) : m_panel.size();
    const int p = barEnd(m_rpm);
    QPixmap canvas(panel);
    canvas.fill(m_transparent ? Qt::transparent : Qt::black);
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(0, 0, m_background);
        // The coloured part never reaches past its picture. A source width of
        // 0 or less would make Qt draw the whole picture: nothing then.
        const int shown = qMin(p, m_colourScale.width());
        if (shown > 0)
            painter.drawPixmap(QPoint(0, 0), m_colourScale, QRect(0, 0, shown, m_colourScale.height()));
        // 64-bit, so that an end clamped to the int range cannot overflow.
        const qint64 needle = qBound<qint64>(-m_needle.width(), qint64(p) - 5, panel.width());
        painter.drawPixmap(QPoint(int(needle), 20), m_needle);
    }
    QPainter painter(this);
    Instruments::drawScaled(&painter, canvas, drawingSize());
}
