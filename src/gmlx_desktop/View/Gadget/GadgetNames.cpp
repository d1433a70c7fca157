#include "View/Gadget/GadgetNames.h"

#include <QCoreApplication>

namespace {

const QString kOverlayDiffPlotTitle = QStringLiteral("__Brumo__");
const QString kInternalWindowTitle = QStringLiteral("__Brumo2");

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
    // Only the overlay's plot is matched with its lap suffix: "__Brumo2" with
    // the suffix is the caption of a user's gadget of that name.
    return title == kInternalWindowTitle || withoutLapSuffix(title) == kOverlayDiffPlotTitle;
}

QString overlayDiffPlotTitle()
{
    return kOverlayDiffPlotTitle;
}

} // namespace GadgetNames
