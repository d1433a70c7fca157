/*
 * Shows four ride heights as partly filled brackets with numbers beside them. takeSamples() stores
 * the heights in the order front left, front right, rear left, rear right, and paintEvent()
 * gathers them into a table that drives the logging, the fills and the texts alike. fillRow() and
 * heightText() are static and depend on their arguments alone. The canvas is scaled to the widget
 * as the last step.
 */
#include "View/Widget/widget_suspensionOrvane.h"

#include <QDebug>
#include <QPainter>

namespace {

DashboardGadget::Setup suspensionSetup()
{
    DashboardGadget::Setup setup;
    // This order fixes the sample indices in takeSamples(); swapping two names would show heights
    // at the wrong wheels.
    for (const char* name : {"xRideHeightFL", "xRideHeightFR", "xRideHeightRL", "xRideHeightRR"})
        setup.defaultChannels.append(Instruments::channelPath(5, name));
    setup.minimum = QSize(242, 210);
    setup.maximum = QSize(970, 840);
    setup.heightFactor = 0.8659794;
    setup.answersHeightForWidth = true;
    setup.start = QSize(242, 210);
    setup.waitsForData = true;
    setup.immediateRepaint = false;
    setup.updateDataLine = "update data";
    return setup;
}

} // namespace

widget_suspensionOrvane::widget_suspensionOrvane(const QString& name, QWidget* parent)
    : DashboardGadget(name, parent, suspensionSetup()),
      m_background(QStringLiteral(":/images/suspension/Suspension_background.png")),
      m_overlayFL(QStringLiteral(":/images/suspension/FL.png")),
      m_overlayFR(QStringLiteral(":/images/suspension/FR.png")),
      m_overlayRL(QStringLiteral(":/images/suspension/RL.png")),
      m_overlayRR(QStringLiteral(":/images/suspension/RR.png"))
{
    setStyleSheet(QStringLiteral("background:#000000;"));
}

int widget_suspensionOrvane::fillRow(double height, bool front)
{
    // The constant is 1 / 127.5, which maps -64 to 0 and 63.5 to 1. A height of 0 gives 0.502,
    // about 58 of the 115 rows.
    const double level = (height + 64.0) * 0.00784313725490196;
    return Instruments::levelRow(height, level, front ? 175.0 : 332.0, 115.0);
}

QString widget_suspensionOrvane::heightText(double height)
{
    // The blank takes the place of a minus sign, so 12.5 becomes " 12.50" and -12.5 becomes
    // "-12.50". Two decimals already make any finite number longer than the field width of 3, so
    // the zero padding does not come into play.
    return QString(height >= 0 ? QStringLiteral(" ") : QString()) +
           QStringLiteral("%1").arg(height, 3, 'f', 2, QLatin1Char('0'));
}

QString widget_suspensionOrvane::channelCountTitle() const
{
    return tr("Suspension Widget Error");
}

QString widget_suspensionOrvane::channelCountText() const
{
    return tr("Wrong channel number: %1 channels must be added to suspension widget");
}

void widget_suspensionOrvane::takeSamples(const QVector<double>& samples)
{
    qDebug() << "____sample acquired____";
    m_heightFL = samples.at(0);
    m_heightFR = samples.at(1);
    m_heightRL = samples.at(2);
    m_heightRR = samples.at(3);
}

void widget_suspensionOrvane::unloadVisualizedData()
{
    m_heightFL = m_heightFR = m_heightRL = m_heightRR = 0.0;
    repaint();
}

void widget_suspensionOrvane::paintEvent(QPaintEvent*)
{
    struct Wheel {
        // A reference avoids copying the pixmap object; the table lives only during this paint, so
        // the members outlast it.
        const QPixmap& overlay;
        double height;
        bool front;
        QRect text;
    };
    const Wheel wheels[] = {{m_overlayFL, m_heightFL, true, QRect(17, 108, 100, 30)},
                            {m_overlayFR, m_heightFR, true, QRect(395, 108, 100, 30)},
                            {m_overlayRL, m_heightRL, false, QRect(17, 265, 100, 30)},
                            {m_overlayRR, m_heightRR, false, QRect(395, 265, 100, 30)}};
    // Both name lists are indexed together with the wheel table and have to keep its order.
    const char* const rowNames[] = {"YFL : ", "YFR : ", "YRL : ", "YRR : "};
    const char* const heightNames[] = {"FL : ", "FR : ", "RL : ", "RR : "};
    // These lines are logged on every paint, first the four rows, then the four heights.
    for (int i = 0; i < 4; ++i)
        qDebug().nospace() << rowNames[i] << fillRow(wheels[i].height, wheels[i].front);
    for (int i = 0; i < 4; ++i)
        qDebug().nospace() << heightNames[i] << wheels[i].height;
    QPixmap canvas = m_background;
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(0, 0, m_background);
        // Fills come before the texts, so that no bracket covers a number.
        for (const Wheel& wheel : wheels)
            Instruments::drawLevelFrom(&painter, wheel.overlay, fillRow(wheel.height, wheel.front));
        painter.setFont(Instruments::displayFont(14));
        painter.setPen(Qt::white);
        for (const Wheel& wheel : wheels)
            painter.drawText(wheel.text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                             heightText(wheel.height));
    }
    QPainter painter(this);
    Instruments::drawScaled(&painter, canvas, drawingSize());
}
