/*
 * Turns a steering wheel picture by the sampled angle and adds an arc and a number. The header's
 * takeSamples() stores the angle in m_angle, without a limit, and paintEvent() uses it for all
 * three parts. They are drawn on a copy of the background at that picture's size, which is then
 * scaled to the widget.
 */
#include "View/Widget/Widget_steeringOrvane.h"

#include <QPainter>

#include <cmath>

namespace {

DashboardGadget::Setup steeringSetup()
{
    DashboardGadget::Setup setup;
    setup.defaultChannels = QStringList{Instruments::channelPath(5, "aSteeringWheel")};
    setup.minimum = QSize(243, 203);
    setup.maximum = QSize(970, 812);
    // Width times this factor gives the heights here: 970 x 0.8371134 is 812, and 243 gives 203.
    setup.heightFactor = 0.8371134;
    setup.answersHeightForWidth = true;
    setup.start = QSize(243, 203);
    setup.immediateRepaint = false;
    return setup;
}

} // namespace

Widget_steeringOrvane::Widget_steeringOrvane(const QString& name, QWidget* parent)
    : DashboardGadget(name, parent, steeringSetup()), m_background(QStringLiteral(":/images/steer/back.png")),
      m_wheel(QStringLiteral(":/images/steer/SteeringAngle.png"))
{
    setStyleSheet(QStringLiteral("Gadget{background-color:black;}"));
    createContextMenu();
}

QString Widget_steeringOrvane::channelCountTitle() const
{
    return tr("Steering Wheel Widget Error");
}

QString Widget_steeringOrvane::channelCountText() const
{
    return tr("Wrong channel number: %1 channels must be added to Steering Wheel widget");
}

void Widget_steeringOrvane::unloadVisualizedData()
{
    m_angle = 0.0;
    update();
}

void Widget_steeringOrvane::paintEvent(QPaintEvent*)
{
    const int w = m_background.width();
    const int h = m_background.height();
    QPixmap canvas = m_background;
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(0, 0, m_background);
        QFont font = Instruments::displayFont(20);
        painter.setFont(font);
        painter.setPen(Qt::white);

        painter.save();
        // The first point centres the wheel picture on the background, the second is the pivot at
        // the picture's middle. Without the restore() below, the arc and the number would turn
        // too.
        Instruments::rotateAbout(&painter, QPointF((w - m_wheel.width()) / 2, (h - m_wheel.height()) / 2),
                                 QPointF(m_wheel.width() / 2, m_wheel.height() / 2), m_angle);
        painter.drawPixmap(0, 0, m_wheel);
        painter.restore();

        painter.setPen(Instruments::arcPen(790, QColor(QStringLiteral("#000000"))));
        // Starts at the top (1440 / 16 = 90 degrees). Qt counts positive spans counter-clockwise,
        // hence the minus: an angle of 90 gives -1440, a quarter turn clockwise.
        painter.drawArc(QRect(97, 55, 287, 278), 1440, Instruments::toInt(-m_angle * 16.0));

        painter.setPen(Qt::white);
        // The sign is dropped, so -45 and 45 both read 45.0; the direction shows only in the wheel
        // and the arc.
        painter.drawText(QRect(w / 2 - 100, h / 2 - 8, 200, 30), Qt::AlignCenter,
                         QString::number(std::fabs(m_angle), 'f', 1));
        font.setPixelSize(12);
        painter.setFont(font);
        painter.drawText(QRect(w / 2, h / 2 - 8, 57, 25), Qt::AlignCenter, QStringLiteral("\u00b0"));
    }
    QPainter painter(this);
    Instruments::drawScaled(&painter, canvas, drawingSize());
}
