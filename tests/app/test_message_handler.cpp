// The message handler of the Qt tests: an unexpected warning or critical
// message fails the running test; allowed and expected ones and debug lines
// pass. CTest runs the failing functions on their own and checks the report.
#include "AppTestSupport.h"

#include "Model/WorkspaceFilterModel.h"

#include <QRegularExpression>

class TestMessageHandler : public QObject {
    Q_OBJECT

private slots:
    void allowedAndExpectedPass();
    void unexpectedWarningFails();
    void unexpectedCriticalFails();
};

void TestMessageHandler::allowedAndExpectedPass()
{
    qDebug() << "a debug line";
    // The catalogue's warning is on the allow-list.
    QCOMPARE(WorkspaceFilterModel::getChannelsDesc().size(), 76);
    AppTestSupport::expectMessage(QtWarningMsg, "an expected warning");
    qWarning("an expected warning");
    AppTestSupport::expectMessage(QtCriticalMsg,
                                  QRegularExpression(QStringLiteral("^expected critical \\d+$")));
    qCritical("expected critical 42");
}

void TestMessageHandler::unexpectedWarningFails()
{
    // A connection by signature to a signal that does not exist: Qt only
    // warns and returns false.
    QObject sender;
    QObject receiver;
    QObject::connect(&sender, SIGNAL(gone()), &receiver, SLOT(deleteLater()));
}

void TestMessageHandler::unexpectedCriticalFails()
{
    // An expectation of another test function does not cover it.
    qCritical("an expected warning");
}

ORVANE_QTEST_MAIN(TestMessageHandler)
#include "test_message_handler.moc"
