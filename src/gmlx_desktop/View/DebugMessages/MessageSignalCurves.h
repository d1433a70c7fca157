// What a gadget that plots the signals of packed debug messages tells the
// layout manager, so that saved layouts keep each curve's message and signal:
// a gadget class derives from it beside AbstractGadget.
#ifndef GMLX_MESSAGE_SIGNAL_CURVES_H
#define GMLX_MESSAGE_SIGNAL_CURVES_H

#include "View/KWTR_MessageManager.h"

#include <QList>

class AbstractGadget;
class QWidget;
class WorkspaceChannel;

class MessageSignalCurves {
public:
    // The message and signal of the gadget's curve `index` (in the order of
    // getPlottedCurveID); DBG_MSG_NOT_A_MESSAGE and KWTR_SIG_NONE when the curve
    // shows a whole channel or does not exist.
    virtual KWTR_Message curveMessage(int index) const = 0;
    virtual KWTR_Signal curveSignal(int index) const = 0;
    // The message and signal that the next channel added becomes a curve of.
    virtual void setNextChannelSignal(KWTR_Message message, KWTR_Signal signal) = 0;

protected:
    ~MessageSignalCurves() = default;
};

// Asks, in the modal signal dialog over `parent`, which signals of the
// debug-message channel at `path` to plot; false when the user cancels.
bool chooseMessageSignals(QWidget* parent, const QString& path, QList<KWTR_Signal>* chosen);

// Adds to `gadget` one curve of the debug-message channel `channel` per signal
// in `signalList`, in list order; nothing when the gadget plots no message
// signals.
void addMessageSignalCurves(AbstractGadget* gadget, WorkspaceChannel* channel,
                            const QList<KWTR_Signal>& signalList);

#endif
