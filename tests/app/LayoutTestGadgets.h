// A second test-only gadget kind for the layout manager's tests: the test
// gadget that also plots signals of packed debug messages, one curve per
// message signal, as the plots do.
#ifndef ORVANE_LAYOUT_TEST_GADGETS_H
#define ORVANE_LAYOUT_TEST_GADGETS_H

#include "TestGadgets.h"
#include "View/DebugMessages/MessageSignalCurves.h"

#include <QList>

class TestSignalGadget : public TestGadget, public MessageSignalCurves {
    Q_OBJECT

public:
    struct Curve {
        QString path;
        KWTR_Message message;
        KWTR_Signal signal;
    };

    using TestGadget::TestGadget;

    const QList<Curve>& curves() const { return m_curves; }

    QList<QString> getPlottedCurveID() const override;
    void addChannelsToPlot(const QList<WorkspaceChannel*>& chList) override;
    KWTR_Message curveMessage(int index) const override;
    KWTR_Signal curveSignal(int index) const override;
    void setNextChannelSignal(KWTR_Message message, KWTR_Signal signal) override;

private:
    QList<Curve> m_curves;
    KWTR_Message m_nextMessage = DBG_MSG_NOT_A_MESSAGE;
    KWTR_Signal m_nextSignal = KWTR_SIG_NONE;
};

class TestSignalGadgetPlugin : public QObject, public CustomGadgetInterface {
    Q_OBJECT
    Q_INTERFACES(CustomGadgetInterface)

public:
    explicit TestSignalGadgetPlugin(QObject* parent) : QObject(parent) {}

    QString name() const override { return QStringLiteral("Signal plot"); }
    QString className() const override
    {
        return QString::fromLatin1(TestSignalGadget::staticMetaObject.className());
    }
    QIcon icon() const override { return QIcon(); }
    QString toolTip() const override { return QStringLiteral("New signal plot"); }
    QWidget* createGadget(const QString& name, QWidget* parent) override
    {
        return new TestSignalGadget(name, parent);
    }
};

// Registers both test kinds: "TestGadget" first, then "TestSignalGadget".
void registerTestGadgets();

#endif
