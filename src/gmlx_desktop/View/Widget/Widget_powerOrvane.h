// The chassis and powertrain modes as two selector knobs ("Handling").
#ifndef GMLX_WIDGET_POWER_ORVANE_H
#define GMLX_WIDGET_POWER_ORVANE_H

#include "View/Widget/DashboardGadget.h"

#include <QPixmap>

class Widget_powerOrvane : public DashboardGadget {
    Q_OBJECT

public:
    Q_INVOKABLE explicit Widget_powerOrvane(const QString& name = QString(), QWidget* parent = nullptr);

    // The knob's turn for a mode code, degrees clockwise.
    static double knobAngle(int code);

protected:
    QString channelCountTitle() const override;
    QString channelCountText() const override;
    void takeSamples(const QVector<double>& samples) override;
    void unloadVisualizedData() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_background;
    QPixmap m_knob;
    QPixmap m_scale;
    int m_chassisMode = 2;
    int m_powertrainMode = 3;
};

#endif
