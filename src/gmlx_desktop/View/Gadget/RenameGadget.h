// The rename dialog of the gadgets: asks for a new window title that no other
// gadget of any layout has, until the user gives one or cancels.
#ifndef GMLX_RENAME_GADGET_H
#define GMLX_RENAME_GADGET_H

#include <QString>

class QWidget;

// `takenText` is the gadget's own refusal of a taken name, with "%1" for the
// name. A " - [LAP]" suffix of the title stays on the new title.
void renameGadget(QWidget* gadget, const QString& takenText);

#endif
