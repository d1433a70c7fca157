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

QMLVideoWrapper::QMLVideoWrapper(const QString& title, const QUrl& scene, QWindow* parent)
    : QWindow(parent), m_endpoint(new ProtocolEndpoint(kPlayerPort, kApplicationPort, this))
{
    // Without its port the player could neither obey nor report.
    if (!m_endpoint->bind())
        return;
    connect(m_endpoint, &ProtocolEndpoint::datagramReceived, this, &QMLVideoWrapper::processDatagram);

    m_view = new QQuickView(scene, parent);
    m_view->setTitle(title);
    m_root = m_view->rootObject();
    m_video = Tools::getItemByName(QStringLiteral("video"), m_root);
    m_canvas = Tools::getItemByName(QStringLiteral("canvas"), m_root);
    if (m_video != nullptr)
        connect(m_video, SIGNAL(posChanged(int)), this, SLOT(onPositionChanged(int)));
    // The user closing the window; the program then quits as well.
    connect(m_view, SIGNAL(closing(QQuickCloseEvent*)), this, SLOT(closing()));
    m_view->setTitle(title);
    m_view->show();
}

QMLVideoWrapper::~QMLVideoWrapper()
{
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
    invokeScene(m_video, "seek", {QVariant::fromValue(position)});
}

void QMLVideoWrapper::setCursorPos(int x, int y)
{
    invokeScene(m_root, "setCursorPos", {x, y});
}

void QMLVideoWrapper::setRPM(int val)
{
    invokeScene(m_root, "setRPM", {val});
}

void QMLVideoWrapper::play()
{
    invokeScene(m_video, "play");
}

void QMLVideoWrapper::pause()
{
    invokeScene(m_video, "pause");
}

void QMLVideoWrapper::stop()
{
    invokeScene(m_video, "stop");
}

void QMLVideoWrapper::processDatagram(const QByteArray& data)
{
    if (data.isEmpty())
        return;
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
        const std::optional<QVector<PathElement>> path = readPath(data);
        if (!path)
            return;
        for (const PathElement& element : *path) {
            if (element.type == PathElement::MoveTo)
                invokeScene(m_root, "startPoint", {element.x, element.y});
            else if (element.type == PathElement::LineTo)
                invokeScene(m_root, "addPoint", {element.x, element.y});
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
        std::_Exit(0);
    }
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
    if (!command.hasArgument)
        return;
    const QString& argument = command.argument;
    // A number that does not parse is dropped: taken as 0 it would move the
    // video to its start.
    if (word == Word::sendRPM) {
        if (const std::optional<int> value = parseInt(argument))
            setRPM(*value);
    } else if (word == Word::setNotifyInterval) {
        if (const std::optional<int> value = parseInt(argument))
            setNotifyInterval(*value);
    } else if (word == Word::currentPosition) {
        if (const std::optional<std::pair<int, int>> position = parsePosition(argument))
            setCursorPos(position->first, position->second);
    } else if (word == Word::setMedia) {
        // Only a local file: the player fetches nothing from the network.
        if (const std::optional<QUrl> url = localMediaUrl(argument))
            setMedia(*url);
    } else if (word == Word::setPosition) {
        if (const std::optional<qint64> value = parseInt64(argument))
            setPosition(*value);
    } else if (word == Word::show) {
        if (m_view != nullptr)
            m_view->setVisible(argument == QLatin1String("true"));
    } else if (isSceneWord(word)) {
        invokeScene(m_root, word.toLatin1().constData(), {argument});
    }
}

void QMLVideoWrapper::sendCommand(const QString& data)
{
    m_endpoint->send(data.toUtf8());
}

void QMLVideoWrapper::onPositionChanged(int val)
{
    m_endpoint->send(commandDatagram(Word::tick, QString::number(val)));
}

void QMLVideoWrapper::closing()
{
    if (m_exitingSent)
        return;
    m_exitingSent = true;
    m_endpoint->send(commandDatagram(Word::exiting));
}

void QMLVideoWrapper::invokeScene(QObject* target, const char* function, const QVariantList& arguments)
{
    if (target == nullptr)
        return;
    QByteArray signature = QByteArray(function) + '(';
    for (int i = 0; i < arguments.size(); ++i)
        signature += i == 0 ? "QVariant" : ",QVariant";
    signature += ')';
    const int index = target->metaObject()->indexOfMethod(signature.constData());
    if (index < 0)
        return;
    const QMetaMethod method = target->metaObject()->method(index);
    switch (arguments.size()) {
    case 0:
        method.invoke(target, Qt::DirectConnection);
        break;
    case 1:
        method.invoke(target, Qt::DirectConnection, Q_ARG(QVariant, arguments.at(0)));
        break;
    default:
        method.invoke(target, Qt::DirectConnection, Q_ARG(QVariant, arguments.at(0)),
                      Q_ARG(QVariant, arguments.at(1)));
        break;
    }
}
