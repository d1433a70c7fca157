// Rules on gadget names shared by every dialog that names a gadget and by the
// layout code that lists them.
#ifndef GMLX_GADGET_NAMES_H
#define GMLX_GADGET_NAMES_H

#include <QString>

namespace GadgetNames {

// The translated suffix " - [LAP]" that a layout area appends to the titles of
// the gadgets that show one lap only.
QString lapSuffix();

// `title` with every occurrence of the lap suffix removed: the form in which
// gadget names are compared.
QString withoutLapSuffix(const QString& title);

// Whether a name can be stored and found again as a workspace path: not empty
// and free of the path separator "::".
bool isStorableName(const QString& name);

// The message that refuses a name holding "::".
QString pathSeparatorMessage();

// Whether a title belongs to a sub-window the layout code uses internally;
// such windows are neither saved nor listed in menus.
bool isInternalSubWindowTitle(const QString& title);

// The name of the overlay video gadget's hidden difference plot, one of the
// internal titles.
QString overlayDiffPlotTitle();

} // namespace GadgetNames

#endif
