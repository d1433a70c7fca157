// The performance index (0..100) as an indicator sliding along a bar.
#ifndef GMLX_WIDGET_VPI_H
#define GMLX_WIDGET_VPI_H

#include "View/Widget/DashboardGadget.h"

#include <QPixmap>

class Widget_VPI : public DashboardGadget {
    Q_OBJECT

public:
    Q_INVOKABLE explicit Widget_VPI(const QString& name = QString(), QWidget* parent = nullptr);

    // The indicator's left edge in design units for an index.
    static double indicatorEdge(double index);
    double scale() const { return m_scale; }

protected:
    QString channelCountTitle() const override;
    QString channelCountText() const override;
    void takeSamples(const QVector<double>& samples) override { m_performanceIndex = samples.at(0); }
    void unloadVisualizedData() override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap m_background;
    QPixmap m_indicator;
    double m_performanceIndex = 0.0;
    QPixmap m_scaledBackground;
    QPixmap m_scaledIndicator;
    double m_scale = 0.0;
};

#endif
