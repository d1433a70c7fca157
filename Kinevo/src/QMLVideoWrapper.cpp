/*
 * Turns datagrams from the endpoint into calls and property changes on the QML scene. The
 * constructor binds, loads the scene and looks up its functions; from then on processDatagram()
 * sorts each datagram by its first byte into image, path or text, and dispatchCommand() picks the
 * slot for a text command. Calls reach the scene through invokeScene(), which tolerates missing
 * targets, so a scene may define just part of the functions. Position changes travel the other
 * way, as "tick" datagrams.
 */
#include "QMLVideoWrapper.h"

#include "Tools.h"
#include "protocol/PlayerProtocol.h"
#include "protocol/ProtocolEndpoint.h"

#include <QMetaMethod>
#include <QQuickItem>
#include <QQuickView>
#include <QtDebug>

#include <cstdio>
#include <cstdlib>

using namespace PlayerProtocol;

// After a failed bind the item pointers stay null and the functions invalid, which the slots below
// tolerate. The caller has to check isListening().
QMLVideoWrapper::QMLVideoWrapper(const QString& title, const QUrl& scene, QWindow* parent)
    : QWindow(parent), m_endpoint(new ProtocolEndpoint(kPlayerPort, kApplicationPort, this))
{
    // Without its port the player could neither obey nor report.
    if (!m_endpoint->bind())
        return;
    // Connecting before the scene exists is harmless: datagrams are delivered from the event loop,
    // which does not run during construction.
    connect(m_endpoint, &ProtocolEndpoint::datagramReceived, this, &QMLVideoWrapper::processDatagram);

    m_view = new QQuickView(scene, parent);
    m_view->setTitle(title);
    // The root is available at once because a qrc scene loads synchronously; the lookups below
    // depend on it.
    m_root = m_view->rootObject();
    m_video = Tools::getItemByName(QStringLiteral("video"), m_root);
    m_canvas = Tools::getItemByName(QStringLiteral("canvas"), m_root);
    // Needs m_root and m_video already set, since it resolves the functions on their meta-objects.
    findSceneFunctions();
    if (m_video != nullptr)
        connect(m_video, SIGNAL(posChanged(int)), this, SLOT(onPositionChanged(int)));
    m_view->setTitle(title);
    m_view->show();
}

QMLVideoWrapper::~QMLVideoWrapper()
{
    // The view is not a child of this object, unlike the endpoint, so it is deleted here; null
    // after a failed bind is fine.
    delete m_view;
}

bool QMLVideoWrapper::isListening() const
{
    return m_endpoint->isBound();
}

QString QMLVideoWrapper::listenError() const
{
    return m_endpoint->errorString();
}

void QMLVideoWrapper::setNotifyInterval(int milliSeconds)
{
    if (m_video != nullptr)
        m_video->setProperty("notifyInterval", milliSeconds);
}

void QMLVideoWrapper::setMedia(const QUrl& path)
{
    if (m_video != nullptr)
        m_video->setProperty("source", path);
}

void QMLVideoWrapper::setPosition(qlonglong position)
{
    // The cast to QVariant keeps all 64 bits; seek is looked up with one untyped argument.
    invokeScene(m_video, m_seek, QVariant::fromValue(position));
}

void QMLVideoWrapper::setCursorPos(int x, int y)
{
    invokeScene(m_root, m_setCursorPos, x, y);
}

void QMLVideoWrapper::setRPM(int val)
{
    invokeScene(m_root, m_setRPM, val);
}

void QMLVideoWrapper::play()
{
    invokeScene(m_video, m_play);
}

void QMLVideoWrapper::pause()
{
    invokeScene(m_video, m_pause);
}

void QMLVideoWrapper::stop()
{
    invokeScene(m_video, m_stop);
}

void QMLVideoWrapper::processDatagram(const QByteArray& data)
{
    // The marker tests below read byte 0, which an empty datagram does not have.
    if (data.isEmpty())
        return;
    // Without a canvas an image datagram falls through to dispatchCommand(), where the leading ";"
    // gives an empty word that matches no command.
    if (data.at(0) == kImageMarker && m_canvas != nullptr) {
        const QString location = QString::fromUtf8(data.mid(1));
        // Only inline image data: a location elsewhere would be fetched.
        if (isImageLocation(location)) {
            qWarning("Received image ");
            m_canvas->setProperty("source", location);
        }
        return;
    }
    if (data.at(0) == kPathMarker) {
        // The whole path is checked before the first point is drawn, so a malformed one leaves the
        // scene untouched.
        const std::optional<QVector<PathElement>> path = readPath(data);
        if (!path)
            return;
        // Elements are passed on in stream order, one call each; curve elements are skipped.
        for (const PathElement& element : *path) {
            if (element.type == PathElement::MoveTo)
                invokeScene(m_root, m_startPoint, element.x, element.y);
            else if (element.type == PathElement::LineTo)
                invokeScene(m_root, m_addPoint, element.x, element.y);
        }
        return;
    }
    dispatchCommand(data);
}

void QMLVideoWrapper::dispatchCommand(const QByteArray& data)
{
    const Command command = splitCommand(data);
    const QString& word = command.word;
    if (word == Word::exit) {
        // At once, without leaving the event loop, so no "exiting;" follows.
        std::fflush(nullptr);
        // _Exit runs no destructors and need not flush stdio, hence the explicit flush before it.
        std::_Exit(0);
    }
    // The transport words are tested before the argument check, so both "play" and "play;" work.
    if (word == Word::play) {
        play();
        return;
    }
    if (word == Word::pause) {
        pause();
        return;
    }
    if (word == Word::stop) {
        stop();
        return;
    }
    // The words below need a ";". With an empty argument they still run: "sendRPM;" sets 0.
    if (!command.hasArgument)
        return;
    const QString& argument = command.argument;
    if (word == Word::sendRPM) {
        setRPM(parseInt(argument));
    } else if (word == Word::setNotifyInterval) {
        setNotifyInterval(parseInt(argument));
    } else if (word == Word::currentPosition) {
        // "currentPosition;12#34" becomes setCursorPos(12, 34); an argument without "#" is
        // ignored.
        if (const std::optional<std::pair<int, int>> position = parsePosition(argument))
            setCursorPos(position->first, position->second);
    } else if (word == Word::setMedia) {
        // Only a local file: the player fetches nothing from the network.
        if (const std::optional<QUrl> url = localMediaUrl(argument))
            setMedia(*url);
    } else if (word == Word::setPosition) {
        setPosition(parseInt64(argument));
    } else if (word == Word::show) {
        // Any argument other than exactly "true" hides the view.
        if (m_view != nullptr)
            m_view->setVisible(argument == QLatin1String("true"));
    } else {
        // Words with no setter in the loaded scene, unknown ones included, end here without
        // effect.
        const auto setter = m_textSetters.constFind(word);
        if (setter != m_textSetters.cend())
            invokeScene(m_root, *setter, argument);
    }
}

void QMLVideoWrapper::sendCommand(const QString& data)
{
    // Sent as given: the caller supplies the word and its ";" separator.
    m_endpoint->send(data.toUtf8());
}

void QMLVideoWrapper::onPositionChanged(int val)
{
    m_endpoint->send(commandDatagram(Word::tick, QString::number(val)));
}

void QMLVideoWrapper::closing()
{
    m_endpoint->send(commandDatagram(Word::exiting));
}

namespace {

// The scene's functions are untyped: each argument is a QVariant.
QMetaMethod sceneFunction(const QObject* target, const QString& name, int argumentCount)
{
    if (target == nullptr)
        return QMetaMethod();
    // indexOfMethod() compares normalized signatures, so there are no spaces: "setCursorPos" with
    // 2 arguments gives "setCursorPos(QVariant,QVariant)". A function with another argument count
    // or typed arguments is not found.
    QByteArray signature = name.toLatin1() + '(';
    for (int i = 0; i < argumentCount; ++i)
        signature += i == 0 ? "QVariant" : ",QVariant";
    signature += ')';
    const int index = target->metaObject()->indexOfMethod(signature.constData());
    return index < 0 ? QMetaMethod() : target->metaObject()->method(index);
}

} // namespace

// The results belong to the meta-objects of the present root and video item; loading another scene
// would require a new lookup.
void QMLVideoWrapper::findSceneFunctions()
{
    m_play = sceneFunction(m_video, QStringLiteral("play"), 0);
    m_pause = sceneFunction(m_video, QStringLiteral("pause"), 0);
    m_stop = sceneFunction(m_video, QStringLiteral("stop"), 0);
    m_seek = sceneFunction(m_video, QStringLiteral("seek"), 1);
    m_setCursorPos = sceneFunction(m_root, QStringLiteral("setCursorPos"), 2);
    m_setRPM = sceneFunction(m_root, QStringLiteral("setRPM"), 1);
    m_startPoint = sceneFunction(m_root, QStringLiteral("startPoint"), 2);
    m_addPoint = sceneFunction(m_root, QStringLiteral("addPoint"), 2);
    for (const QString& word : sceneWords()) {
        const QMetaMethod setter = sceneFunction(m_root, word, 1);
        if (setter.isValid())
            m_textSetters.insert(word, setter);
    }
}

void QMLVideoWrapper::invokeScene(QObject* target, const QMetaMethod& function, const QVariant& first,
                                  const QVariant& second)
{
    if (target == nullptr || !function.isValid())
        return;
    // The function's own parameter count decides how many values are passed. Lookups ask for 0, 1
    // or 2, so the default case means two.
    switch (function.parameterCount()) {
    case 0:
        // A direct connection runs the function before returning, which keeps path points and
        // commands in order.
        function.invoke(target, Qt::DirectConnection);
        break;
    case 1:
        function.invoke(target, Qt::DirectConnection, Q_ARG(QVariant, first));
        break;
    default:
        function.invoke(target, Qt::DirectConnection, Q_ARG(QVariant, first), Q_ARG(QVariant, second));
        break;
    }
}
