/*
 * Shows gear, gearbox mode and speed as text over a background picture. takeSamples() stores the
 * raw values, the text methods turn them into strings during painting, and the distance setting
 * decides whether the speed is converted to miles. The texts are laid out in the pixel coordinates
 * of the background, and the finished picture is then scaled to the widget.
 */
#include "View/Widget/Widget_SpeedGearOrvane.h"

#include "Model/AppSettings.h"

#include <QPainter>

namespace {

DashboardGadget::Setup speedGearSetup()
{
    DashboardGadget::Setup setup;
    // takeSamples() reads by this order: speed, gear, gearbox mode.
    setup.defaultChannels =
        QStringList{Instruments::channelPath(5, "vVehicleIC"), Instruments::channelPath(5, "NGearEngaged"),
                    Instruments::channelPath(5, "NGearboxMode")};
    setup.minimum = QSize(165, 138);
    setup.maximum = QSize(660, 552);
    // Ties height to width: 660 * 0.8363636 gives 552, and 165 gives 138.
    setup.heightFactor = 0.8363636;
    setup.start = QSize(165, 138);
    return setup;
}

} // namespace

Widget_SpeedGearOrvane::Widget_SpeedGearOrvane(const QString& name, QWidget* parent)
    : DashboardGadget(name, parent, speedGearSetup()), m_background(QStringLiteral(":/images/GearSpeed.png"))
{
    updateMeasureUnit();
    // A type selector also matches subclasses, so the rule applies to widgets that inherit a class
    // named Gadget.
    setStyleSheet(QStringLiteral("Gadget {background-color:black;margin:0px;padding:0px;}"));
    createContextMenu();
}

QString Widget_SpeedGearOrvane::channelCountTitle() const
{
    return tr("Speed Widget Error");
}

QString Widget_SpeedGearOrvane::channelCountText() const
{
    return tr("Wrong channel number: %1 channels must be added to Speed widget");
}

void Widget_SpeedGearOrvane::takeSamples(const QVector<double>& samples)
{
    m_speed = samples.at(0);
    m_gear = samples.at(1);
    m_gearboxMode = samples.at(2);
}

void Widget_SpeedGearOrvane::unloadVisualizedData()
{
    // After this the gear is drawn as "N" and the speed as "0".
    m_speed = 0.0;
    m_gear = 0.0;
    repaint();
}

void Widget_SpeedGearOrvane::updateMeasureUnit()
{
    // Any setting other than miles, including none, means km/h. The stored speed is not touched,
    // so switching back and forth loses nothing.
    m_isMiles = AppSettings().units().distance == AppSettings::miles();
    repaint();
}

QString Widget_SpeedGearOrvane::gearText() const
{
    if (m_gear < 0)
        return QStringLiteral("R");
    if (m_gear == 0)
        return QStringLiteral("N");
    return QString::number(m_gear, 'g', 6);
}

// Values 0 and 3 give "A" and all others "M". The member starts at 0, so "A" is shown before the
// first sample.
QString Widget_SpeedGearOrvane::gearboxModeText() const
{
    return m_gearboxMode == 0 || m_gearboxMode == 3 ? QStringLiteral("A") : QStringLiteral("M");
}

// Miles are reduced to a whole number: 100 km/h gives "62". Kilometres keep up to six significant
// digits, so 87.5 is printed as "87.5".
QString Widget_SpeedGearOrvane::speedText() const
{
    return m_isMiles ? QString::number(Instruments::toInt(m_speed * 0.62)) : QString::number(m_speed, 'g', 6);
}

QString Widget_SpeedGearOrvane::unitText() const
{
    return m_isMiles ? QStringLiteral("MPH") : QStringLiteral("Km/h");
}

void Widget_SpeedGearOrvane::paintEvent(QPaintEvent*)
{
    // Text goes on a copy, so that each paint starts from the bare background. The inner block
    // ends its painter before the canvas is read for scaling.
    QPixmap canvas = m_background;
    {
        QPainter painter(&canvas);
        QFont font = Instruments::displayFont(300);
        painter.setFont(font);
        painter.setPen(QColor(QStringLiteral("#ff6400")));
        painter.drawText(QRect(90, -5, 250, 300), Qt::AlignCenter, gearText());

        font.setPixelSize(60);
        painter.setFont(font);
        painter.setPen(QColor(QStringLiteral("#ffffff")));
        painter.drawText(QRect(322, 195, 60, 60), Qt::AlignCenter, gearboxModeText());

        font.setPixelSize(80);
        painter.setFont(font);
        // The rectangle spans the background's width, which centres the text for any picture. Its
        // rows run from 260 up to 340, where the unit's rectangle begins.
        painter.drawText(QRect(0, 260, m_background.width(), 80), Qt::AlignCenter, speedText());

        font.setPixelSize(35);
        painter.setFont(font);
        painter.drawText(QRect(0, 340, m_background.width(), 35), Qt::AlignCenter, unitText());
    }
    QPainter painter(this);
    Instruments::drawScaled(&painter, canvas, size());
}
