// What the user reads in the main window as the program builds it: every text
// the Italian translation file translates shows in Italian, at start-up and
// after a language change, and the standard popups under the window's dark
// style sheet (the settings' pickers, the track editor's menu and buttons,
// the file and input dialogs) keep their texts readable. Pictures go to
// test-artifacts/look/.
#include "ModalDriver.h"
#include "ProgramActions.h"
#include "ProgramWindow.h"

#include "AppConstants.h"
#include "Model/AppSettings.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/ColorTrack/ColorTrackWidget.h"
#include "View/Laps/TimeTable.h"
#include "View/Laps/TimeTableHeader.h"
#include "View/Layouts/LayoutManager.h"
#include "View/TrackWidget/TrackWidgetWindow.h"
#include "View/TrackWidget/gpxhandler.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDirIterator>
#include <QDockWidget>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <QTranslator>
#include <QXmlStreamReader>
#include <QtTest>

#include <functional>

using namespace AppTestSupport;

namespace {

const double kReadable = 4.5;
// The least contrast at which the entry under the pointer still reads: the
// platform's own highlight, white on its blue, gives 3.7 to 1; white on the
// menus' light grey gives 1.6.
const double kHoveredReadable = 3.0;
// How far the ground of a highlighted entry lies from its plain ground, as a
// contrast ratio, for the eye to find it at a glance.
const double kApart = 1.5;

QString artifact(const QString& name)
{
    return artifactPath(QStringLiteral("look/") + name + QStringLiteral(".png"));
}

// The finished messages of a translation file: every source text with a
// translation, and every translation.
struct Catalogue {
    QHash<QString, QString> translationOf;
    QSet<QString> translations;
    // By context and source text, where a source reads differently per class.
    QHash<QPair<QString, QString>, QString> inContext;
};

Catalogue readCatalogue(const QString& path)
{
    Catalogue catalogue;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return catalogue;
    QXmlStreamReader xml(&file);
    QString context;
    QString source;
    while (xml.readNextStartElement() || !xml.atEnd()) {
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            const QString text = xml.readElementText(QXmlStreamReader::SkipChildElements);
            if (type.isEmpty() && !text.isEmpty()) {
                catalogue.translationOf.insert(source, text);
                catalogue.translations.insert(text);
                catalogue.inContext.insert({context, source}, text);
            }
        }
    }
    return catalogue;
}

// The texts on screen below `root`: labels, buttons, the titles of the docks,
// the menus of menu bars with their entries, and the headers of item views.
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
    // The menus of the menu bars with the entries they open on.
    QList<QAction*> entries;
    for (const QMenuBar* bar : root->findChildren<QMenuBar*>())
        if (shown(bar))
            entries << bar->actions();
    while (!entries.isEmpty()) {
        QAction* entry = entries.takeFirst();
        if (!entry->isVisible() || entry->isSeparator())
            continue;
        texts << entry->text();
        if (entry->menu() != nullptr) {
            emit entry->menu()->aboutToShow();
            entries << entry->menu()->actions();
        }
    }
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

// The lap list's dock, the laps tool bar, the time table's title bar and the
// lap data panels' captions keep the texts they were made with in every
// language.
const QString kLapListDock = QStringLiteral("Lap Viewer");
const QString kLapsToolBar = QStringLiteral("Laps Manager toolbar");
const QStringList kTimeTableBar{"Time Table", "Times", "Deltas"};
const QStringList kLapDataCaptions{"DRIVER", "DATE", "FILE", "LAP"};

// Shown texts that the catalogue translates but that show untranslated.
QStringList untranslated(const Catalogue& catalogue, QWidget* root)
{
    QStringList left;
    for (const QString& text : shownTexts(root))
        if (catalogue.translationOf.contains(text) && catalogue.translationOf.value(text) != text &&
            !catalogue.translations.contains(text) && text != kLapListDock && text != kLapsToolBar &&
            !kTimeTableBar.contains(text) && !kLapDataCaptions.contains(text))
            left << text;
    left.removeDuplicates();
    return left;
}

// Every text `root` shows: its shown texts, its window title, the items of
// its shown drop-down lists and the rows of its shown item lists.
QStringList everyText(QWidget* root)
{
    QStringList texts = shownTexts(root);
    texts << root->windowTitle();
    for (const QComboBox* box : root->findChildren<QComboBox*>())
        if (box->isVisibleTo(root))
            for (int i = 0; i < box->count(); ++i)
                texts << box->itemText(i);
    for (const QListWidget* list : root->findChildren<QListWidget*>())
        if (list->isVisibleTo(root))
            for (int i = 0; i < list->count(); ++i)
                texts << list->item(i)->text();
    texts.removeAll(QString());
    return texts;
}

// The texts that are neither a translation of the catalogue (where "%1"
// stands for a number) nor one of `neutral`, texts that read the same in
// every language.
QStringList notTranslations(const Catalogue& catalogue, const QStringList& texts, const QStringList& neutral)
{
    const QRegularExpression placeholder(QStringLiteral("%\\d"));
    QList<QRegularExpression> patterns;
    for (const QString& translation : catalogue.translations) {
        if (!translation.contains(placeholder))
            continue;
        QStringList parts = translation.split(placeholder);
        for (QString& part : parts)
            part = QRegularExpression::escape(part);
        patterns << QRegularExpression(
            QRegularExpression::anchoredPattern(parts.join(QStringLiteral("\\d+"))));
    }
    QStringList left;
    for (const QString& text : texts) {
        if (catalogue.translations.contains(text) || neutral.contains(text))
            continue;
        if (std::none_of(patterns.cbegin(), patterns.cend(), [&text](const QRegularExpression& pattern) {
                return pattern.match(text).hasMatch();
            }))
            left << text;
    }
    left.removeDuplicates();
    return left;
}

// The fonts the shown buttons under `root` draw their texts in, each with
// the texts it draws.
QStringList buttonFonts(QWidget* root)
{
    QMap<QString, QStringList> fonts;
    for (QPushButton* button : root->findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(root) || button->text().isEmpty())
            continue;
        const QFontInfo font(button->font());
        fonts[QStringLiteral("%1 %2 px").arg(font.family()).arg(font.pixelSize())] << button->text();
    }
    QStringList out;
    for (auto font = fonts.cbegin(); font != fonts.cend(); ++font)
        out << font.key() + QStringLiteral(": ") + font.value().join(QStringLiteral(", "));
    return out;
}

// A track editor, made as the "Track editor" gadget action makes it and laid
// out.
TrackWidgetWindow* newTrackEditor(MainWindow* window)
{
    auto* editor = dynamic_cast<TrackWidgetWindow*>(
        window->layoutManager()->newGadget(QStringLiteral("TrackWidgetWindow"), QStringLiteral("Track")));
    QCoreApplication::processEvents();
    return editor;
}

QAction* actionNamed(QWidget* window, const QString& text)
{
    for (QAction* action : window->findChildren<QAction*>())
        if (action->text() == text)
            return action;
    return nullptr;
}

// What `widget` shows within `rect` (all of it when empty), grabbed from
// `top`, an ancestor, so that the ground its parents paint is in the picture.
QImage shownPixels(QWidget* top, QWidget* widget, const QRect& rect = QRect())
{
    const QRect area = rect.isEmpty() ? widget->rect() : rect;
    return top->grab(QRect(widget->mapTo(top, area.topLeft()), area.size())).toImage();
}

// The contrast of what `widget` shows within `rect`, saved as a picture.
double contrastOf(QWidget* top, QWidget* widget, const QString& picture, const QRect& rect = QRect())
{
    const QImage image = shownPixels(top, widget, rect);
    image.save(artifact(picture));
    return textContrast(image);
}

// The least contrast of the labels, buttons and combo boxes shown in
// `dialog`; `worst` names the one.
double dialogContrast(QWidget* dialog, const QString& picture, QString* worst)
{
    dialog->grab().save(artifact(picture));
    double least = 100.0;
    QList<QWidget*> parts;
    for (QLabel* label : dialog->findChildren<QLabel*>())
        if (!label->text().isEmpty())
            parts << label;
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (!button->text().isEmpty())
            parts << button;
    for (QComboBox* box : dialog->findChildren<QComboBox*>())
        if (!box->currentText().isEmpty())
            parts << box;
    for (QWidget* part : parts) {
        if (!part->isVisibleTo(dialog) || part->width() <= 0)
            continue;
        const double contrast = textContrast(shownPixels(dialog, part));
        if (contrast < least) {
            least = contrast;
            *worst = part->metaObject()->className() + QStringLiteral(" ") +
                     part->property("text").toString() + part->property("currentText").toString();
        }
    }
    return least;
}

// Opens "Settings...", then each unit picker's list in turn, and hands it to
// `read` with the picker's object name; notes in `readings` what fails.
void readUnitPickers(MainWindow* window, QStringList* readings,
                     const std::function<void(const QString&, QComboBox*, QAbstractItemView*)>& read)
{
    QAction* settings = actionNamed(window, QStringLiteral("Settings..."));
    if (settings == nullptr) {
        readings->append(QStringLiteral("no Settings... action"));
        return;
    }
    onNextModal([&](QWidget* dialog) {
        for (const char* name : {"distanceBox", "temperatureBox", "pressureBox"}) {
            auto* box = dialog->findChild<QComboBox*>(QLatin1String(name));
            if (box == nullptr) {
                readings->append(QStringLiteral("%1 missing").arg(QLatin1String(name)));
                continue;
            }
            box->showPopup();
            QAbstractItemView* view = box->view();
            if (!QTest::qWaitForWindowExposed(view->window())) {
                readings->append(QStringLiteral("%1 popup not shown").arg(QLatin1String(name)));
                continue;
            }
            read(QLatin1String(name), box, view);
            box->hidePopup();
        }
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    });
    settings->trigger();
}

// What the user points at in a menu: the entry at the pointer becomes the
// menu's active entry. QMenu takes a move only once the pointer has moved
// away from where the menu opened; repeated moves count as such.
bool hover(QMenu* menu, QAction* action)
{
    const QPoint at = menu->actionGeometry(action).center();
    for (int move = 0; move < 8; ++move) {
        QMouseEvent event(QEvent::MouseMove, at, menu->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                          Qt::NoModifier);
        QApplication::sendEvent(menu, &event);
    }
    return menu->activeAction() == action;
}

bool hover(QMenuBar* bar, QAction* action)
{
    const QPoint at = bar->actionGeometry(action).center();
    QMouseEvent event(QEvent::MouseMove, at, bar->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
    QApplication::sendEvent(bar, &event);
    return bar->activeAction() == action;
}

// The entries a user can point at: shown, enabled, no separator.
QList<QAction*> pointable(const QWidget* menu)
{
    QList<QAction*> entries;
    for (QAction* action : menu->actions())
        if (action->isVisible() && action->isEnabled() && !action->isSeparator())
            entries << action;
    return entries;
}

// The readings of one entry under the pointer: `plain` and `hovered` are the
// entry's pixels before and while it is pointed at. Its text reads against
// its ground and, when it should `standOut`, its ground or its text differs
// from what it shows unhovered.
void readHovered(const QString& what, const QImage& plain, const QImage& hovered, QStringList* readings,
                 bool standOut = true)
{
    const double contrast = textContrast(hovered);
    if (contrast < kHoveredReadable)
        readings->append(QStringLiteral("%1: text contrast %2").arg(what).arg(contrast));
    if (!standOut)
        return;
    const double ground = contrastRatio(groundColour(plain), groundColour(hovered));
    const double text = contrastRatio(textColour(plain), textColour(hovered));
    if (qMax(ground, text) < kApart)
        readings->append(
            QStringLiteral("%1: not told apart (ground %2 to %3, ratio %4; text %5 to %6, ratio %7)")
                .arg(what, QColor(groundColour(plain)).name(), QColor(groundColour(hovered)).name())
                .arg(ground)
                .arg(QColor(textColour(plain)).name(), QColor(textColour(hovered)).name())
                .arg(text));
}

// The room a widget gives its one-line text: the contents of a push button
// less its icon, the contents of a label.
int textRoom(QWidget* widget)
{
    if (auto* button = qobject_cast<QPushButton*>(widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        option.icon = button->icon();
        option.iconSize = button->iconSize();
        if (button->isFlat())
            option.features |= QStyleOptionButton::Flat;
        const QRect contents =
            button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
        // The style puts four pixels between icon and text.
        return contents.width() - (button->icon().isNull() ? 0 : button->iconSize().width() + 4);
    }
    auto* label = qobject_cast<QLabel*>(widget);
    return label == nullptr ? widget->width() : label->contentsRect().width() - 2 * label->margin();
}

// The translated texts under `root` that show cut: each with the pixels it
// needs (QFontMetrics) and the room its label or button gives it.
QStringList cutTranslations(const Catalogue& catalogue, QWidget* root, int* measured)
{
    QStringList cut;
    QList<QWidget*> parts;
    for (QLabel* label : root->findChildren<QLabel*>())
        parts << label;
    for (QPushButton* button : root->findChildren<QPushButton*>())
        parts << button;
    for (QWidget* part : qAsConst(parts)) {
        const QString text = part->property("text").toString();
        if (!part->isVisibleTo(root) || !catalogue.translations.contains(text) || Qt::mightBeRichText(text))
            continue;
        ++*measured;
        const QFontMetrics metrics(part->font());
        auto* label = qobject_cast<QLabel*>(part);
        if (label != nullptr && label->wordWrap()) {
            const QRect room = label->contentsRect();
            const int height =
                metrics.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, text).height();
            if (height > room.height())
                cut << QStringLiteral("\"%1\": %2 of %3 pixels high")
                           .arg(text)
                           .arg(height)
                           .arg(room.height());
            continue;
        }
        const int needed = metrics.horizontalAdvance(QString(text).remove(QLatin1Char('&')));
        const int room = textRoom(part);
        if (needed > room)
            cut << QStringLiteral("\"%1\" (%2 in %3): %4 of %5 pixels")
                       .arg(text, QLatin1String(part->metaObject()->className()),
                            QLatin1String(part->parent()->metaObject()->className()))
                       .arg(room)
                       .arg(needed);
    }
    return cut;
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
    void kwtrStartShowsTheModeInTheTitle_data();
    void kwtrStartShowsTheModeInTheTitle();
    void settingsPickersAreReadable();
    void settingsPickersMarkTheItemAtHand();
    void trackEditorIsReadable();
    void standardDialogsAreReadable();
    void hoveredMenuEntriesStandOut();
    void italianTextsShowWhole();
    void italianSettingsDialogIsItalian();
    void italianTrackEditorIsItalian();
    void timeTableBarKeepsItsBuiltTexts();
    void lapDataCaptionsKeepTheirBuiltTexts();
    void pinnedRowLabelsShowWhole_data();
    void pinnedRowLabelsShowWhole();
    void colourTrackBoxShowsItsWholeText();
    void gForceMenuFollowsTheLanguage();
    void everyTextOfTheSourcesHasItsItalian();

private:
    // A start in `language` that reopens the sample session with lap 3 as
    // its reference, so that the time table pins the reference row and
    // offers its modes.
    static std::unique_ptr<MainWindow> startWithReference(const QString& language);

    Catalogue m_italian;
};

std::unique_ptr<MainWindow> TestLookFlows::startWithReference(const QString& language)
{
    const QString session = ProgramWindow::sampleSession("001_Valmora.hdf5");
    const SessionInfo::Lap lap = ProgramWindow::sampleLap(3);
    if (!AppSettings::makeUserFolder() || !AppSettings().setLanguage(language) ||
        !AppSettings().setSession(session) ||
        !AppSettings().setReference(session, 3, uint32_t(lap.begin), uint32_t(lap.end)))
        return nullptr;
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    if (!window || !window->dataModel()->isArchiveOpen(1))
        return nullptr;
    return window;
}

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
    // "Ready", shown before the start-up loads the language, stays in the
    // source language, whole in the status bar.
    QStatusBar* status = window->statusBar();
    const QString ready = QStringLiteral("Ready");
    QCOMPARE(status->currentMessage(), ready);
    QVERIFY(QFontMetrics(status->font()).horizontalAdvance(ready) <= status->contentsRect().width());
    QVERIFY(window->loadArchive(ProgramWindow::sampleSession("001_Valmora.hdf5")));
    QCoreApplication::processEvents();
    window->grab().save(artifact(QStringLiteral("italian_start")));

    // The time table's title shows whole.
    for (const QLabel* label : window->findChildren<QLabel*>())
        if (label->text() == QStringLiteral("Time Table"))
            QVERIFY2(
                label->width() >= label->sizeHint().width(),
                qPrintable(QStringLiteral("%1 of %2").arg(label->width()).arg(label->sizeHint().width())));
    const QStringList shown = shownTexts(window.get());
    for (const char* text :
         {"Lap Viewer", "Laps Manager toolbar", "Time Table", "Dati giro", "DRIVER", "DATE", "FILE", "LAP"})
        QVERIFY2(shown.contains(QLatin1String(text)), text);
    QVERIFY(!shown.contains(QStringLiteral("Vista giri")));
    QStringList left = untranslated(m_italian, window.get());
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(" | "))));

    // So do the dialogs it opens.
    QAction* settings =
        actionNamed(window.get(), m_italian.translationOf.value(QStringLiteral("Settings...")));
    QVERIFY(settings != nullptr);
    onNextModal([&](QWidget* dialog) {
        dialog->grab().save(artifact(QStringLiteral("italian_settings")));
        left = untranslated(m_italian, dialog);
        qobject_cast<QDialog*>(dialog)->reject();
    });
    settings->trigger();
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

    changeLanguage(*window, QStringLiteral("Italiano"));
    QTRY_VERIFY(shownTexts(window.get()).contains(QStringLiteral("GIRO")));
    window->grab().save(artifact(QStringLiteral("italian_after_change")));
    shown = shownTexts(window.get());
    for (const char* text : {"Lap Viewer", "Laps Manager toolbar", "Time Table", "DRIVER", "GIRO"})
        QVERIFY2(shown.contains(QLatin1String(text)), text);
    QVERIFY(!shown.contains(QStringLiteral("Vista giri")));
    const QStringList left = untranslated(m_italian, window.get());
    QVERIFY2(left.isEmpty(), qPrintable(left.join(QStringLiteral(" | "))));

    changeLanguage(*window, QStringLiteral("English"));
    QTRY_VERIFY(shownTexts(window.get()).contains(QStringLiteral("LAP TIME")));
    shown = shownTexts(window.get());
    for (const char* text : {"Lap Viewer", "Time Table", "DRIVER"})
        QVERIFY2(shown.contains(QLatin1String(text)), text);
    for (const char* text : {"Vista giri", "Tabella tempi", "PILOTA", "GIRO"})
        QVERIFY2(!shown.contains(QLatin1String(text)), text);
}

void TestLookFlows::kwtrStartShowsTheModeInTheTitle_data()
{
    QTest::addColumn<bool>("ownWorkspace"); // the vehicle's workspace in the workspace folder
    QTest::newRow("with its own workspace") << true;
    QTest::newRow("without one") << false;
}

// A start on the stored vehicle of the second workspace is in its mode and
// names it in the title once the start-up language is in. Without a
// workspace of its own the start reports it and goes on in the normal
// workspace, still in the mode: the report took the language change, so the
// title stays plain until the next one. A switch back to the normal vehicle
// sets the plain title.
void TestLookFlows::kwtrStartShowsTheModeInTheTitle()
{
    QFETCH(bool, ownWorkspace);
    QVERIFY(AppSettings::makeUserFolder());
    QVERIFY(AppSettings().setCarModel(QStringLiteral("MX31R")));
    if (ownWorkspace)
        QVERIFY(ProgramWindow::keepSecondWorkspace());
    std::unique_ptr<MainWindow> window;
    {
        const ModalWatch boxes;
        window = ProgramWindow::start();
        QVERIFY(window);
        const QString missing = AppConstants::WORKSPACE_DIR_DEFAULT() + QLatin1Char('/') +
                                QLatin1String(AppConstants::KWTR_WORKSPACE_FILE);
        QCOMPARE(boxes.titles(), ownWorkspace
                                     ? QStringList()
                                     : QStringList{QStringLiteral("Error while opening workspace...")});
        QCOMPARE(boxes.texts(), ownWorkspace
                                    ? QStringList()
                                    : QStringList{QStringLiteral("Workspace %1 not found").arg(missing)});
    }
    QCOMPARE(QFileInfo(window->dataModel()->getWorkspaceName()).fileName(),
             QLatin1String(ownWorkspace ? AppConstants::KWTR_WORKSPACE_FILE : AppConstants::WORKSPACE_FILE));
    QVERIFY(window->isKwtrMode());
    QCoreApplication::processEvents();
    QCOMPARE(window->windowTitle(), ownWorkspace ? QStringLiteral("Orvane Telemetry - KWTR Mode")
                                                 : QStringLiteral("Orvane Telemetry"));
    changeLanguage(*window, QStringLiteral("English"));
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Telemetry - KWTR Mode"));

    QVERIFY(window->loadArchive(ProgramWindow::sampleSession("001_Valmora.hdf5")));
    QVERIFY(!window->isKwtrMode());
    QCOMPARE(window->windowTitle(), QStringLiteral("Orvane Telemetry"));
}

// Every item of the unit pickers, current or not, reads against its ground.
void TestLookFlows::settingsPickersAreReadable()
{
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QStringList readings;
    int items = 0;
    readUnitPickers(
        window.get(), &readings, [&](const QString& name, QComboBox* box, QAbstractItemView* view) {
            view->window()->grab().save(artifact(QStringLiteral("settings_%1").arg(name)));
            const auto read = [&](int row, const QString& state) {
                const QRect rect = view->visualRect(view->model()->index(row, 0));
                const double contrast = textContrast(shownPixels(view->window(), view->viewport(), rect));
                // Red on light grey, the distance list's own pair, reads at
                // about 2.7:1.
                const bool marked = row == box->currentIndex() && name == QLatin1String("distanceBox");
                if (contrast < (marked ? 2.5 : kReadable))
                    readings << QStringLiteral("%1 \"%2\" (%3): %4")
                                    .arg(name, box->itemText(row), state)
                                    .arg(contrast);
            };
            for (int row = 0; row < box->count(); ++row) {
                ++items;
                read(row,
                     row == box->currentIndex() ? QStringLiteral("current") : QStringLiteral("not current"));
            }
        });
    QCOMPARE(items, 6);
    QVERIFY2(readings.isEmpty(), qPrintable(readings.join(QStringLiteral("; "))));
}

// The unit pickers' open lists mark the item at hand: the current item when
// the list opens, the item under the pointer, and the one chosen with the
// arrow keys, each on a ground of its own that its text reads against; the
// distance list marks it in its own colours, red text on light grey.
void TestLookFlows::settingsPickersMarkTheItemAtHand()
{
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QStringList readings;
    int marks = 0;
    readUnitPickers(
        window.get(), &readings, [&](const QString& name, QComboBox* box, QAbstractItemView* view) {
            if (box->count() != 2) {
                readings << QStringLiteral("%1 holds %2 items").arg(name).arg(box->count());
                return;
            }
            const auto rowRect = [view](int row) { return view->visualRect(view->model()->index(row, 0)); };
            const auto pixels = [view](const QRect& rect) {
                return shownPixels(view->window(), view->viewport(), rect);
            };
            // The row marked as `row`, told apart from the other one.
            const auto readMark = [&](int row, const QString& how) {
                ++marks;
                const QImage marked = pixels(rowRect(row));
                const QImage other = pixels(rowRect(1 - row));
                const QString what = QStringLiteral("%1 \"%2\" %3").arg(name, box->itemText(row), how);
                // Red on light grey, the distance list's own pair, reads at
                // about 2.7:1.
                const double contrast = textContrast(marked);
                const double readable = name == QLatin1String("distanceBox") ? 2.5 : kReadable;
                if (contrast < readable)
                    readings << QStringLiteral("%1: text contrast %2").arg(what).arg(contrast);
                const double apart = contrastRatio(groundColour(marked), groundColour(other));
                if (apart < kApart)
                    readings << QStringLiteral("%1: not marked (%2 beside %3)")
                                    .arg(what, QColor(groundColour(marked)).name(),
                                         QColor(groundColour(other)).name());
                if (name == QLatin1String("distanceBox")) {
                    const QColor ground(groundColour(marked));
                    const QColor text(textColour(marked));
                    const bool lightGrey =
                        ground.hslSaturation() < 20 && ground.lightness() > 180 && ground.lightness() < 235;
                    const bool red = (text.hue() <= 10 || text.hue() >= 350) && text.saturation() >= 150;
                    if (!lightGrey || !red)
                        readings << QStringLiteral("%1: %2 on %3, not red on light grey")
                                        .arg(what, text.name(), ground.name());
                }
            };
            const int current = box->currentIndex();
            view->window()->grab().save(artifact(QStringLiteral("settings_%1_open").arg(name)));
            readMark(current, QStringLiteral("current at opening"));

            const int pointed = 1 - current;
            const QPoint at = rowRect(pointed).center();
            QMouseEvent move(QEvent::MouseMove, at, view->viewport()->mapToGlobal(at), Qt::NoButton,
                             Qt::NoButton, Qt::NoModifier);
            QApplication::sendEvent(view->viewport(), &move);
            if (view->currentIndex().row() != pointed)
                readings << QStringLiteral("%1: the pointer moves nothing").arg(name);
            view->window()->grab().save(artifact(QStringLiteral("settings_%1_pointed").arg(name)));
            readMark(pointed, QStringLiteral("under the pointer"));

            QTest::keyClick(view, pointed == 0 ? Qt::Key_Down : Qt::Key_Up);
            if (view->currentIndex().row() != current)
                readings << QStringLiteral("%1: the arrow keys move nothing").arg(name);
            readMark(current, QStringLiteral("chosen with the arrow keys"));
        });
    QCOMPARE(marks, 9);
    QVERIFY2(readings.isEmpty(), qPrintable(readings.join(QStringLiteral("; "))));
}

// The editor's File menu and its entries read against their ground; its
// buttons and labels write their texts in the panel's dim grey, and the
// buttons show their whole text.
void TestLookFlows::trackEditorIsReadable()
{
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QVERIFY(window->loadArchive(ProgramWindow::sampleSession("001_Valmora.hdf5")));
    TrackWidgetWindow* editor = newTrackEditor(window.get());
    QVERIFY(editor != nullptr);
    editor->grab().save(artifact(QStringLiteral("track_editor")));

    QStringList readings;
    const auto check = [&readings](const QString& what, double contrast) {
        if (contrast < kReadable)
            readings << QStringLiteral("%1: %2").arg(what).arg(contrast);
    };
    const auto checkGrey = [&readings](QWidget* widget, const QString& text) {
        TextRecorder recorder(widget->size());
        widget->render(&recorder);
        for (const TextRecorder::Text& drawn : recorder.texts())
            if (drawn.text == text && drawn.colour != QColor(QStringLiteral("#6b6b6b")))
                readings << QStringLiteral("%1 in %2").arg(text, drawn.colour.name());
        if (recorder.texts().isEmpty())
            readings << QStringLiteral("%1 not drawn").arg(text);
    };
    for (const char* name : {"addMarker", "moveMarker", "removeMarker", "inverted", "moveStart"}) {
        auto* button = editor->findChild<QPushButton*>(QLatin1String(name));
        QVERIFY2(button != nullptr && button->isVisible(), name);
        shownPixels(editor, button)
            .save(artifact(QStringLiteral("track_editor_%1").arg(QLatin1String(name))));
        checkGrey(button, button->text());
        if (button->sizeHint().width() > button->width())
            readings << QStringLiteral("%1 clipped: %2 of %3 pixels")
                            .arg(button->text())
                            .arg(button->width())
                            .arg(button->sizeHint().width());
    }
    for (const char* name : {"label", "trackName"}) {
        auto* label = editor->findChild<QLabel*>(QLatin1String(name));
        QVERIFY2(label != nullptr && label->isVisible(), name);
        shownPixels(editor, label).save(artifact(QStringLiteral("track_editor_%1").arg(QLatin1String(name))));
        checkGrey(label, label->text());
    }

    auto* bar = editor->findChild<QMenuBar*>();
    QVERIFY(bar != nullptr && bar->isVisible());
    QCOMPARE(bar->actions().size(), 1);
    QAction* file = bar->actions().first();
    check(file->text(),
          contrastOf(editor, bar, QStringLiteral("track_editor_menu_bar"), bar->actionGeometry(file)));
    QMenu* menu = file->menu();
    menu->popup(bar->mapToGlobal(bar->actionGeometry(file).bottomLeft()));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    menu->grab().save(artifact(QStringLiteral("track_editor_file_menu")));
    QCOMPARE(menu->actions().size(), 3);
    for (QAction* action : menu->actions())
        check(action->text(), textContrast(shownPixels(menu, menu, menu->actionGeometry(action))));
    menu->hide();
    QVERIFY2(readings.isEmpty(), qPrintable(readings.join(QStringLiteral("; "))));
}

// The standard file and input dialogs that the window and its panels open
// take its style sheet; their texts read against the ground it gives.
void TestLookFlows::standardDialogsAreReadable()
{
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QAction* open = actionNamed(window.get(), QStringLiteral("&Open Workspace..."));
    QVERIFY(open != nullptr);
    double fileContrast = 0.0;
    QString fileWorst;
    bool standard = false;
    onNextModal([&](QWidget* modal) {
        standard = qobject_cast<QFileDialog*>(modal) != nullptr;
        fileContrast = dialogContrast(modal, QStringLiteral("file_dialog"), &fileWorst);
        qobject_cast<QDialog*>(modal)->reject();
    });
    open->trigger();
    QVERIFY(standard);
    QVERIFY2(fileContrast >= kReadable,
             qPrintable(QStringLiteral("%1: %2").arg(fileWorst).arg(fileContrast)));

    QInputDialog input(window.get());
    input.setLabelText(QStringLiteral("Insert New Channel Name"));
    input.setTextValue(QStringLiteral("Math"));
    input.show();
    QVERIFY(QTest::qWaitForWindowExposed(&input));
    QString inputWorst;
    const double inputContrast = dialogContrast(&input, QStringLiteral("input_dialog"), &inputWorst);
    input.reject();
    QVERIFY2(inputContrast >= kReadable,
             qPrintable(QStringLiteral("%1: %2").arg(inputWorst).arg(inputContrast)));
}

// Every menu the program holds, with a gadget of each kind in the layout (the
// menu bars' menus and their submenus, the gadgets' context menus, the track
// editor's menu): the entry under the pointer reads against its ground and
// stands out from its plain look; so do the menu bars' titles, except the
// main window's, which keep their look under the pointer.
void TestLookFlows::hoveredMenuEntriesStandOut()
{
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QVERIFY(window->loadArchive(ProgramWindow::sampleSession("001_Valmora.hdf5")));
    LayoutManager* manager = window->layoutManager();
    // One gadget of each kind the "&Widgets" menu offers, but the video players.
    for (QAction* kind : manager->getCreatePlotMenu()->actions()) {
        const QString className = kind->data().toString();
        if (!className.startsWith(QLatin1String("VideoWidget")))
            QVERIFY2(manager->newGadget(className, kind->text()) != nullptr, qPrintable(className));
    }
    QCoreApplication::processEvents();

    QStringList readings;
    int entries = 0;
    QList<QPointer<QMenu>> menus;
    QList<QMenuBar*> bars;
    for (QWidget* widget : QApplication::allWidgets()) {
        if (auto* menu = qobject_cast<QMenu*>(widget))
            menus << menu;
        else if (auto* bar = qobject_cast<QMenuBar*>(widget))
            bars << bar;
    }
    // Some menus are filled by another's opening (the window menu by the
    // "&Workspace" menu), some by their own.
    for (const QPointer<QMenu>& menu : qAsConst(menus))
        emit menu->aboutToShow();
    int shown = 0;
    for (const QPointer<QMenu>& menu : qAsConst(menus)) {
        // A disabled menu does not open; an empty one shows nothing to point at.
        if (menu.isNull() || !menu->isEnabled() || pointable(menu).isEmpty())
            continue;
        const QString name = menu->title().isEmpty()
                                 ? QString::fromLatin1(menu->parent()->metaObject()->className())
                                 : menu->title().remove(QLatin1Char('&'));
        menu->popup(window->mapToGlobal(QPoint(40, 40)));
        if (!QTest::qWaitForWindowExposed(menu)) {
            readings << QStringLiteral("menu \"%1\" not shown").arg(name);
            continue;
        }
        ++shown;
        const QImage plain = menu->grab().toImage();
        QStringList menuReadings;
        const QList<QAction*> actions = pointable(menu);
        for (QAction* action : actions) {
            ++entries;
            const QString what = QStringLiteral("\"%1\" in \"%2\"").arg(action->text(), name);
            if (!hover(menu, action)) {
                menuReadings << what + QStringLiteral(": not active under the pointer");
                continue;
            }
            const QImage hovered = menu->grab().toImage();
            if (action == actions.first())
                hovered.save(artifact(QStringLiteral("menus/") + name));
            const QRect rect = menu->actionGeometry(action);
            readHovered(what, plain.copy(rect), hovered.copy(rect), &menuReadings);
        }
        // The first of a menu's faults, with how many of its entries have one.
        if (!menuReadings.isEmpty())
            readings << QStringLiteral("%1 (%2 faults in %3 entries)")
                            .arg(menuReadings.first())
                            .arg(menuReadings.size())
                            .arg(actions.size());
        menu->hide();
        QCoreApplication::processEvents();
    }
    for (QMenuBar* bar : qAsConst(bars)) {
        if (!bar->isVisible())
            continue;
        const QImage plain = bar->grab().toImage();
        for (QAction* action : pointable(bar)) {
            ++entries;
            const QString what = QStringLiteral("bar title \"%1\"").arg(action->text());
            if (!hover(bar, action)) {
                readings << what + QStringLiteral(": not active under the pointer");
                continue;
            }
            const QRect rect = bar->actionGeometry(action);
            readHovered(what, plain.copy(rect), bar->grab().toImage().copy(rect), &readings,
                        bar != window->menuBar());
        }
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(bar, &leave);
    }
    // The window's menus with "Window Management", the track editor's, the
    // plots' and the instruments' context menus at least.
    QVERIFY2(shown >= 10, qPrintable(QString::number(shown)));
    QVERIFY2(entries >= 60, qPrintable(QString::number(entries)));
    QVERIFY2(readings.isEmpty(), qPrintable(readings.join(QStringLiteral("; "))));
}

// At an Italian start that reopens a session with a reference lap (so the time
// table offers its modes) and with a track editor open, every translated text
// of the window fits the room its label or button gives it.
void TestLookFlows::italianTextsShowWhole()
{
    std::unique_ptr<MainWindow> window = startWithReference(QStringLiteral("Italiano"));
    QVERIFY(window);
    QVERIFY(newTrackEditor(window.get()) != nullptr);
    window->grab().save(artifact(QStringLiteral("italian_whole")));
    auto* bar = window->findChild<QWidget*>(QStringLiteral("TimeTableHeader"));
    QVERIFY(bar != nullptr);
    bar->grab().save(artifact(QStringLiteral("italian_time_table_bar")));
    auto* editor = window->findChild<TrackWidgetWindow*>();
    QVERIFY(editor != nullptr);
    editor->grab().save(artifact(QStringLiteral("italian_track_editor")));

    // The editor's buttons and labels among them; the time table's title bar
    // keeps the texts it was built with (timeTableBarKeepsItsBuiltTexts).
    int measured = 0;
    const QStringList cut = cutTranslations(m_italian, window.get(), &measured);
    const QStringList shown = shownTexts(window.get());
    for (const char* text : {"Inverti il senso di marcia", "Sposta la linea di partenza/arrivo", "Nuovo",
                             "Sposta", "Elimina", "Marcatori di settore"})
        QVERIFY2(shown.contains(QLatin1String(text)), text);
    QVERIFY2(measured >= 6, qPrintable(QString::number(measured)));
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("; "))));
}

// At an Italian start the settings dialog says every text in Italian but the
// unit items and the Browse buttons, which keep the texts of the settings
// file, and draws its buttons in one font; a distance unit picked there is
// stored as the file's readers know it.
void TestLookFlows::italianSettingsDialogIsItalian()
{
    std::unique_ptr<MainWindow> window = startWithReference(QStringLiteral("Italiano"));
    QVERIFY(window);
    QAction* settings =
        actionNamed(window.get(), m_italian.translationOf.value(QStringLiteral("Settings...")));
    QVERIFY(settings != nullptr);
    QStringList texts;
    QStringList fonts;
    bool picked = false;
    onNextModal([&](QWidget* dialog) {
        dialog->grab().save(artifact(QStringLiteral("italian_settings_dialog")));
        texts = everyText(dialog);
        fonts = buttonFonts(dialog);
        auto* distance = dialog->findChild<QComboBox*>(QStringLiteral("distanceBox"));
        distance->showPopup();
        if (QTest::qWaitForWindowExposed(distance->view()->window()))
            distance->view()->window()->grab().save(
                artifact(QStringLiteral("italian_settings_distance_list")));
        distance->hidePopup();
        const int miles = distance->findText(AppSettings::miles());
        picked = miles >= 0;
        distance->setCurrentIndex(miles);
        dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    });
    settings->trigger();
    // The title, seven labels, four buttons and six units.
    QVERIFY2(texts.size() >= 18, qPrintable(texts.join(QStringLiteral(" | "))));
    const QStringList english = notTranslations(
        m_italian, texts,
        {AppSettings::metres(), AppSettings::miles(), AppSettings::celsius(), AppSettings::fahrenheit(),
         AppSettings::bar(), AppSettings::psi(), QStringLiteral("Browse...")});
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral(" | "))));
    QVERIFY2(fonts.size() == 1, qPrintable(fonts.join(QStringLiteral("; "))));
    QVERIFY(picked);
    QCOMPARE(AppSettings().units().distance, AppSettings::miles());
}

// At an Italian start on a session the track editor says every text in
// Italian (the names of the track and of the session's file aside) and draws
// its buttons in one font.
void TestLookFlows::italianTrackEditorIsItalian()
{
    std::unique_ptr<MainWindow> window = startWithReference(QStringLiteral("Italiano"));
    QVERIFY(window);
    TrackWidgetWindow* editor = newTrackEditor(window.get());
    QVERIFY(editor != nullptr && editor->document() != nullptr);
    editor->grab().save(artifact(QStringLiteral("italian_track_editor_buttons")));
    const QStringList texts = everyText(editor);
    // The title, the track's name, the label, five buttons, the File menu
    // with its three entries and the sample track's two sector rows.
    QVERIFY2(texts.size() >= 14, qPrintable(texts.join(QStringLiteral(" | "))));
    const QStringList english =
        notTranslations(m_italian, texts,
                        {editor->document()->trackName(), ProgramWindow::sampleSession("001_Valmora.hdf5")});
    QVERIFY2(english.isEmpty(), qPrintable(english.join(QStringLiteral(" | "))));
    const QStringList fonts = buttonFonts(editor);
    QVERIFY2(fonts.size() == 1, qPrintable(fonts.join(QStringLiteral("; "))));
}

namespace {

// The title and the mode buttons of a time table's title bar, each with its
// text, and whether every mode button is 50 x 18 pixels and shows its text
// whole inside its padding.
struct BarTexts {
    QStringList texts;
    QStringList cut;
};

BarTexts barTexts(TimeTableHeader* bar)
{
    BarTexts shown;
    for (const QLabel* label : bar->findChildren<QLabel*>())
        shown.texts << label->text();
    for (QPushButton* button : bar->findChildren<QPushButton*>()) {
        if (!button->isCheckable())
            continue;
        shown.texts << button->text();
        button->ensurePolished();
        // The style's padding is 3 pixels on each side.
        const int room = button->width() - 2 * 3;
        const int needed = button->fontMetrics().horizontalAdvance(button->text());
        if (button->size() != QSize(50, 18) || needed > room)
            shown.cut << QStringLiteral("\"%1\" %2x%3 needs %4 of %5")
                             .arg(button->text())
                             .arg(button->width())
                             .arg(button->height())
                             .arg(needed)
                             .arg(room);
    }
    return shown;
}

} // namespace

// The time table's title bar keeps the texts it was built with: an Italian
// start, which loads the language after building the window, and later
// language changes leave them in the source language. Its mode buttons stay
// 50 x 18 pixels, and a bar built in Italian shows the catalogue's texts whole
// in them.
void TestLookFlows::timeTableBarKeepsItsBuiltTexts()
{
    std::unique_ptr<MainWindow> window = startWithReference(QStringLiteral("Italiano"));
    QVERIFY(window);
    auto* bar = window->findChild<TimeTableHeader*>();
    QVERIFY(bar != nullptr);
    const QStringList source{"Time Table", "Times", "Deltas"};
    for (const char* language : {"Italiano", "English", "Italiano"}) {
        if (AppSettings().language() != QLatin1String(language))
            changeLanguage(*window, QLatin1String(language));
        QCoreApplication::processEvents();
        const BarTexts shown = barTexts(bar);
        QCOMPARE(shown.texts, source);
        QVERIFY2(shown.cut.isEmpty(), qPrintable(shown.cut.join(QStringLiteral("; "))));
    }

    TimeTableHeader italian(nullptr);
    italian.setButtonsEnabled(true);
    italian.resize(350, 30);
    italian.grab().save(artifact(QStringLiteral("time_table_bar_built_in_italian")));
    const BarTexts shown = barTexts(&italian);
    QStringList translated;
    for (const QString& text : source)
        translated << m_italian.inContext.value({QStringLiteral("TimeTableHeader"), text});
    QCOMPARE(shown.texts, translated);
    QVERIFY2(shown.cut.isEmpty(), qPrintable(shown.cut.join(QStringLiteral("; "))));
}

// The lap data panels keep the captions they were built with, before the
// start-up loads the language, while their values follow every language
// change.
void TestLookFlows::lapDataCaptionsKeepTheirBuiltTexts()
{
    std::unique_ptr<MainWindow> window = startWithReference(QStringLiteral("Italiano"));
    QVERIFY(window);
    const auto column = [&window](const char* dock, int column) {
        QStringList texts;
        auto* grid = qobject_cast<QGridLayout*>(
            window->findChild<QDockWidget*>(QLatin1String(dock))->widget()->layout());
        for (int row = 0; grid != nullptr && row < grid->rowCount(); ++row)
            texts << qobject_cast<QLabel*>(grid->itemAtPosition(row, column)->widget())->text();
        return texts;
    };
    const QStringList captions{"DRIVER", "DATE", "FILE", "LAP"};
    QMap<QString, QStringList> values;
    for (const char* language : {"Italiano", "English", "Italiano"}) {
        if (AppSettings().language() != QLatin1String(language))
            changeLanguage(*window, QLatin1String(language));
        for (const char* dock : {"Lap Data", "Reference Lap Data"}) {
            QCOMPARE(column(dock, 0), captions);
            // The date and the lap line name a month and "Lap" in the
            // language at hand.
            const QStringList shown = column(dock, 1);
            QCOMPARE(shown.size(), 4);
            const QString key = QLatin1String(language) + QLatin1String(dock);
            if (values.contains(key))
                QCOMPARE(shown, values.value(key));
            values.insert(key, shown);
        }
    }
    for (const char* dock : {"Lap Data", "Reference Lap Data"}) {
        const QStringList italian = values.value(QStringLiteral("Italiano") + QLatin1String(dock));
        const QStringList english = values.value(QStringLiteral("English") + QLatin1String(dock));
        QVERIFY2(italian.at(3) != english.at(3), qPrintable(english.at(3)));
        QVERIFY2(english.at(3).startsWith(QStringLiteral("Lap ")), qPrintable(english.at(3)));
        QVERIFY2(italian.at(3).startsWith(
                     m_italian.inContext.value({QStringLiteral("MetadataViewer"), QStringLiteral("Lap ")})),
                 qPrintable(italian.at(3)));
    }
}

void TestLookFlows::pinnedRowLabelsShowWhole_data()
{
    QTest::addColumn<QString>("language");
    QTest::newRow("English") << QStringLiteral("English");
    QTest::newRow("Italiano") << QStringLiteral("Italiano");
}

// At the time table's default width, in either mode and either language, the
// label column stretches like the others and the labels of its pinned rows
// show whole.
void TestLookFlows::pinnedRowLabelsShowWhole()
{
    QFETCH(QString, language);
    const bool italian = language == QLatin1String("Italiano");
    const auto shownAs = [&](const char* context, const QString& source) {
        return italian ? m_italian.inContext.value({QLatin1String(context), source}) : source;
    };
    std::unique_ptr<MainWindow> window = startWithReference(language);
    QVERIFY(window);
    auto* dock = window->findChild<QDockWidget*>(QStringLiteral("Track Viewer"));
    QVERIFY(dock != nullptr);
    // The language change reaches the title bar.
    QCoreApplication::processEvents();
    const QTableWidget* pinned = window->findChild<TimeTable*>()->frozenTable();
    for (const char* mode : {"Times", "Deltas"}) {
        // The title bar keeps the texts it was built with.
        const QString text = QLatin1String(mode);
        QPushButton* button = nullptr;
        for (QPushButton* candidate : dock->findChildren<QPushButton*>())
            if (candidate->text() == text && candidate->isVisible())
                button = candidate;
        QVERIFY2(button != nullptr, qPrintable(text));
        button->click();
        QCoreApplication::processEvents();
        // The last mode's picture stays.
        QVERIFY(dock->grab().save(artifact(QStringLiteral("time_table_reference_%1").arg(language))));
        QCOMPARE(pinned->rowCount(), 2);
        // The label column takes the same share of the width as the others.
        const QHeaderView* header = window->findChild<TimeTable*>()->horizontalHeader();
        for (int column = 1; column < header->count(); ++column)
            QVERIFY2(qAbs(header->sectionSize(column) - header->sectionSize(0)) <= 1,
                     qPrintable(QStringLiteral("column %1 is %2 pixels wide, the labels' %3")
                                    .arg(column)
                                    .arg(header->sectionSize(column))
                                    .arg(header->sectionSize(0))));
        for (int row = 0; row < 2; ++row) {
            const QTableWidgetItem* label = pinned->item(row, 0);
            QVERIFY(label != nullptr);
            QCOMPARE(label->text(), shownAs("TimeTable", row == 0 ? QStringLiteral("Theoretical Lap")
                                                                  : QStringLiteral("Reference Lap")));
            // The style leaves a margin of its focus frame and a pixel on
            // either side of the text.
            const int margin =
                pinned->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, pinned) + 1;
            const int room = pinned->visualItemRect(label).width() - 2 * margin;
            const double needed = QFontMetricsF(pinned->font()).horizontalAdvance(label->text());
            QVERIFY2(needed <= room, qPrintable(QStringLiteral("%1, %2: \"%3\" needs %4 of %5 pixels")
                                                    .arg(QLatin1String(mode))
                                                    .arg(row)
                                                    .arg(label->text())
                                                    .arg(needed)
                                                    .arg(room)));
        }
    }
}

// Speed dropped on a "Color track", which takes the GPS and distance channels
// only: the box that says so shows its whole text inside its label, and no
// line of it touches the label's edges.
void TestLookFlows::colourTrackBoxShowsItsWholeText()
{
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    QVERIFY(window->loadArchive(ProgramWindow::sampleSession("001_Valmora.hdf5")));
    auto* track = dynamic_cast<ColorTrackWidget*>(window->layoutManager()->newGadget(
        QStringLiteral("ColorTrackWidget"), QStringLiteral("Color track")));
    QVERIFY(track != nullptr);
    QCoreApplication::processEvents();

    auto* speed = qobject_cast<WorkspaceChannel*>(window->dataModel()->matchPath(kSpeedPath, QModelIndex()));
    QVERIFY(speed != nullptr);

    QString text;
    QRect room;
    int needed = 0;
    QStringList edges;
    onNextModal([&](QWidget* box) {
        box->grab().save(artifact(QStringLiteral("color_track_box")));
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text().isEmpty())
                continue;
            text = label->text();
            room = label->contentsRect();
            needed = QFontMetrics(label->font())
                         .boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, text)
                         .height();
            // A cut line leaves glyph pixels on the label's top or bottom row.
            const QImage pixels = shownPixels(box, label);
            const QRgb ground = groundColour(pixels);
            for (int y : {0, pixels.height() - 1})
                for (int x = 0; x < pixels.width(); ++x)
                    if ((pixels.pixel(x, y) & RGB_MASK) != ground) {
                        edges << QString::number(y);
                        break;
                    }
        }
        qobject_cast<QDialog*>(box)->accept();
    });
    // What a drop of the channel from the explorer hands the gadget (a
    // synthetic drop event has no drag source in this process).
    track->addChannelsToPlot({speed});
    QVERIFY(text.contains(QStringLiteral("longitude")));
    QVERIFY2(needed <= room.height(),
             qPrintable(QStringLiteral("%1 of %2 pixels high").arg(needed).arg(room.height())));
    QVERIFY2(edges.isEmpty(), qPrintable(QStringLiteral("text on rows ") + edges.join(QLatin1Char(','))));
}

// A g-force gadget in a layout: after a language change its own menu entry
// reads in the new language.
void TestLookFlows::gForceMenuFollowsTheLanguage()
{
    std::unique_ptr<MainWindow> window = ProgramWindow::start();
    QVERIFY(window);
    auto* gadget = dynamic_cast<QWidget*>(
        window->layoutManager()->newGadget(QStringLiteral("GWidget"), QStringLiteral("G Force")));
    QVERIFY(gadget != nullptr);
    const auto entries = [gadget]() {
        QStringList texts;
        for (const QAction* action : gadget->findChildren<QAction*>())
            texts.append(action->text());
        return texts;
    };
    const QString italian = m_italian.translationOf.value(QStringLiteral("GForce rename"));
    QVERIFY(!italian.isEmpty());
    QVERIFY(!entries().contains(italian));

    changeLanguage(*window, QStringLiteral("Italiano"));
    QTRY_VERIFY2(entries().contains(italian), qPrintable(entries().join(QStringLiteral(" | "))));
}

// Every text the application's code hands to tr() as one literal has a
// finished Italian translation under its class, as the compiled catalogue
// looks it up: a message added without one shows in English in the Italian
// interface.
void TestLookFlows::everyTextOfTheSourcesHasItsItalian()
{
    QTranslator italian;
    QVERIFY(italian.load(QStringLiteral(":/translations/gmlx_it.qm")));
    static const QRegularExpression call(QStringLiteral("\\btr\\(\\s*\"((?:[^\"\\\\]|\\\\.)*)\"\\s*[,)]"));
    // The class of the member function a call stands in; a file may route
    // its tr() to one context of its own.
    static const QRegularExpression member(QStringLiteral("^(?:[\\w:<>,\\*&]+[ \\t]+)*(\\w+)::~?\\w+\\s*\\("),
                                           QRegularExpression::MultilineOption);
    static const QRegularExpression ownContext(QStringLiteral(
        R"re(QString tr\(const char\* \w+\)\s*\{\s*return QCoreApplication::translate\("(\w+)")re"));
    QStringList missing;
    int found = 0;
    QDirIterator files(QStringLiteral(GMLX_SOURCE_DIR), {QStringLiteral("*.cpp")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QString code = QString::fromUtf8(file.readAll());
        const QString fileContext = ownContext.match(code).captured(1);
        QList<QPair<int, QString>> members;
        for (auto m = member.globalMatch(code); m.hasNext();) {
            const QRegularExpressionMatch head = m.next();
            members.append({head.capturedStart(), head.captured(1)});
        }
        for (auto match = call.globalMatch(code); match.hasNext();) {
            const QRegularExpressionMatch at = match.next();
            QString context = fileContext;
            for (int k = 0; context.isEmpty() && k < members.size(); ++k) {
                if (members.at(k).first < at.capturedStart() &&
                    (k + 1 == members.size() || members.at(k + 1).first > at.capturedStart()))
                    context = members.at(k).second;
            }
            if (context.isEmpty())
                continue; // a free function names its class itself
            QString text = at.captured(1);
            text.replace(QLatin1String("\\n"), QLatin1String("\n"))
                .replace(QLatin1String("\\\""), QLatin1String("\""));
            ++found;
            if (italian.translate(context.toLatin1().constData(), text.toUtf8().constData()).isEmpty())
                missing << context + ": " + text;
        }
    }
    QVERIFY(found > 300);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
}

ORVANE_PROGRAM_TEST_MAIN(TestLookFlows)
#include "test_look_flows.moc"
