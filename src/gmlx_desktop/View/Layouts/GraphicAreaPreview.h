// One thumbnail of the layout selection page: a picture of the layout with
// its name in a band below.
#ifndef GMLX_GRAPHIC_AREA_PREVIEW_H
#define GMLX_GRAPHIC_AREA_PREVIEW_H

#include <QPixmap>
#include <QWidget>

class GraphicAreaPreview : public QWidget {
    Q_OBJECT

public:
    GraphicAreaPreview(const QString& name, const QPixmap& picture, QWidget* parent);

    QString name() const { return m_name; }
    const QPixmap& scaledPicture() const { return m_scaled; }

signals:
    void clicked(bool checked = false);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QPixmap m_picture;
    QPixmap m_scaled;
    QString m_name;
};

#endif
