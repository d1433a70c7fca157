// The user-manual window under a real display (WebEngine).
#include "AppTestSupport.h"
#include "ModalDriver.h"
#include "View/Shell/HelpView.h"

#include <QDir>
#include <QFile>
#include <QInputDialog>
#include <QMessageBox>
#include <QtTest>

// Checks the manual window against a real web engine: how it sits under its parent, how it loads
// the manual from the help folder beside the test program, and what a page receives when the user
// cancels its question. Loads and script results arrive later through the event loop, so the tests
// wait for a signal or a flag for up to 30 seconds before they compare anything.
class TestHelpView : public QObject {
    Q_OBJECT

private slots:
    void builtAsAHiddenWindowOfItsParent();
    void loadsTheManualFromTheApplicationFolder();
    void confirmAndPromptKeepTheEnginesDialogs_data();
    void confirmAndPromptKeepTheEnginesDialogs();
};

void TestHelpView::builtAsAHiddenWindowOfItsParent()
{
    QWidget window;
    auto* view = new HelpView(&window);
    QCOMPARE(view->objectName(), QStringLiteral("helpView"));
    QCOMPARE(view->parentWidget(), &window);
    QVERIFY(view->isWindow());
    QVERIFY(view->isHidden());
    QVERIFY(dynamic_cast<ExtendedWebPage*>(view->page()) != nullptr);
    QCOMPARE(window.findChild<QWebEngineView*>(QStringLiteral("helpView")), view);
}

void TestHelpView::loadsTheManualFromTheApplicationFolder()
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/help");
    const bool hadFolder = QDir(folder).exists();
    QVERIFY(QDir().mkpath(folder));
    QFile manual(folder + QStringLiteral("/index.html"));
    const bool hadManual = manual.exists();
    // A manual that is already there is used as it is. The small page is written only when none
    // exists, and the two flags remember what has to be removed again.
    if (!hadManual) {
        QVERIFY(manual.open(QIODevice::WriteOnly));
        manual.write("<html><head><title>Manual</title></head><body>Help</body></html>");
        manual.close();
    }
    QWidget window;
    HelpView view(&window);
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.loadHelpView();
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 30000);
    // The results are copied before the clean-up and checked after it, because a failing check
    // returns at once and would leave the page and folder behind.
    const bool ok = loaded.at(0).at(0).toBool();
    const QUrl url = view.url();
    const QString title = view.title();
    if (!hadManual) {
        manual.remove();
    }
    if (!hadFolder) {
        QDir().rmdir(folder);
    }
    QVERIFY(ok);
    QCOMPARE(url, QUrl::fromLocalFile(folder + QStringLiteral("/index.html")));
    // The title is known only for the page written above.
    if (!hadManual) {
        QCOMPARE(title, QStringLiteral("Manual"));
    }
}

void TestHelpView::confirmAndPromptKeepTheEnginesDialogs_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("confirm") << "confirm('Delete the lap?')" << QVariant(false);
    // Cancelling a prompt gives the script null, which String() turns into the text "null".
    QTest::newRow("prompt") << "String(prompt('Name?', 'lap'))" << QVariant(QStringLiteral("null"));
}

// A page asking the user is answered by the user through the engine's own
// dialog; cancelling it reaches the page, no forced "yes".
void TestHelpView::confirmAndPromptKeepTheEnginesDialogs()
{
    QFETCH(QString, script);
    QFETCH(QVariant, expected);
    QWidget window;
    HelpView view(&window);
    QSignalSpy loaded(&view, &QWebEngineView::loadFinished);
    view.setHtml(QStringLiteral("<html><body>page</body></html>"), QUrl(QStringLiteral("http://localhost/")));
    QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 30000);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    bool asked = false;
    // Set up before the script starts, since the script gets no answer until its dialog is closed.
    onNextModal([&](QWidget* modal) {
        asked = true;
        QTest::keyClick(modal, Qt::Key_Escape);
    });
    QVariant answer;
    bool answered = false;
    view.page()->runJavaScript(script, [&](const QVariant& result) {
        answer = result;
        answered = true;
    });
    QTRY_VERIFY_WITH_TIMEOUT(answered, 30000);
    // Without this check, an answer given with no dialog shown could pass.
    QVERIFY(asked);
    QCOMPARE(answer, expected);
}

ORVANE_QTEST_MAIN(TestHelpView)
#include "test_help_view.moc"
