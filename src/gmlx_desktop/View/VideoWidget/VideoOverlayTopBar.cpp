/*
 * Lays out a fixed-size row of icon and text pairs for session details, and fills it through
 * setters. The constructor creates the labels and places them with separators between the pairs;
 * afterwards the setters only replace label contents. The weather is the one value given as a
 * code, from which both its text and its icon are derived. A second, simpler bar just creates bare
 * labels.
 */
#include "View/VideoWidget/VideoOverlayTopBar.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>

namespace {

const char* const kIconStyle = "QLabel{border:0px;background:transparent;color:#ffffff;margin-top:2px;}";
const char* const kWeatherIconStyle =
    "QLabel{border:0px;background:transparent;color:#ffffff;margin-bottom:2px;}";

QLabel* iconLabel(QWidget* parent, const char* picture)
{
    auto* label = new QLabel(parent);
    label->setStyleSheet(QLatin1String(kIconStyle));
    // A null picture leaves the label empty; the weather icon starts this way until setWeather()
    // is called.
    if (picture != nullptr)
        label->setPixmap(QPixmap(QLatin1String(picture)));
    return label;
}

QLabel* textLabel(QWidget* parent, const QFont& font)
{
    auto* label = new QLabel(parent);
    label->setFont(font);
    return label;
}

} // namespace

VideoOverlayTopBar::VideoOverlayTopBar(QSize size, QWidget* parent) : QWidget(parent)
{
    setStyleSheet(QStringLiteral("QLabel{background:transparent;color:#ffffff;padding:0px;margin:0px;}"));
    // A plain QWidget draws its style sheet background by itself, whereas a subclass such as this
    // bar would need its own paintEvent() for that.
    auto* inner = new QWidget(this);
    inner->setStyleSheet(QStringLiteral("QWidget{background:#3d3e40;}"));
    inner->setGeometry(QRect(QPoint(0, 0), size));
    // No layout ties the inner widget to the bar, so it would not follow a resize; the fixed size
    // keeps the two equal.
    setFixedSize(size);

    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(10);
    m_circuit = textLabel(this, font);
    m_driver = textLabel(this, font);
    m_weather = textLabel(this, font);
    m_date = textLabel(this, font);
    m_time = textLabel(this, font);
    m_circuitIcon = iconLabel(this, ":images/topbar/Circuit.png");
    m_driverIcon = iconLabel(this, ":images/topbar/Helmet.png");
    m_weatherIcon = iconLabel(this, nullptr);
    m_weatherIcon->setAlignment(Qt::AlignCenter);
    // Replaces the sheet iconLabel() has just set, moving the 2px margin from the top to the
    // bottom.
    m_weatherIcon->setStyleSheet(QLatin1String(kWeatherIconStyle));
    m_dateIcon = iconLabel(this, ":images/topbar/Date.png");
    m_timeIcon = iconLabel(this, ":images/topbar/Clock.png");

    // The labels are created as children of the bar, but adding them to this layout makes them
    // children of the inner widget.
    auto* layout = new QHBoxLayout(inner);
    layout->setMargin(0);
    layout->setContentsMargins(10, 2, 10, 0);
    layout->setAlignment(Qt::AlignVCenter);
    const std::pair<QLabel*, QLabel*> pairs[] = {{m_circuitIcon, m_circuit},
                                                 {m_driverIcon, m_driver},
                                                 {m_weatherIcon, m_weather},
                                                 {m_dateIcon, m_date},
                                                 {m_timeIcon, m_time}};
    bool first = true;
    for (const auto& pair : pairs) {
        // Separators go only between pairs: the five pairs get four separators, each with a
        // stretch on both sides, so spare width collects there and not between an icon and its
        // text.
        if (!first) {
            layout->addStretch();
            auto* separator = new QLabel(this);
            separator->setPixmap(QPixmap(QStringLiteral(":images/topbar/VideoOverlayTopBarSep.png")));
            layout->addWidget(separator);
            layout->addStretch();
        }
        first = false;
        layout->addWidget(pair.first);
        layout->addWidget(pair.second);
    }
}

QString VideoOverlayTopBar::weatherText(int weather)
{
    switch (weather) {
    case 0:
        return tr("Sun");
    case 1:
        return tr("Clouds");
    case 2:
        return tr("Rain");
    case 3:
        return tr("Heavy rain");
    case 4:
        return tr("Snow");
    default:
        return QString();
    }
}

QPixmap VideoOverlayTopBar::weatherPixmap(int weather) const
{
    const char* picture = nullptr;
    switch (weather) {
    case 0:
        picture = ":/images/meteo/weather-clear.png";
        break;
    // Clouds and rain share a picture, so only weatherText() tells codes 1 and 2 apart.
    case 1:
    case 2:
        picture = ":/images/meteo/weather-many-clouds.png";
        break;
    case 3:
        picture = ":/images/meteo/White Cloud Heavy Rain.png";
        break;
    case 4:
        picture = ":/images/meteo/weather-snow-scattered.png";
        break;
    default:
        return QPixmap();
    }
    // KeepAspectRatioByExpanding makes 26 x 23 the area to cover, not the exact result: a 52 x 52
    // picture comes out as 26 x 26.
    return QPixmap(QLatin1String(picture))
        .scaled(26, 23, Qt::KeepAspectRatioByExpanding, Qt::FastTransformation);
}

void VideoOverlayTopBar::setDriver(const QString& val)
{
    m_driver->setText(val);
}

void VideoOverlayTopBar::setCircuit(const QString& val)
{
    m_circuit->setText(val);
}

void VideoOverlayTopBar::setDate(const QString& val)
{
    m_date->setText(val);
}

void VideoOverlayTopBar::setTime(const QString& val)
{
    m_time->setText(val);
}

void VideoOverlayTopBar::setWeather(int val)
{
    // Text and icon must change together. A code outside 0 to 4, such as 7, clears both, so no
    // earlier weather stays visible.
    m_weather->setText(weatherText(val));
    m_weatherIcon->setPixmap(weatherPixmap(val));
}

// The labels are owned by the bar through their parent; no pointers are kept and no layout
// positions them.
OverlayVideoTopBar::OverlayVideoTopBar(QWidget* parent) : QWidget(parent)
{
    setStyleSheet(QStringLiteral("background:black;"));
    for (int i = 0; i < 4; ++i)
        new QLabel(this);
}
