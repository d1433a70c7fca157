#include "View/Dialogs/NameDialog.h"

#include "View/Dialogs/CustomInputDialog.h"
#include "View/Dialogs/CustomMessageBox.h"
#include "View/Gadget/GadgetNames.h"

namespace NameDialog {

QString ask(QWidget* parent, const NamePrompt& prompt, QString name)
{
    for (;;) {
        // A name handed in is taken as it stands: a saved layout may hold one
        // with "::", and asking again there would drop its gadget.
        const bool typed = name.isEmpty();
        if (typed) {
            bool ok = false;
            CustomInputDialog dialog(parent);
            name = dialog.getText(prompt.title, prompt.label, prompt.proposal, &ok);
            if (!ok || name.isEmpty())
                return QString();
        }
        if (typed && !GadgetNames::isStorableName(name)) {
            CustomMessageBox box;
            box.critical(prompt.conflictTitle, GadgetNames::pathSeparatorMessage());
        } else if (prompt.taken.contains(name, Qt::CaseSensitive)) {
            CustomMessageBox box;
            box.critical(prompt.conflictTitle, prompt.conflictText.arg(name));
        } else {
            return name;
        }
        name.clear();
    }
}

} // namespace NameDialog
