/*
 * Maps a range of doubles onto the integer ticks of QScrollBar and back. The value holds the tick
 * of the slider's centre and the page step its length, so sliderRange can rebuild both ends from
 * these two. Moves by the user pass through the catch slots, which emit them again as double
 * ranges, while moves made by moveSlider stay silent.
 */
#include "View/PlotWidget/scrollbar.h"

#include <QStyle>
#include <QStyleOptionSlider>

ScrollBar::ScrollBar(QWidget* parent) : QScrollBar(parent)
{
    init();
}

ScrollBar::ScrollBar(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    init();
}

ScrollBar::ScrollBar(double minBase, double maxBase, Qt::Orientation orientation, QWidget* parent)
    : QScrollBar(orientation, parent)
{
    init();
    setBase(minBase, maxBase);
    moveSlider(minBase, maxBase);
}

void ScrollBar::init()
{
    // Vertical ticks grow downwards, so inversion puts the larger values at the top.
    m_inverted = orientation() == Qt::Vertical;
    m_baseTicks = 1000000;
    m_minBase = 0.0;
    m_maxBase = 1.0;
    moveSlider(m_minBase, m_maxBase);
    connect(this, &QAbstractSlider::sliderMoved, this, &ScrollBar::catchSliderMoved);
    connect(this, &QAbstractSlider::valueChanged, this, &ScrollBar::catchValueChanged);
    // Without tracking, valueChanged waits until a dragged slider is released; sliderMoved still
    // reports the drag.
    setTracking(false);
}

void ScrollBar::setInverted(bool inverted)
{
    if (m_inverted == inverted)
        return;
    m_inverted = inverted;
    // The tick stays where it is and now stands for the mirrored range.
    moveSlider(minSliderValue(), maxSliderValue());
}

void ScrollBar::setBase(double min, double max)
{
    if (min == m_minBase && max == m_maxBase)
        return;
    m_minBase = min;
    m_maxBase = max;
    // The old ticks are read against the new base, so the slider keeps its relative place: 25..75
    // of 0..100 becomes 50..150 of 0..200.
    moveSlider(minSliderValue(), maxSliderValue());
}

void ScrollBar::moveSlider(double min, double max)
{
    // For base 0..2000 and slider 500..1000, n is 250000, the centre may run from 125000 to
    // 875000, and the centre 750 lands on tick 375000, or 625000 when inverted.
    const int n = qRound((max - min) / (m_maxBase - m_minBase) * m_baseTicks);
    // Blocked so that a move made by the program is not reported as one by the user.
    blockSignals(true);
    setRange(n / 2, m_baseTicks - n / 2);
    const int step = n / 200;
    setSingleStep(step > 0 ? step : 1);
    setPageStep(n);
    int tick = mapToTick(min + (max - min) / 2);
    if (m_inverted)
        tick = m_baseTicks - tick;
    // Without tracking the position alone would leave the value behind, and
    // the slider range and the page and arrow steps count from the value.
    setValue(tick);
    blockSignals(false);
}

double ScrollBar::minSliderValue() const
{
    double min = 0.0, max = 0.0;
    sliderRange(value(), min, max);
    return min;
}

double ScrollBar::maxSliderValue() const
{
    double min = 0.0, max = 0.0;
    sliderRange(value(), min, max);
    return max;
}

int ScrollBar::mapToTick(double value) const
{
    return static_cast<int>((value - m_minBase) / (m_maxBase - m_minBase) * m_baseTicks);
}

double ScrollBar::mapFromTick(int tick) const
{
    return m_minBase + (m_maxBase - m_minBase) * tick / m_baseTicks;
}

// Takes the tick as an argument because during a drag the reported position is ahead of value().
void ScrollBar::sliderRange(int value, double& min, double& max) const
{
    if (m_inverted)
        value = m_baseTicks - value;
    const int half = pageStep() / 2;
    min = mapFromTick(value - half);
    max = mapFromTick(value + half);
}

void ScrollBar::catchValueChanged(int value)
{
    double min = 0.0, max = 0.0;
    sliderRange(value, min, max);
    emit valueChanged(orientation(), min, max);
}

void ScrollBar::catchSliderMoved(int value)
{
    double min = 0.0, max = 0.0;
    sliderRange(value, min, max);
    emit sliderMoved(orientation(), min, max);
}

int ScrollBar::extent() const
{
    QStyleOptionSlider option;
    option.init(this);
    option.subControls = QStyle::SC_None;
    option.activeSubControls = QStyle::SC_None;
    option.orientation = orientation();
    option.minimum = minimum();
    option.maximum = maximum();
    option.sliderPosition = sliderPosition();
    option.sliderValue = value();
    option.singleStep = singleStep();
    option.pageStep = pageStep();
    option.upsideDown = invertedAppearance();
    if (orientation() == Qt::Horizontal)
        option.state |= QStyle::State_Horizontal;
    return style()->pixelMetric(QStyle::PM_ScrollBarExtent, &option, this);
}
