// What the user reads in the main window as the program builds it: every text
// the Italian translation file translates shows in Italian, at start-up and
// after a language change. Pictures go to test-artifacts/look/.
#include "ProgramWindow.h"

#include "Model/AppSettings.h"
#include "View/Layouts/LayoutManager.h"

#include <QAbstractButton>
#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QSet>
#include <QXmlStreamReader>
#include <QtTest>

using namespace AppTestSupport;

namespace {

QString artifact(const QString& name)
{
    const QString folder = QStringLiteral(GMLX_TEST_ARTIFACTS_DIR "/look");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name + QStringLiteral(".png");
}

// The finished messages of a translation file: every source text with a
// translation, and every translation.
struct Catalogue {
    QHash<QString, QString> translationOf;
    QSet<QString> translations;
};

Catalogue readCatalogue(const QString& path)
{
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return catalogue;
    QXmlStreamReader xml(&file);
    QString source;
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
            if (type.isEmpty() && !text.isEmpty()) {
                catalogue.translationOf.insert(source, text);
                catalogue.translations.insert(text);
            }
        }
    }
    return catalogue;
}

// The texts on screen below `root`: labels, buttons, the titles of the docks
// and of the menus in menu bars, and the headers of item views.
QStringList shownTexts(QWidget* root)
{
    QStringList texts;
    const auto shown = [root](const QWidget* widget) {
        return widget->isVisibleTo(root) && root->isVisible();
    };
    for (const QLabel* label : root->findChildren<QLabel*>())
        if (shown(label))
            texts << label->text();
    for (const QAbstractButton* button : root->findChildren<QAbstractButton*>())
        if (shown(button))
            texts << button->text();
    for (const QDockWidget* dock : root->findChildren<QDockWidget*>())
        if (shown(dock) && dock->titleBarWidget() == nullptr)
            texts << dock->windowTitle();
    for (const QMenuBar* bar : root->findChildren<QMenuBar*>())
        if (shown(bar))
            for (const QAction* action : bar->actions())
                texts << action->text();
    for (const QHeaderView* header : root->findChildren<QHeaderView*>()) {
        if (!shown(header) || header->model() == nullptr)
            continue;
        for (int section = 0; section < header->count(); ++section)
            if (!header->isSectionHidden(section))
                texts << header->model()->headerData(section, header->orientation()).toString();
    }
    texts.removeAll(QString());
    return texts;
}

// Shown texts that the catalogue translates but that show untranslated.
QStringList untranslated(const Catalogue& catalogue, QWidget* root)
{
    QStringList left;
    for (const QString& text : shownTexts(root))
        if (catalogue.translationOf.contains(text) && catalogue.translationOf.value(text) != text &&
            !catalogue.translations.contains(text))
            left << text;
    left.removeDuplicates();
    return left;
}

} // namespace

class TestLookFlows : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup() { flushDeferred(); }

    void italianStartShowsEveryTranslatedText();
    void languageChangeReachesEveryText();

private:
    Catalogue m_italian;
};

void TestLookFlows::initTestCase()
{
    m_italian = readCatalogue(QStringLiteral(GMLX_ITALIAN_TS));
    QVERIFY(m_italian.translationOf.size() > 100);
    QCOMPARE(m_italian.translationOf.value(QStringLiteral("Lap Viewer")), QStringLiteral("Vista giri"));
}

void TestLookFlows::init()
{
    QVERIFY(ProgramWindow::freshUser());
}

void TestLookFlows::italianStartShowsEveryTranslatedText()
{
    QVERIFY(AppSettings::makeUserFolder());
    QVERIFY(AppSettings().setLanguage(QStringLiteral("Italiano")));
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QVERIFY(window->loadArchive(ProgramWindow::sampleSession("001_Valmora.hdf5")));
    QCoreApplication::processEvents();
    window->grab().save(artifact(QStringLiteral("italian_start")));

    const QStringList shown = shownTexts(window.get());
    for (const char* text : {"Vista giri", "Tabella tempi", "Dati giro", "PILOTA", "DATA", "FILE", "GIRO"})
        QVERIFY2(shown.contains(QLatin1String(text)), text);
    const QStringList left = untranslated(m_italian, window.get());
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(" | "))));
}

void TestLookFlows::languageChangeReachesEveryText()
{
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QVERIFY(window->loadArchive(ProgramWindow::sampleSession("001_Valmora.hdf5")));
    QStringList shown = shownTexts(window.get());
    for (const char* text : {"Lap Viewer", "Time Table", "DRIVER", "LAP"})
        QVERIFY2(shown.contains(QLatin1String(text)), text);

    window->setLanguage(QStringLiteral("Italiano"));
    QTRY_VERIFY(shownTexts(window.get()).contains(QStringLiteral("PILOTA")));
    window->grab().save(artifact(QStringLiteral("italian_after_change")));
    shown = shownTexts(window.get());
    for (const char* text : {"Vista giri", "Tabella tempi", "PILOTA", "GIRO"})
        QVERIFY2(shown.contains(QLatin1String(text)), text);
    const QStringList left = untranslated(m_italian, window.get());
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(" | "))));

    window->setLanguage(QStringLiteral("English"));
    QTRY_VERIFY(shownTexts(window.get()).contains(QStringLiteral("DRIVER")));
    shown = shownTexts(window.get());
    for (const char* text : {"Lap Viewer", "Time Table", "DRIVER"})
        QVERIFY2(shown.contains(QLatin1String(text)), text);
    for (const char* text : {"Vista giri", "Tabella tempi", "PILOTA"})
        QVERIFY2(!shown.contains(QLatin1String(text)), text);
}

ORVANE_PROGRAM_TEST_MAIN(TestLookFlows)
#include "test_look_flows.moc"
