// Texts crossing between the application and the framework.
//
// Item names and workspace paths travel as UTF-8 both ways, so a name written
// through the framework reads back as the same text. File names travel in the
// file system's encoding (the one QFile uses), so the framework opens the very
// file that QFile sees.
#ifndef GMLX_FWK_TEXT_H
#define GMLX_FWK_TEXT_H

#include <QByteArray>
#include <QFile>
#include <QString>

namespace FwkText {

inline QByteArray toFwk(const QString& text)
{
    return text.toUtf8();
}

inline QString fromFwk(const char* text)
{
    return text != nullptr ? QString::fromUtf8(text) : QString();
}

inline QByteArray toFwkFile(const QString& fileName)
{
    return QFile::encodeName(fileName);
}

inline QString fromFwkFile(const char* fileName)
{
    return fileName != nullptr ? QFile::decodeName(QByteArray(fileName)) : QString();
}

} // namespace FwkText

#endif
