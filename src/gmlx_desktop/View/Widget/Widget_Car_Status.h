// Tyre pressures and temperatures on a top view of the car, in the units of
// the settings.
#ifndef GMLX_WIDGET_CAR_STATUS_H
#define GMLX_WIDGET_CAR_STATUS_H

#include "View/Widget/DashboardGadget.h"

#include <QPixmap>

class Widget_Car_Status : public DashboardGadget {
    Q_OBJECT

public:
    Q_INVOKABLE explicit Widget_Car_Status(const QString& name = QString(), QWidget* parent = nullptr);

    bool isBar() const { return m_isBar; }
    bool isCelsius() const { return m_isCelsius; }
    // A pressure (bar) and a temperature (°C) as printed in the given units.
    static QString pressureText(double bar, bool inBar);
    static QString temperatureText(double celsius, bool inCelsius);

public slots:
    // Reads the pressure and temperature units of the settings and repaints.
    virtual void updateMeasureUnit();
    void onCarIdUpdated(int carId);

protected:
    QString channelCountTitle() const override;
    QString channelCountText() const override;
    void takeSamples(const QVector<double>& samples) override;
    void unloadVisualizedData() override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool m_isBar = false;
    bool m_isCelsius = true;
    QPixmap m_background;
    double m_tyreValues[8] = {};
};

#endif
