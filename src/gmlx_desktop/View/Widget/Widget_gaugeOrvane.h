// Three level gauges: engine oil temperature, fuel level, clutch oil
// temperature.
#ifndef GMLX_WIDGET_GAUGE_ORVANE_H
#define GMLX_WIDGET_GAUGE_ORVANE_H

#include "View/Widget/DashboardGadget.h"

#include <QPixmap>

class Widget_gaugeOrvane : public DashboardGadget {
    Q_OBJECT

public:
    Q_INVOKABLE explicit Widget_gaugeOrvane(const QString& name = QString(), QWidget* parent = nullptr);

    // The top row of a bar showing `value`, filled to `fraction` of its scale
    // (0 empty, 1 full; past either end the bar is full or empty).
    static int barRow(double value, double fraction);
    // A value as printed under its bar: no decimals, at least two digits.
    static QString valueText(double value);

protected:
    QString channelCountTitle() const override;
    QString channelCountText() const override;
    void takeSamples(const QVector<double>& samples) override;
    void unloadVisualizedData() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_background;
    QPixmap m_oilLevelImage;
    QPixmap m_fuelLevelImage;
    QPixmap m_clutchOilLevelImage;
    double m_oilTemperature = 0.0;
    double m_fuelLevel = 0.0;
    double m_clutchOilTemperature = 0.0;
};

#endif
