// The steering wheel turned by its angle, an arc from the top as long as the
// turn, and the angle's magnitude.
#ifndef GMLX_WIDGET_STEERING_ORVANE_H
#define GMLX_WIDGET_STEERING_ORVANE_H

#include "View/Widget/DashboardGadget.h"

#include <QPixmap>

class Widget_steeringOrvane : public DashboardGadget {
    Q_OBJECT

public:
    Q_INVOKABLE explicit Widget_steeringOrvane(const QString& name = QString(), QWidget* parent = nullptr);

protected:
    QString channelCountTitle() const override;
    QString channelCountText() const override;
    void takeSamples(const QVector<double>& samples) override { m_angle = samples.at(0); }
    void unloadVisualizedData() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_background;
    QPixmap m_wheel;
    double m_angle = 0.0;
};

#endif
