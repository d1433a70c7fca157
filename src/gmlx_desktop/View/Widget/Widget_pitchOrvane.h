// The body's pitch (side view) and roll (front view): the car tilted by a
// fraction of the angle, an arc growing with it, and the angle with its sign.
#ifndef GMLX_WIDGET_PITCH_ORVANE_H
#define GMLX_WIDGET_PITCH_ORVANE_H

#include "View/Widget/DashboardGadget.h"

#include <QPixmap>
#include <QPoint>
#include <QRect>

// What the pitch and the roll gadget share: the drawing, with their numbers.
class AttitudeGadget : public DashboardGadget {
    Q_OBJECT

public:
    struct Geometry {
        double limit;     // shown value limited to -limit .. limit
        double tiltScale; // tilt = shown / tiltDivisor x tiltScale
        double tiltDivisor;
        QPoint carAt;  // where the car picture is drawn
        QRect arcRect; // before the 10-pixel move
        double gradientEnd;
        int textPixels;
        int textY;
        int degreePixels;
    };

    // The shown value, limited.
    double shownValue() const { return m_shown; }
    double value() const { return m_value; }
    // The car's turn and the arc's span (sixteenths) for the shown value.
    double tilt() const;
    int arcSpan() const;

protected:
    AttitudeGadget(const QString& name, QWidget* parent, const Setup& setup, const Geometry& geometry,
                   const char* background, const char* car);

    void takeSamples(const QVector<double>& samples) override;
    void unloadVisualizedData() override;
    void paintEvent(QPaintEvent* event) override;

private:
    Geometry m_geometry;
    QPixmap m_background;
    QPixmap m_car;
    double m_value = 0.0;
    double m_shown = 0.0;
};

class Widget_pitchOrvane : public AttitudeGadget {
    Q_OBJECT

public:
    Q_INVOKABLE explicit Widget_pitchOrvane(const QString& name = QString(), QWidget* parent = nullptr);

protected:
    QString channelCountTitle() const override;
    QString channelCountText() const override;
};

class Widget_rollOrvane : public AttitudeGadget {
    Q_OBJECT

public:
    Q_INVOKABLE explicit Widget_rollOrvane(const QString& name = QString(), QWidget* parent = nullptr);

protected:
    QString channelCountTitle() const override;
    QString channelCountText() const override;
};

#endif
