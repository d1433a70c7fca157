// Kinevo [title] [overlaid]: the session video player, driven by the
// application over UDP on the loopback interface.
#include "PlayerArguments.h"
#include "PlayerResources.h"
#include "QMLVideoWrapper.h"
#include "protocol/PlayerProtocol.h"

#include <QGuiApplication>
#include <QStringList>
#include <QtDebug>

#include <cstdio>

int main(int argc, char* argv[])
{
    // Resources come first because the fonts and scenes are read from them; the fonts in turn need
    // the application object.
    initPlayerResources();
    QGuiApplication app(argc, argv);

    qWarning().noquote() << "Fonts are" << registerPlayerFonts().join(QLatin1Char(' '));

    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    const PlayerArguments start = playerArguments(arguments);

    auto* wrapper = new QMLVideoWrapper(start.title, start.scene, nullptr);
    // A second player fails here, as the port is not shared, and ends with status 1.
    if (!wrapper->isListening()) {
        std::fprintf(stderr, "Kinevo: cannot bind 127.0.0.1:%u: %s\n", unsigned(PlayerProtocol::kPlayerPort),
                     qPrintable(wrapper->listenError()));
        delete wrapper;
        return 1;
    }
    // The string form reaches closing() although it is protected. aboutToQuit fires while the
    // wrapper and its socket still exist, so "exiting;" can be sent.
    QObject::connect(&app, SIGNAL(aboutToQuit()), wrapper, SLOT(closing()));
    const int status = app.exec();
    // The view has to go before the application object does.
    delete wrapper;
    return status;
}
