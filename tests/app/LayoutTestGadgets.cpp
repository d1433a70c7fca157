/*
 * Keeps one curve per added channel, tagged with the message and signal that were set before the
 * channel was added. The curve list's order links the path list to the index-based message and
 * signal lookups.
 */
#include "LayoutTestGadgets.h"

#include "Model/WorkspaceChannel.h"
#include "View/Gadget/GadgetPlugins.h"

QList<QString> TestSignalGadget::getPlottedCurveID() const
{
    QList<QString> ids;
    for (const Curve& curve : m_curves)
        ids.append(curve.path);
    return ids;
}

void TestSignalGadget::addChannelsToPlot(const QList<WorkspaceChannel*>& chList)
{
    TestGadget::addChannelsToPlot(chList);
    // All channels of one call get the same pair, and it is not reset afterwards, so later calls
    // reuse it until setNextChannelSignal changes it.
    for (WorkspaceChannel* channel : chList)
        m_curves.append({channel->getPath(), m_nextMessage, m_nextSignal});
}

KWTR_Message TestSignalGadget::curveMessage(int index) const
{
    // An index outside the list gives the same value as a curve added with no message set.
    return index >= 0 && index < m_curves.size() ? m_curves.at(index).message : DBG_MSG_NOT_A_MESSAGE;
}

KWTR_Signal TestSignalGadget::curveSignal(int index) const
{
    return index >= 0 && index < m_curves.size() ? m_curves.at(index).signal : KWTR_SIG_NONE;
}

void TestSignalGadget::setNextChannelSignal(KWTR_Message message, KWTR_Signal signal)
{
    m_nextMessage = message;
    m_nextSignal = signal;
}

void registerTestGadgets()
{
    TestGadgetPlugin::registerPlugin();
    GadgetPlugins::registerFactory(
        QStringLiteral("TestSignalGadget"),
        [](QObject* parent, WorkspaceDataModel*) { return new TestSignalGadgetPlugin(parent); });
}
