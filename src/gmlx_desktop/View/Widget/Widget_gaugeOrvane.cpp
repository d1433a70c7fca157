/*
 * Draws oil temperature, fuel level and clutch oil temperature as three bars with numbers beneath.
 * Each paint turns the stored values into fractions of their ranges and then into picture rows,
 * draws the level images over a copy of the background, and adds the texts. The result is composed
 * at the picture's own size and scaled at the end to the drawing size.
 */
#include "View/Widget/Widget_gaugeOrvane.h"

#include <QDebug>
#include <QPainter>

namespace {

DashboardGadget::Setup gaugeSetup()
{
    DashboardGadget::Setup setup;
    // The order fixes the sample indices: oil temperature, fuel level, clutch oil temperature.
    for (const char* name : {"TOil", "rFuelLevel", "TClutchOil"})
        setup.defaultChannels.append(Instruments::channelPath(5, name));
    setup.minimum = QSize(243, 206);
    setup.maximum = QSize(970, 824);
    // Height over width: 970 * 0.84948456 gives 824, matching the maximum size.
    setup.heightFactor = 0.84948456;
    setup.answersHeightForWidth = true;
    setup.start = QSize(243, 206);
    setup.waitsForData = true;
    setup.immediateRepaint = false;
    return setup;
}

} // namespace

Widget_gaugeOrvane::Widget_gaugeOrvane(const QString& name, QWidget* parent)
    : DashboardGadget(name, parent, gaugeSetup()),
      m_background(QStringLiteral(":/images/gauges/Gauges_new2.png")),
      m_oilLevelImage(QStringLiteral(":/images/gauges/Gauges_oiltemp_new.png")),
      m_fuelLevelImage(QStringLiteral(":/images/gauges/Gauges_fuel_new.png")),
      m_clutchOilLevelImage(QStringLiteral(":/images/gauges/Gauges_temp_new.png"))
{
    setStyleSheet(QStringLiteral("Gadget{background:black;}"));
}

// The three bars share the same two limits, so a change here moves them all. The raw value is
// passed along with its fraction.
int Widget_gaugeOrvane::barRow(double value, double fraction)
{
    return Instruments::levelRow(value, fraction, 293.0, 241.0);
}

// Whole numbers with at least two characters: 5 prints as "05" and 87 as "87".
QString Widget_gaugeOrvane::valueText(double value)
{
    return QStringLiteral("%1").arg(value, 2, 'f', 0, QLatin1Char('0'));
}

QString Widget_gaugeOrvane::channelCountTitle() const
{
    return tr("Gauge Widget Error");
}

QString Widget_gaugeOrvane::channelCountText() const
{
    return tr("Wrong channel number: %1 channels must be added to gauge widget");
}

void Widget_gaugeOrvane::takeSamples(const QVector<double>& samples)
{
    m_oilTemperature = samples.at(0);
    m_fuelLevel = samples.at(1);
    m_clutchOilTemperature = samples.at(2);
}

void Widget_gaugeOrvane::unloadVisualizedData()
{
    // Zero is not the bottom of the temperature range: its fraction is 40 / 255, about 0.16, while
    // for fuel it is 0.
    m_oilTemperature = m_fuelLevel = m_clutchOilTemperature = 0.0;
    repaint();
}

void Widget_gaugeOrvane::paintEvent(QPaintEvent*)
{
    // The temperature range runs from -40 to 215: -40 gives 0, 87.5 gives 0.5 and 215 gives 1. The
    // clutch oil uses the same mapping.
    const int oilRow = barRow(m_oilTemperature, (m_oilTemperature + 40.0) / 255.0);
    // A raw value of 127.5 is a full bar, so 51 gives 0.4.
    const int fuelRow = barRow(m_fuelLevel, m_fuelLevel / 127.5);
    const int clutchRow = barRow(m_clutchOilTemperature, (m_clutchOilTemperature + 40.0) / 255.0);
    qDebug().nospace() << "fuel " << fuelRow;
    qDebug().nospace() << "oil " << oilRow;
    qDebug().nospace() << "water  " << clutchRow;
    // A copy, so the levels and texts of one paint do not remain in m_background for the next.
    QPixmap canvas = m_background;
    {
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(0, 0, m_background);
        // The levels are drawn after the background and before the texts, since later drawing
        // covers earlier.
        Instruments::drawLevelFrom(&painter, m_oilLevelImage, oilRow);
        Instruments::drawLevelFrom(&painter, m_fuelLevelImage, fuelRow);
        Instruments::drawLevelFrom(&painter, m_clutchOilLevelImage, clutchRow);
        QFont font = Instruments::displayFont(20);
        painter.setFont(font);
        painter.setPen(Qt::white);
        const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
        painter.drawText(QRect(88, 300, 200, 30), topLeft, valueText(m_oilTemperature));
        // Uses the same full scale as the bar, so both agree: a raw 51 prints as "40".
        painter.drawText(QRect(182, 300, 200, 30), topLeft, valueText(m_fuelLevel * 100.0 / 127.5));
        painter.drawText(QRect(277, 300, 200, 30), topLeft, valueText(m_clutchOilTemperature));
        font.setPixelSize(12);
        painter.setFont(font);
        // Each unit stands 35 pixels right of the start of its number and 4 lower: 88 to 123, 182
        // to 217, 277 to 312. Move them together with the numbers.
        painter.drawText(QRect(123, 304, 200, 30), topLeft, QStringLiteral("\u00b0C"));
        painter.drawText(QRect(217, 304, 200, 30), topLeft, QStringLiteral("%"));
        painter.drawText(QRect(312, 304, 200, 30), topLeft, QStringLiteral("\u00b0C"));
    }
    QPainter painter(this);
    Instruments::drawScaled(&painter, canvas, drawingSize());
}
