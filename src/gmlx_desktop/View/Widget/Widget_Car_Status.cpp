/*
 * Draws four tyre pressures and four temperatures over a picture of the car. Samples are stored
 * unconverted, in bar and °C, and turned into the chosen units only while painting, so a unit
 * change needs no new data. Each paint composes the whole picture at its design size on a copy of
 * the background and then scales it to the widget. The channel order set up here is the index
 * order used by both takeSamples() and paintEvent().
 */
#include "View/Widget/Widget_Car_Status.h"

#include "Model/AppSettings.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>

namespace {

DashboardGadget::Setup carStatusSetup()
{
    DashboardGadget::Setup setup;
    // The order is fixed: indices 0 to 3 are pressures and 4 to 7 temperatures, each as front
    // left, front right, rear left, rear right.
    for (const char* name :
         {"pTyreFL", "pTyreFR", "pTyreRL", "pTyreRR", "TTyreFL", "TTyreFR", "TTyreRL", "TTyreRR"})
        setup.defaultChannels.append(Instruments::channelPath(5, name));
    setup.minimum = QSize(243, 203);
    setup.maximum = QSize(970, 812);
    // Height over width, in line with the sizes around it: 970 * 0.8371134 gives 812.
    setup.heightFactor = 0.8371134;
    setup.start = QSize(485, 406);
    return setup;
}

} // namespace

Widget_Car_Status::Widget_Car_Status(const QString& name, QWidget* parent)
    : DashboardGadget(name, parent, carStatusSetup()), m_background(QStringLiteral(":/images/TPMS.png"))
{
    createContextMenu();
    // Loads the units before the first paint. The method is virtual, but a call from a constructor
    // runs this class's version, not one of a subclass.
    updateMeasureUnit();
}

// Two decimals in both units: 2.3 bar prints as "2.30", or as "33.36" in psi.
QString Widget_Car_Status::pressureText(double bar, bool inBar)
{
    return QStringLiteral("%1").arg(inBar ? bar : bar * 14.5037738007, 3, 'f', 2, QLatin1Char('0'));
}

// No decimals, padded with a zero to two characters: 5 °C prints as "05", and as "41" in
// Fahrenheit.
QString Widget_Car_Status::temperatureText(double celsius, bool inCelsius)
{
    return QStringLiteral("%1").arg(inCelsius ? celsius : 32.0 + 1.8 * celsius, 2, 'f', 0, QLatin1Char('0'));
}

QString Widget_Car_Status::channelCountTitle() const
{
    return tr("Car Status Widget Error");
}

// The %1 is returned unfilled; the number has to be put in by the user of this text.
QString Widget_Car_Status::channelCountText() const
{
    return tr("Wrong channel number: %1 channels must be added to Car Status widget");
}

void Widget_Car_Status::takeSamples(const QVector<double>& samples)
{
    // Needs at least eight samples, since at() requires a valid index and nothing is checked here.
    for (int i = 0; i < 8; ++i)
        m_tyreValues[i] = samples.at(i);
}

void Widget_Car_Status::unloadVisualizedData()
{
    for (double& value : m_tyreValues)
        value = 0.0;
    repaint();
}

void Widget_Car_Status::updateMeasureUnit()
{
    // The pressure unit is the one the settings dialog stores, under
    // "pressure"; only "Bar" means bar, so an absent key means psi.
    const AppSettings::Units units = AppSettings().channelUnits();
    m_isBar = units.pressure == AppSettings::bar();
    // Any stored value other than Celsius, including none, selects Fahrenheit.
    m_isCelsius = units.temperature == AppSettings::celsius();
    repaint();
}

void Widget_Car_Status::onCarIdUpdated(int)
{
    repaint();
}

void Widget_Car_Status::paintEvent(QPaintEvent*)
{
    {
        // Draws the style sheet's background and border, which a custom paintEvent() must do
        // itself. The block ends this painter before another is opened on the widget below, as a
        // widget can have only one active painter.
        QStyleOption option;
        option.initFrom(this);
        QPainter painter(this);
        style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, this);
    }
    // The copy is detached when painting on it starts, so m_background stays free of old text.
    QPixmap canvas = m_background;
    {
        QPainter painter(&canvas);
        QFont font = Instruments::displayFont(27);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // Shifts all positions below: the front left pressure at (42, 90) lands at (32, 80).
        painter.translate(-10, -10);
        const Qt::Alignment topLeft = Qt::AlignLeft | Qt::AlignTop;
        // Front left, front right, rear left, rear right: pressure, then
        // temperature, each at its corner.
        const QPoint pressureAt[4] = {{42, 90}, {331, 90}, {42, 246}, {331, 246}};
        const QPoint temperatureAt[4] = {{42, 126}, {331, 126}, {42, 286}, {331, 286}};
        for (int wheel = 0; wheel < 4; ++wheel) {
            painter.drawText(QRect(pressureAt[wheel], QSize(200, 30)), topLeft,
                             pressureText(m_tyreValues[wheel], m_isBar));
            painter.drawText(QRect(temperatureAt[wheel], QSize(200, 30)), topLeft,
                             temperatureText(m_tyreValues[wheel + 4], m_isCelsius));
        }
        // Adds to the earlier shift, making (6, -4) in total, so the first unit at (120, 93) lands
        // at (126, 89).
        painter.translate(16, 6);
        painter.setPen(QColor(QStringLiteral("#aba1a3")));
        font.setPixelSize(20);
        // The painter holds its own copy of the font, so a changed size takes effect only when set
        // again.
        painter.setFont(font);
        const QPoint pressureUnitAt[4] = {{120, 93}, {411, 93}, {120, 251}, {411, 251}};
        const QPoint temperatureUnitAt[4] = {{120, 127}, {411, 127}, {120, 284}, {411, 284}};
        const QString pressureUnit = m_isBar ? QStringLiteral("bar") : QStringLiteral("psi");
        const QString temperatureUnit = m_isCelsius ? QStringLiteral("\u00b0C") : QStringLiteral("\u00b0F");
        for (int wheel = 0; wheel < 4; ++wheel) {
            painter.drawText(QRect(pressureUnitAt[wheel], QSize(200, 30)), topLeft, pressureUnit);
            painter.drawText(QRect(temperatureUnitAt[wheel], QSize(200, 30)), topLeft, temperatureUnit);
        }
    }
    QPainter painter(this);
    Instruments::drawScaled(&painter, canvas, size());
}
