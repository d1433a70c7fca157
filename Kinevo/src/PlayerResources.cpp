/*
 * Makes the compiled-in files reachable and loads the two fonts from them, so
 * initPlayerResources() has to run before registerPlayerFonts().
 */
#include "PlayerResources.h"

#include <QFile>
#include <QFontDatabase>
#include <QtGlobal>

void initPlayerResources()
{
    // A linker may leave out a static library's resource object that nothing refers to; this
    // refers to it.
    Q_INIT_RESOURCE(kinevo);
}

QStringList registerPlayerFonts()
{
    static const char* const files[] = {":/fonts/DejaVuSans.ttf", ":/fonts/DejaVuSansMono.ttf"};
    QStringList families;
    for (const char* name : files) {
        QFile file(QString::fromLatin1(name));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const int id = QFontDatabase::addApplicationFontFromData(file.readAll());
        file.close();
        if (id >= 0)
            families += QFontDatabase::applicationFontFamilies(id);
    }
    return families;
}
