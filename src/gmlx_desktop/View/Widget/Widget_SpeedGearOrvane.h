// The engaged gear, the gearbox mode ("A"/"M"), the vehicle speed and its unit.
#ifndef GMLX_WIDGET_SPEED_GEAR_ORVANE_H
#define GMLX_WIDGET_SPEED_GEAR_ORVANE_H

#include "View/Widget/DashboardGadget.h"

#include <QPixmap>

class Widget_SpeedGearOrvane : public DashboardGadget {
    Q_OBJECT

public:
    Q_INVOKABLE explicit Widget_SpeedGearOrvane(const QString& name = QString(), QWidget* parent = nullptr);

    // The texts drawn: gear ("R", "N" or the number), gearbox mode ("A" or
    // "M"), speed and its unit.
    QString gearText() const;
    QString gearboxModeText() const;
    QString speedText() const;
    QString unitText() const;

    // Left in place for callers of the interface; they do nothing.
    void updatePixmapScaled(QSize, bool) {}
    double calcDegree(double, bool) { return 0.0; }

public slots:
    // Reads the distance unit of the settings and repaints.
    void updateMeasureUnit();

protected:
    QString channelCountTitle() const override;
    QString channelCountText() const override;
    void takeSamples(const QVector<double>& samples) override;
    void unloadVisualizedData() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_background;
    double m_speed = 0.0;
    double m_gear = 0.0;
    double m_gearboxMode = 0.0;
    bool m_isMiles = false;
};

#endif
