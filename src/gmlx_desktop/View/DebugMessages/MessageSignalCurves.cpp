/*
 * Lets the user choose signals of a debug message and turns the choice into curves of a gadget.
 * The list filled by the first function is what the second one takes.
 */
#include "View/DebugMessages/MessageSignalCurves.h"

#include "Model/WorkspaceChannel.h"
#include "View/DebugMessages/KWTR_SignalSelectionDialog.h"
#include "View/Gadget/AbstractGadget.h"

#include <QWidget>

bool chooseMessageSignals(QWidget* parent, const QString& path, QList<KWTR_Signal>* chosen)
{
    // Reads the parent's window flags, so `parent` must not be null.
    KWTR_SignalSelectionDialog dialog(parent, parent->windowFlags(),
                                      KWTR_MessageManager::getMessageFromChannelPath(path));
    // On cancel *chosen keeps its old content.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    *chosen = dialog.getListOfSelectedSignals();
    return true;
}

void addMessageSignalCurves(AbstractGadget* gadget, WorkspaceChannel* channel,
                            const QList<KWTR_Signal>& signalList)
{
    // The two interfaces are unrelated bases of the gadget class, so only a dynamic_cast gets from
    // one to the other.
    auto* curves = dynamic_cast<MessageSignalCurves*>(gadget);
    if (curves == nullptr)
        return;
    const KWTR_Message message = KWTR_MessageManager::getMessageFromChannelPath(channel->getPath());
    for (KWTR_Signal signal : signalList) {
        // Must precede each add, since the gadget applies it to the next channel added.
        curves->setNextChannelSignal(message, signal);
        gadget->addChannelsToPlot({channel});
    }
    // Clears the pair so that a channel added later is plotted whole.
    curves->setNextChannelSignal(DBG_MSG_NOT_A_MESSAGE, KWTR_SIG_NONE);
}
