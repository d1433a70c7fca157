// The interface languages: the compiled-in Italian translation at start-up
// and at run time, with docks that keep their English object names.
#include "AppTestSupport.h"
#include "Model/AppSettings.h"
#include "ProgramActions.h"
#include "View/Layouts/LayoutManager.h"
#include "View/Shell/ChangeWorkspaceNotification.h"
#include "View/Shell/HelpView.h"
#include "View/Shell/MainWindow.h"

#include <QActionGroup>
#include <QDir>
#include <QDockWidget>
#include <QLineEdit>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>
#include <QtTest>

namespace {

// Compared as a list, so the order counts: it is the one in which findChildren() returns the
// docks. These are object names, which stay English whatever the titles show.
const QStringList kDockNames{"Lap Data", "Reference Lap Data", "Telemetry Explorer", "Track Viewer",
                             "Lap Viewer"};

QStringList menuTitles(const MainWindow& window)
{
    QStringList titles;
    for (const QAction* action : window.menuBar()->actions())
        titles << action->text();
    return titles;
}

QStringList dockNames(const MainWindow& window)
{
    QStringList names;
    for (const QDockWidget* dock : window.findChildren<QDockWidget*>())
        names << dock->objectName();
    return names;
}

// Keyed by object name, so the maps of two windows compare equal when the docks stand in the same
// areas, whatever order they were made in and whatever their titles are.
QMap<QString, Qt::DockWidgetArea> dockAreas(const MainWindow& window)
{
    QMap<QString, Qt::DockWidgetArea> areas;
    for (QDockWidget* dock : window.findChildren<QDockWidget*>())
        areas.insert(dock->objectName(), window.dockWidgetArea(dock));
    return areas;
}

} // namespace

class TestTranslations : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { Q_INIT_RESOURCE(gmlx_desktop); }
    // Each test starts without stored settings, so a language or a window layout left by one test
    // cannot reach the next. removeRecursively() also succeeds when the folder does not exist yet.
    void init() { QVERIFY(QDir(AppConstants::USER_DIR()).removeRecursively()); }
    void bothTranslationsAreCompiledIn();
    void italianStartAndRunTimeSwitch();
    void helpViewTitledByTheMainWindow();
    void stateSavedInEnglishRestoresInItalian();
    void workspaceNoticeFollowsTheLanguage();
    void languageSlotTakesAConnectionBySignature();
};

void TestTranslations::bothTranslationsAreCompiledIn()
{
    for (const char* file : {":/translations/gmlx_en.qm", ":/translations/gmlx_it.qm"}) {
        QTranslator translator;
        QVERIFY2(translator.load(QString::fromLatin1(file)), file);
    }
}

void TestTranslations::italianStartAndRunTimeSwitch()
{
    // init() removed the user folder, so it has to exist again before the language is stored; the
    // window then reads the language as it starts.
    QVERIFY(AppSettings::makeUserFolder());
    QVERIFY(AppSettings().setLanguage(QStringLiteral("Italiano")));

    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    // QTRY_COMPARE runs the event loop until the texts match or its time is up, since the texts
    // may change later than the call that causes it.
    QTRY_COMPARE(menuTitles(window), (QStringList{"&Dati", "&Widget", "&Workspace", "&Impostazioni"}));
    QCOMPARE(window.menuBar()->actions().at(0)->menu()->actions().at(0)->text(),
             QStringLiteral("&Apri telemetria..."));
    QCOMPARE(dockNames(window), kDockNames);
    QCOMPARE(window.findChild<QDockWidget*>(QStringLiteral("Telemetry Explorer"))->windowTitle(),
             QStringLiteral("Esplora telemetria"));

    changeLanguage(window, QStringLiteral("English"));
    QTRY_COMPARE(menuTitles(window), (QStringList{"&Data", "&Widgets", "&Workspace", "&Settings"}));
    // The layout manager followed: LAP, REF and CMP stay one exclusive group.
    const QList<QAction*> dataSet = window.layoutManager()->getLapsToolBar()->actions();
    QCOMPARE(dataSet.at(1)->text(), QStringLiteral("REF"));
    QVERIFY(dataSet.at(0)->actionGroup() != nullptr && dataSet.at(0)->actionGroup()->isExclusive());
    // The first three actions must share one group object; separate exclusive groups would let two
    // of them be checked together.
    QCOMPARE(dataSet.at(1)->actionGroup(), dataSet.at(0)->actionGroup());
    QCOMPARE(dataSet.at(2)->actionGroup(), dataSet.at(0)->actionGroup());
    QCOMPARE(window.layoutManager()->getCreatePlotToolBar()->windowTitle(), QStringLiteral("Plot toolbar"));
    QCOMPARE(window.findChild<QDockWidget*>(QStringLiteral("Telemetry Explorer"))->windowTitle(),
             QStringLiteral("Telemetry Explorer"));
    QCOMPARE(AppSettings().language(), QStringLiteral("English"));

    changeLanguage(window, QStringLiteral("Italiano"));
    QTRY_COMPARE(menuTitles(window), (QStringList{"&Dati", "&Widget", "&Workspace", "&Impostazioni"}));
    QCOMPARE(window.findChild<QDockWidget*>(QStringLiteral("Lap Data"))->windowTitle(),
             QStringLiteral("Dati giro"));
    // A language change leaves the status bar's "Ready" alone.
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("Ready"));
    QCOMPARE(dockNames(window), kDockNames);
    QCOMPARE(AppSettings().language(), QStringLiteral("Italiano"));
}

// The user-manual window's title is a text of the main window's.
void TestTranslations::helpViewTitledByTheMainWindow()
{
    AppTestSupport::OneContextTranslator italian("MainWindow");
    QVERIFY(italian.loadItalian());
    const QString english = QStringLiteral("Orvane Telemetry User Manual");
    // The expected title is taken from the translation itself, so rewording it there does not
    // break the test. The null and -1 mean no disambiguation and no plural form.
    const QString translated = italian.translate("MainWindow", english.toLatin1().constData(), nullptr, -1);
    // An untranslated title would equal the English one, and the comparisons below would then pass
    // without any switch.
    QVERIFY(!translated.isEmpty() && translated != english);
    QVERIFY(AppSettings::makeUserFolder());
    QVERIFY(AppSettings().setLanguage(QStringLiteral("Italiano")));

    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    QTRY_COMPARE(window.helpView()->windowTitle(), translated);
    changeLanguage(window, QStringLiteral("English"));
    QTRY_COMPARE(window.helpView()->windowTitle(), english);
}

// Two windows run one after the other: the first moves two docks and closes in English, the second
// starts in Italian and must put them back. The inner block destroys the first window before the
// second is built; the map lives outside it to carry the expected areas over.
void TestTranslations::stateSavedInEnglishRestoresInItalian()
{
    QMap<QString, Qt::DockWidgetArea> english;
    {
        MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // Away from where the window puts them, so a lost state shows.
        auto* lapData = window.findChild<QDockWidget*>(QStringLiteral("Lap Data"));
        auto* explorer = window.findChild<QDockWidget*>(QStringLiteral("Telemetry Explorer"));
        const Qt::DockWidgetArea lapArea = window.dockWidgetArea(lapData);
        const Qt::DockWidgetArea explorerArea = window.dockWidgetArea(explorer);
        // Each dock goes to an area it is not in: the explorer to the top if it was at the bottom,
        // otherwise to the bottom; the lap data to the right if it was on the left, otherwise to
        // the left.
        window.addDockWidget(explorerArea == Qt::BottomDockWidgetArea ? Qt::TopDockWidgetArea
                                                                      : Qt::BottomDockWidgetArea,
                             explorer);
        window.addDockWidget(
            lapArea == Qt::LeftDockWidgetArea ? Qt::RightDockWidgetArea : Qt::LeftDockWidgetArea, lapData);
        english = dockAreas(window);
        // Docks sharing an object name would overwrite each other in the map and make it smaller
        // than the five names.
        QCOMPARE(english.keys().size(), kDockNames.size());
        QVERIFY(window.close());
    }
    QVERIFY(AppSettings().setLanguage(QStringLiteral("Italiano")));

    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    // Confirms that this window really is Italian before the areas are compared. value(0) gives an
    // empty string, not a crash, if there are no menus.
    QCOMPARE(menuTitles(window).value(0), QStringLiteral("&Dati"));
    QCOMPARE(dockAreas(window), english);
}

// The "please wait" notice is a window of its own, hidden until a switch; it
// follows a language change all the same.
void TestTranslations::workspaceNoticeFollowsTheLanguage()
{
    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    const ChangeWorkspaceNotification* notice = window.changeWorkspaceNotification();
    QCOMPARE(notice->text(), QStringLiteral("Change of the workspace in progress, please wait..."));

    changeLanguage(window, QStringLiteral("Italiano"));
    QTRY_COMPARE(notice->text(), QStringLiteral("Cambio del workspace in corso, attendere..."));
    // The language change must update the text without showing the notice.
    QVERIFY(!notice->isVisible());
    changeLanguage(window, QStringLiteral("English"));
    QTRY_COMPARE(notice->text(), QStringLiteral("Change of the workspace in progress, please wait..."));
}

// The window's signals and slots are connected by their signature strings:
// so is the language slot, which switches the interface and stores the
// language.
void TestTranslations::languageSlotTakesAConnectionBySignature()
{
    MainWindow window(QStringLiteral("Orvane Telemetry"), nullptr, Qt::WindowFlags());
    QLineEdit typed;
    // A connection by strings is checked at run time, so a renamed slot or a changed argument type
    // would still compile; connect() then returns false, which fails here.
    QVERIFY(QObject::connect(&typed, SIGNAL(textChanged(QString)), &window, SLOT(setLanguage(QString))));
    // setText() emits textChanged() once with the whole word, so the slot gets a complete language
    // name and no partial one.
    typed.setText(QStringLiteral("Italiano"));
    QTRY_COMPARE(menuTitles(window), (QStringList{"&Dati", "&Widget", "&Workspace", "&Impostazioni"}));
    QCOMPARE(AppSettings().language(), QStringLiteral("Italiano"));
}

ORVANE_QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
