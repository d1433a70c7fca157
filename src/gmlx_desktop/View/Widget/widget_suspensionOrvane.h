// The four ride heights: a bracket at each wheel that fills from the bottom
// as the height grows, and the heights as numbers.
#ifndef GMLX_WIDGET_SUSPENSION_ORVANE_H
#define GMLX_WIDGET_SUSPENSION_ORVANE_H

#include "View/Widget/DashboardGadget.h"

#include <QPixmap>

class widget_suspensionOrvane : public DashboardGadget {
    Q_OBJECT

public:
    Q_INVOKABLE explicit widget_suspensionOrvane(const QString& name = QString(), QWidget* parent = nullptr);

    // The row of a wheel's fill top in the picture: front wheels from 175,
    // rear wheels from 332, 115 rows for the whole range -64 .. 63.5; a height
    // past either end fills the bracket or leaves it empty.
    static int fillRow(double height, bool front);
    // A height as drawn: a blank when not negative, two decimals.
    static QString heightText(double height);

protected:
    QString channelCountTitle() const override;
    QString channelCountText() const override;
    void takeSamples(const QVector<double>& samples) override;
    void unloadVisualizedData() override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_background;
    QPixmap m_overlayFL;
    QPixmap m_overlayFR;
    QPixmap m_overlayRL;
    QPixmap m_overlayRR;
    double m_heightFL = 0.0;
    double m_heightFR = 0.0;
    double m_heightRL = 0.0;
    double m_heightRR = 0.0;
};

#endif
