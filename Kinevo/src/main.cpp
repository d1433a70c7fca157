// Kinevo [title] [overlaid]: the session video player, driven by the
// application over UDP on the loopback interface.
#include "PlayerResources.h"
#include "QMLVideoWrapper.h"
#include "protocol/PlayerProtocol.h"

#include <QGuiApplication>
#include <QUrl>
#include <QtDebug>

#include <cstdio>

int main(int argc, char* argv[])
{
    initPlayerResources();
    QGuiApplication app(argc, argv);

    qWarning().noquote() << "Fonts are" << registerPlayerFonts().join(QLatin1Char(' '));

    const QString title = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const bool overlaid = argc > 2 && qstrcmp(argv[2], "overlaid") == 0;
    const QUrl scene(overlaid ? QStringLiteral("qrc:/qml/overlaidVideo.qml")
                              : QStringLiteral("qrc:/qml/normalVideo.qml"));

    auto* wrapper = new QMLVideoWrapper(title, scene, nullptr);
    if (!wrapper->isListening()) {
        std::fprintf(stderr, "Kinevo: cannot bind 127.0.0.1:%u: %s\n", unsigned(PlayerProtocol::kPlayerPort),
                     qPrintable(wrapper->listenError()));
        delete wrapper;
        return 1;
    }
    QObject::connect(&app, SIGNAL(aboutToQuit()), wrapper, SLOT(closing()));
    const int status = app.exec();
    delete wrapper;
    return status;
}
