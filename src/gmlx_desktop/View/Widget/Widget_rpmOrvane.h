// The engine speed as a bar along a tachometer scale with a needle at its end.
#ifndef GMLX_WIDGET_RPM_ORVANE_H
#define GMLX_WIDGET_RPM_ORVANE_H

#include "View/Widget/DashboardGadget.h"

#include <QPixmap>

class Widget_rpmOrvane : public DashboardGadget {
    Q_OBJECT

public:
    Q_INVOKABLE explicit Widget_rpmOrvane(const QString& name = QString(), QWidget* parent = nullptr);

    // Bar end in the 440-wide drawing for an engine speed.
    static int barEnd(double rpm);

public slots:
    void setRawRpm(double rpm);
    void setTransparent(bool set);

protected slots:
    void testWidget();

protected:
    QString channelCountTitle() const override;
    QString channelCountText() const override;
    void takeSamples(const QVector<double>& samples) override { m_rpm = samples.at(0); }
    void unloadVisualizedData() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_background;
    QPixmap m_colourScale;
    QPixmap m_needle;
    QPixmap m_panel;
    double m_rpm = 0.0;
    bool m_transparent = false;
};

#endif
