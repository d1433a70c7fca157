// A scroll bar over a range of double values: the slider spans a value range
// of its base range, in a million ticks.
#ifndef GMLX_SCROLLBAR_H
#define GMLX_SCROLLBAR_H

#include <QScrollBar>

// Ticks are an internal unit: callers pass and receive doubles, and inversion is undone before a
// range is reported.
class ScrollBar : public QScrollBar {
    Q_OBJECT

public:
    explicit ScrollBar(QWidget* parent);
    ScrollBar(Qt::Orientation orientation, QWidget* parent);
    ScrollBar(double minBase, double maxBase, Qt::Orientation orientation, QWidget* parent);

    void setInverted(bool inverted);
    bool isInverted() const { return m_inverted; }
    double minBaseValue() const { return m_minBase; }
    double maxBaseValue() const { return m_maxBase; }
    double minSliderValue() const;
    double maxSliderValue() const;
    int extent() const;

public slots:
    // Call this before moveSlider, which scales its arguments by the current base.
    virtual void setBase(double min, double max);
    virtual void moveSlider(double min, double max);

signals:
    // These overload the one-argument Qt signals of the same names, so a connection has to spell
    // out the argument types.
    void sliderMoved(Qt::Orientation orientation, double min, double max);
    void valueChanged(Qt::Orientation orientation, double min, double max);

protected:
    void sliderRange(int value, double& min, double& max) const;
    int mapToTick(double value) const;
    double mapFromTick(int tick) const;

private slots:
    void catchValueChanged(int value);
    void catchSliderMoved(int value);

private:
    void init();

    // Whether ticks run against the values; init() sets it from the orientation.
    bool m_inverted = false;
    double m_minBase = 0.0;
    double m_maxBase = 1.0;
    // Ticks for the whole base range, which sets the finest step the slider can show.
    int m_baseTicks = 1000000;
};

#endif
