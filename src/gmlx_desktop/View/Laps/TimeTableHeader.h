// Title bars of the time table's dock: the title, the exclusive "Times" and
// "Deltas" mode buttons and a close button. TimeTableHeader is the one in
// use; DockWidgetHeader is the taller variant with its bar hidden.
#ifndef GMLX_TIME_TABLE_HEADER_H
#define GMLX_TIME_TABLE_HEADER_H

#include <QSize>
#include <QWidget>

class QPushButton;

class TimeTableHeader : public QWidget {
    Q_OBJECT

public:
    explicit TimeTableHeader(QWidget* parent);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

public slots:
    // Shows the mode buttons; hiding them checks "Times" without a signal.
    void setButtonsEnabled(bool enable);
    void setTimeModeEnabled(bool enable);
    void setDeltaModeEnabled(bool enable);
    // Checks "Times" or "Deltas" without a signal.
    void showTimesMode(bool times);

signals:
    void timesModeClicked();
    void deltaModeClicked();
    void closeClicked();

private:
    QPushButton* m_timesButton = nullptr;
    QPushButton* m_deltasButton = nullptr;
    QWidget* m_modeBox = nullptr;
};

class DockWidgetHeader : public QWidget {
    Q_OBJECT

public:
    explicit DockWidgetHeader(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

signals:
    void timesModeClicked();
    void deltaModeClicked();
};

#endif
