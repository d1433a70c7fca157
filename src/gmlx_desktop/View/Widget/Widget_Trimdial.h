// The drive-mode selector: one picture out of a fixed set, chosen by the
// selector position, the traction-control state and the suspension mode.
#ifndef GMLX_WIDGET_TRIMDIAL_H
#define GMLX_WIDGET_TRIMDIAL_H

#include "View/Widget/DashboardGadget.h"

#include <QMap>
#include <QPixmap>

class Widget_Trimdial : public DashboardGadget {
    Q_OBJECT

public:
    Q_INVOKABLE explicit Widget_Trimdial(const QString& name = QString(), QWidget* parent = nullptr);

    // The key of the picture shown: 1..5 (normal), 11..15 (soft), else 0.
    static int modeKey(double selectorPosition, double tractionControlState, double suspensionMode);
    // The resource path of each key's picture.
    static const QMap<int, QString>& modePicturePaths();

protected:
    QString channelCountTitle() const override;
    QString channelCountText() const override;
    void takeSamples(const QVector<double>& samples) override;
    void unloadVisualizedData() override;
    void paintEvent(QPaintEvent* event) override;

private:
    double m_selectorPosition = 0.0;
    double m_tractionControlState = 0.0;
    double m_suspensionMode = 0.0;
    QMap<int, QPixmap> m_modePictures;
};

#endif
