// A session information bar of the kind the player's overlay shows at its
// top: circuit, driver, weather, date and time, each with its icon.
#ifndef GMLX_VIDEO_OVERLAY_TOP_BAR_H
#define GMLX_VIDEO_OVERLAY_TOP_BAR_H

#include <QPixmap>
#include <QSize>
#include <QString>
#include <QWidget>

class QLabel;

class VideoOverlayTopBar : public QWidget {
    Q_OBJECT

public:
    VideoOverlayTopBar(QSize size, QWidget* parent);

    // The weather's name for the session's weather code 0 to 4; empty for
    // any other code.
    static QString weatherText(int weather);
    // Its icon, 26 x 23; an empty picture for any other code.
    QPixmap weatherPixmap(int weather) const;

public slots:
    void setDriver(const QString& val);
    void setCircuit(const QString& val);
    void setDate(const QString& val);
    void setTime(const QString& val);
    void setWeather(int val);

private:
    QLabel* m_circuit;
    QLabel* m_driver;
    QLabel* m_weather;
    QLabel* m_date;
    QLabel* m_time;
    QLabel* m_circuitIcon;
    QLabel* m_driverIcon;
    QLabel* m_weatherIcon;
    QLabel* m_dateIcon;
    QLabel* m_timeIcon;
};

// An empty black bar with four labels.
class OverlayVideoTopBar : public QWidget {
    Q_OBJECT

public:
    explicit OverlayVideoTopBar(QWidget* parent);
};

#endif
