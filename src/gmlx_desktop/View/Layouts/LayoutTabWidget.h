// The layout tabs of the layout manager: one tab per layout, renamed by a
// double click on its tab.
#ifndef GMLX_LAYOUT_TAB_WIDGET_H
#define GMLX_LAYOUT_TAB_WIDGET_H

#include <QTabBar>
#include <QTabWidget>

class LayoutTabBar : public QTabBar {
    Q_OBJECT

public:
    explicit LayoutTabBar(QWidget* parent);

signals:
    void textChanged(int index, const QString& text);

public slots:
    void onDisableTabLayoutDoubleClick(bool disable);

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool m_doubleClickDisabled = false;
};

class LayoutTabWidget : public QTabWidget {
    Q_OBJECT

public:
    explicit LayoutTabWidget(QWidget* parent);

    LayoutTabBar* layoutTabBar() const { return m_bar; }

signals:
    void textChanged(int index, const QString& text);
    void disableTabLayoutDoubleClick(bool disable);

public slots:
    void onDisableTabLayoutDoubleClick(bool disable);

private:
    LayoutTabBar* m_bar;
};

#endif
