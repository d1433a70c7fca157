/*
 * Shows a picture scaled to the widget with the name in a coloured band beneath. Scaling is done
 * once per resize, so a repaint only draws the ready pixmap; a press of any mouse button emits
 * clicked.
 */
#include "View/Layouts/GraphicAreaPreview.h"

#include <QPainter>

GraphicAreaPreview::GraphicAreaPreview(const QString& name, const QPixmap& picture, QWidget* parent)
    : QWidget(parent), m_picture(picture), m_name(name)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    setMinimumSize(10, 10);
}

void GraphicAreaPreview::mousePressEvent(QMouseEvent* /*event*/)
{
    emit clicked(false);
}

void GraphicAreaPreview::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Leaves room for the band: with a font height of 14, a widget 100 high gives the picture at
    // most 84.
    const QSize target(width(), height() - fontMetrics().height() - 2);
    if (m_picture.isNull() || target.width() <= 0 || target.height() <= 0)
        m_scaled = QPixmap();
    else
        m_scaled = m_picture.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void GraphicAreaPreview::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_scaled);
    const QRect band(0, m_scaled.height(), m_scaled.width(), fontMetrics().height() + 1);
    painter.fillRect(band, QColor(QStringLiteral("#f07720")));
    painter.drawRect(band);
    painter.setPen(Qt::white);
    painter.drawText(band, Qt::AlignCenter, m_name);
}
