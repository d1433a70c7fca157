#include "View/Gadget/GadgetNames.h"

#include <QCoreApplication>
#include <QStringList>

namespace {

const QString kOverlayDiffPlotTitle = QStringLiteral("__Brumo__");
// Sub-windows the layout code makes for itself.
const QStringList kInternalSubWindowTitles = {QStringLiteral("__Brumo2"), kOverlayDiffPlotTitle};

} // namespace

namespace GadgetNames {

QString lapSuffix()
{
    return QCoreApplication::translate("GraphicArea", " - [LAP]");
}

QString withoutLapSuffix(const QString& title)
{
    QString name = title;
    return name.remove(lapSuffix());
}

bool isStorableName(const QString& name)
{
    return !name.isEmpty() && !name.contains(QLatin1String("::"));
}

QString pathSeparatorMessage()
{
    return QCoreApplication::translate("Gadget", "A name may not contain \"::\", enter a different name");
}

bool isInternalSubWindowTitle(const QString& title)
{
    // The area gives a shown caption the lap suffix.
    return kInternalSubWindowTitles.contains(withoutLapSuffix(title));
}

QString overlayDiffPlotTitle()
{
    return kOverlayDiffPlotTitle;
}

} // namespace GadgetNames
