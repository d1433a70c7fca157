// The full-screen window of the layout manager for playback: it holds a
// playback bar of its own, relays the bar's layout stepping and lap choice
// and keeps the playback time. Its bar follows the archive state and the
// laps chosen elsewhere and, like the manager's bar, reports the lap it
// selects back to the manager.
#ifndef GMLX_PLAYBACK_AREA_H
#define GMLX_PLAYBACK_AREA_H

#include <QList>
#include <QWidget>

#include <cstdint>

class GraphicArea;
class PlaybackControl;
class QGraphicsScene;
class QGraphicsWidget;
class QPropertyAnimation;
class WorkspaceDataModel;

class PlaybackArea : public QWidget {
    Q_OBJECT

public:
    // How a layout enters the area: from the left when stepping back, from
    // the right when stepping forward.
    enum EnterAnimation { EnterFromLeft = 1, EnterFromRight = 2 };

    PlaybackArea(WorkspaceDataModel* model, QWidget* parent);

    virtual void copyFromMdiArea(GraphicArea* area, PlaybackArea::EnterAnimation animation);
    void setupAnimations();
    void setLayout(int layout, int layoutCount);
    double time() const { return m_time; }
    PlaybackControl* playbackControl() const { return m_playbackControl; }

    bool eventFilter(QObject* object, QEvent* event) override;

signals:
    void goToTime(double time);
    void leftLayoutSelected();
    void rightLayoutSelected();
    void lapChanged(const QString& eventNameBegin, const QString& eventDataBegin, const QString& eventNameEnd,
                    const QString& eventDataEnd, uint32_t timeBegin, uint32_t timeEnd, int archiveIndex,
                    const QString& group);

public slots:
    virtual void archiveStatusUpdate(bool isOpen, int archiveIndex, const QString& archiveName);
    virtual void updateTime(double time);
    void showFullScreen();
    void lapChangedSlot(const QString& eventNameBegin, const QString& eventDataBegin,
                        const QString& eventNameEnd, const QString& eventDataEnd, uint32_t timeBegin,
                        uint32_t timeEnd, int archiveIndex, const QString& groupPath);

private slots:
    void deleteGadgets();
    void startFadeOutRight();
    void startFadeOutLeft();

private:
    double m_time = 0.0;
    PlaybackControl* m_playbackControl = nullptr;
    // The object whose playback slots the bar's buttons reach while gadgets
    // are shown here; nothing sets one.
    QObject* m_receiver = nullptr;
    QList<QGraphicsWidget*> m_proxies;
    QGraphicsScene* m_scene = nullptr;
    QPropertyAnimation* m_fadeOutRight = nullptr;
    QPropertyAnimation* m_fadeOutLeft = nullptr;
};

#endif
