/*
 * Slides an indicator along a bar according to one index. Unlike a gadget that redraws a full
 * canvas, it scales both pictures in resizeEvent() and keeps them, so a new sample only changes
 * the position at which the indicator is drawn. The position is computed in design units and
 * multiplied by the scale from the last resize.
 */
#include "View/Widget/Widget_VPI.h"

#include <QPainter>
#include <QResizeEvent>

#include <cmath>

namespace {

constexpr double kLeftEdge = 63.0;   // index 0, design units
constexpr double kRightEdge = 274.0; // index 100

DashboardGadget::Setup vpiSetup()
{
    DashboardGadget::Setup setup;
    setup.defaultChannels = QStringList{Instruments::channelPath(5, "StatusPerformanceIndex")};
    setup.minimum = QSize(299, 38);
    setup.maximum = QSize(718, 92);
    // Written with decimals to avoid an integer division giving 0; a width of 718 gives a height
    // of 92.
    setup.heightFactor = 46.0 / 359.0;
    setup.singlePrecision = false;
    setup.waitsForData = true;
    setup.first = AspectSizer::First::FromWidth;
    return setup;
}

} // namespace

Widget_VPI::Widget_VPI(const QString& name, QWidget* parent)
    : DashboardGadget(name, parent, vpiSetup()), m_background(QStringLiteral(":/vpi/background")),
      m_indicator(QStringLiteral(":/vpi/indicator"))
{
    createContextMenu();
}

// Linear between the two edges, with values outside 0 to 100 held at the ends. Index 50 gives 63 +
// 2.11 * 50 = 168.5, and 120 gives 274.
double Widget_VPI::indicatorEdge(double index)
{
    // A NaN stands at the left end, like an index below 0.
    const double v = std::isnan(index) ? 0.0 : qBound(0.0, index, 100.0);
    return kLeftEdge + (kRightEdge - kLeftEdge) / 100.0 * v;
}

QString Widget_VPI::channelCountTitle() const
{
    return tr("VPI Widget Error");
}

QString Widget_VPI::channelCountText() const
{
    return tr("Wrong channel number: %1 channels must be added to VPI widget");
}

void Widget_VPI::unloadVisualizedData()
{
    m_performanceIndex = 0.0;
    repaint();
}

void Widget_VPI::resizeEvent(QResizeEvent* event)
{
    // The base handles the event first, before drawingSize() is read below.
    DashboardGadget::resizeEvent(event);
    // The width check prevents a division by zero if the background did not load. On this return
    // the earlier scaled pictures stay; at first they are null, and painting them draws nothing.
    if (parentWidget() == nullptr || m_background.width() <= 0)
        return;
    const QSize size = drawingSize();
    m_scale = double(size.width()) / m_background.width();
    // Scales from the original each time, so repeated resizing does not add up blur.
    m_scaledBackground = m_background.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    const QSize indicator(qRound(m_indicator.width() * m_scale), qRound(m_indicator.height() * m_scale));
    m_scaledIndicator = m_indicator.scaled(indicator, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void Widget_VPI::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_scaledBackground);
    // At scale 2, index 50 puts the indicator at 168.5 * 2 = 337 pixels.
    painter.drawPixmap(Instruments::toInt(indicatorEdge(m_performanceIndex) * m_scale), 0, m_scaledIndicator);
}
