// The player's hub: owns the protocol socket and the view of the scene, turns
// the application's datagrams into property changes and function calls on
// the scene, and reports the video's position back. The wrapper window itself
// is never shown.
#ifndef KINEVO_QML_VIDEO_WRAPPER_H
#define KINEVO_QML_VIDEO_WRAPPER_H

#include <QByteArray>
#include <QHash>
#include <QMetaMethod>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QWindow>

class ProtocolEndpoint;
class QQuickView;

class QMLVideoWrapper : public QWindow {
    Q_OBJECT

public:
    // Binds the player's port first; when another socket holds it, no view is
    // created and isListening() is false.
    QMLVideoWrapper(const QString& title, const QUrl& scene, QWindow* parent);
    ~QMLVideoWrapper() override;

    bool isListening() const;
    QString listenError() const;

    QQuickView* view() const { return m_view; }
    QObject* rootItem() const { return m_root; }
    QObject* videoItem() const { return m_video; }

public slots:
    void setNotifyInterval(int milliSeconds);
    void setMedia(const QUrl& path);
    void setPosition(qlonglong position);
    void setCursorPos(int x, int y);
    void setRPM(int val);
    void play();
    void pause();
    void stop();
    void processDatagram(const QByteArray& data);
    void sendCommand(const QString& data);

protected slots:
    void onPositionChanged(int val);
    // Sends "exiting;"; the program calls it as it quits.
    void closing();

private:
    // The functions the commands call, looked up once when the scene is
    // loaded; a function the scene does not define stays invalid.
    void findSceneFunctions();
    // Calls a function of the scene's root or video item found by
    // findSceneFunctions(); an invalid one is skipped without a warning.
    static void invokeScene(QObject* target, const QMetaMethod& function, const QVariant& first = QVariant(),
                            const QVariant& second = QVariant());
    void dispatchCommand(const QByteArray& data);

    ProtocolEndpoint* m_endpoint;
    QQuickView* m_view = nullptr;
    QObject* m_root = nullptr;
    QObject* m_video = nullptr;
    QObject* m_canvas = nullptr;
    QMetaMethod m_play;
    QMetaMethod m_pause;
    QMetaMethod m_stop;
    QMetaMethod m_seek;
    QMetaMethod m_setCursorPos;
    QMetaMethod m_setRPM;
    QMetaMethod m_startPoint;
    QMetaMethod m_addPoint;
    // The root's text setters by their command word.
    QHash<QString, QMetaMethod> m_textSetters;
};

#endif
