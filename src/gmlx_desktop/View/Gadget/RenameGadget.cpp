/*
 * Runs the rename dialog in a loop: the titles in use are gathered once beforehand, then each
 * entered text is either set as the window title or refused with a message and asked for again.
 */
#include "View/Gadget/RenameGadget.h"

#include "View/Dialogs/CustomInputDialog.h"
#include "View/Dialogs/CustomMessageBox.h"
#include "View/Gadget/GadgetNames.h"
#include "View/Layouts/LayoutManager.h"

#include <QCoreApplication>
#include <QWidget>

void renameGadget(QWidget* gadget, const QString& takenText)
{
    const LayoutManager* manager = owningLayoutManager(gadget->parent());
    QStringList others = manager != nullptr ? manager->getPlotNames() : QStringList();
    QString title = gadget->windowTitle();
    // Takes out a single entry, the gadget's own, so that confirming the unchanged title is not
    // refused because of itself. This must come before the suffixes are stripped, since the list
    // holds full titles.
    others.removeOne(title);
    // Names are compared without the lap suffix, as gadget creation does.
    for (QString& other : others)
        other = GadgetNames::withoutLapSuffix(other);
    // Read before the next line strips the suffix, which is put back on acceptance.
    const bool hadSuffix = title.contains(GadgetNames::lapSuffix());
    title = GadgetNames::withoutLapSuffix(title);

    const QString dialogTitle = QCoreApplication::translate("Gadget", "Change name");
    for (;;) {
        bool ok = false;
        CustomInputDialog dialog(nullptr);
        const QString text =
            dialog.getText(dialogTitle, QCoreApplication::translate("Gadget", "Enter new name:"), title, &ok);
        if (!ok || text.isEmpty())
            return;
        QString message;
        if (!GadgetNames::isStorableName(text))
            message = GadgetNames::pathSeparatorMessage();
        else if (others.contains(GadgetNames::withoutLapSuffix(text)))
            message = takenText.arg(text);
        if (message.isEmpty()) {
            gadget->setWindowTitle(hadSuffix ? text + GadgetNames::lapSuffix() : text);
            return;
        }
        CustomMessageBox box;
        box.critical(dialogTitle, message);
    }
}
