// The track editor gadget on a closed and an open circuit written by the
// synthetic session: its buttons and marker rows, editing through the
// document, saving, and the failures that must keep the user's edits.
#include "AppTestSupport.h"
#include "ModalDriver.h"
#include "View/Gadget/CustomGadgetInterface.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/TrackWidget/MarkerListWidget.h"
#include "View/TrackWidget/TrackGadgets.h"
#include "View/TrackWidget/TrackWidget.h"
#include "View/TrackWidget/TrackWidgetWindow.h"
#include "View/TrackWidget/gpxhandler.h"
#include "ui_TrackWidgetWindow.h"

#include <QLabel>
#include <QMenuBar>
#include <QSignalSpy>

#include <memory>

using namespace AppTestSupport;

namespace {

// Answers the next styled box and keeps its text.
void answerBox(QString* text)
{
    // The handler runs while the box blocks its caller, so arm it before the call that opens the
    // box. It answers one box, and the string behind the pointer must outlive that call.
    onNextModal([text](QWidget* modal) {
        *text = modal->findChild<QLabel*>()->text();
        QTest::keyClick(modal, Qt::Key_Return);
    });
}

} // namespace

// The archives are written once in initTestCase() and shared, while each editor belongs to one
// test. A test that saves first points the editor at another path, so the shared track files stay
// as written for the tests after it.
class TestTrackWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { flushDeferred(); }
    void buttonsAndRowsFollowTheTrack_data();
    void buttonsAndRowsFollowTheTrack();
    void failedSaveKeepsTheEdits();
    void refusedMoveKeepsTheMarker();
    void moveNeedsASelectedRow();
    void saveWritesAndReopens();
    void failedOpenIsReportedAndNothingIsSaved();
    void closingTheSessionEmptiesTheEditor();
    void pluginWithoutParentHidesThePanel();
    void trackFamilyRegistersBothKinds();

private:
    std::unique_ptr<TrackWidgetWindow> openEditor(const QString& archive);

    QTemporaryDir m_dir;
    std::unique_ptr<SyntheticSession> m_session;
    QString m_closedArchive;
    QString m_openArchive;
};

void TestTrackWindow::initTestCase()
{
    Q_INIT_RESOURCE(gmlx_desktop);
    QVERIFY(m_dir.isValid());
    SyntheticSessionOptions options = shortSessionOptions(2);
    // These two markers become the rows "Split time 1" and "Split time 2". The start, and the
    // finish of an open track, are markers too but get no row.
    options.markerFractions = {0.3, 0.6};
    m_session = std::make_unique<SyntheticSession>(options);
    // Both archives have the same file name, so each needs a folder of its own; in one folder the
    // second write would land on the first.
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Closed")));
    QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("Open")));
    m_closedArchive = m_dir.filePath(QStringLiteral("Closed/001_session.hdf5"));
    m_openArchive = m_dir.filePath(QStringLiteral("Open/001_session.hdf5"));
    QCOMPARE(writeSyntheticTrackFile(*m_session, m_closedArchive.toUtf8().constData(), true), fwkOK);
    QCOMPARE(writeSyntheticTrackFile(*m_session, m_openArchive.toUtf8().constData(), false), fwkOK);
}

std::unique_ptr<TrackWidgetWindow> TestTrackWindow::openEditor(const QString& archive)
{
    auto editor = std::make_unique<TrackWidgetWindow>(QStringLiteral("Track"), true, nullptr);
    // The editor loads its track in answer to this report that slot 0 opened, so document() can be
    // used as soon as the helper returns.
    editor->archiveStatusUpdate(true, 0, archive);
    return editor;
}

void TestTrackWindow::buttonsAndRowsFollowTheTrack_data()
{
    QTest::addColumn<bool>("closed");
    QTest::newRow("closed circuit") << true;
    QTest::newRow("open track") << false;
}

void TestTrackWindow::buttonsAndRowsFollowTheTrack()
{
    QFETCH(bool, closed);
    auto editor = openEditor(closed ? m_closedArchive : m_openArchive);
    Ui::TrackWidgetWindow* ui = editor->form();
    QVERIFY(editor->document() != nullptr);
    QCOMPARE(editor->document()->isClosed(), closed);
    QCOMPARE(ui->moveStart->isEnabled(), closed);
    for (QPushButton* button : {ui->inverted, ui->addMarker, ui->moveMarker, ui->removeMarker})
        QVERIFY(button->isEnabled());
    QCOMPARE(ui->listView->count(), 2);
    QCOMPARE(ui->listView->item(0)->text(), QStringLiteral("Split time 1"));
    QCOMPARE(ui->listView->item(1)->text(), QStringLiteral("Split time 2"));
    // A closed circuit has its start and two splits, 1 + 2 = 3; an open one adds the finish, 2 + 2
    // = 4. The list above shows the two splits in both cases.
    QCOMPARE(ui->widget->markers().size(), closed ? 3 : 4);
    QCOMPARE(editor->windowTitle(), QStringLiteral("Track Editor"));

    // A row's marker becomes the cursor on a double click, and the cursor
    // selects the row of the marker under it.
    const double second = ui->listView->getDistanceAtRow(1);
    editor->selectItem(ui->listView->item(1));
    QCOMPARE(editor->document()->getCursorPosition(), second);
    QCOMPARE(ui->listView->currentRow(), 1);
}

void TestTrackWindow::failedSaveKeepsTheEdits()
{
    auto editor = openEditor(m_closedArchive);
    Ui::TrackWidgetWindow* ui = editor->form();
    GpxHandler* document = editor->document();
    // A sector marker added at a track point.
    document->setCursorPosition(document->getDistance(document->getPoints().at(20)));
    // The cursor has to be placed before this, since the new marker goes where it stands. Counts
    // then rise by one: 3 to 4 markers, 2 to 3 rows.
    ui->addMarker->pressed();
    QCOMPARE(document->getMarkers().size(), 4);
    QCOMPARE(ui->listView->count(), 3);

    QSignalSpy saved(editor.get(), &TrackWidgetWindow::saved);
    // A directory cannot be opened for writing as a file, so the save fails whatever the
    // permissions are.
    editor->setCurrentFile(m_dir.path());
    QString text;
    answerBox(&text);
    // invokeMethod() finds the slot by its name at run time and returns false if no slot matches.
    // In the same thread the call is direct, so the box has been answered and the text filled when
    // it returns.
    QVERIFY(QMetaObject::invokeMethod(editor.get(), "on_action_Save_triggered", Q_ARG(bool, false)));
    QCOMPARE(text, QStringLiteral("The track file cannot be saved"));
    QCOMPARE(saved.count(), 0);
    QCOMPARE(editor->document(), document);
    QCOMPARE(document->getMarkers().size(), 4);
    QCOMPARE(ui->listView->count(), 3);
}

// Three moves in turn: one refused by the document, one without a current row, one that succeeds.
// The first two compare the whole marker list, so a marker that was removed and not put back, or
// put back in another order, would show.
void TestTrackWindow::refusedMoveKeepsTheMarker()
{
    auto editor = openEditor(m_closedArchive);
    Ui::TrackWidgetWindow* ui = editor->form();
    GpxHandler* document = editor->document();
    const QList<GeoCoordinate> markers = document->getMarkers();
    const QList<GeoCoordinate> points = document->getPoints();
    const QList<double> d = {document->getDistance(points.at(5)), document->getDistance(points.at(6))};
    // Row 1 moved onto the start line, a point the document will not mark
    // again: the add is refused.
    document->setCursorPosition(d.at(0));
    document->setCursorPosition(0.0);
    ui->listView->setCurrentRow(0);
    QCOMPARE(ui->listView->selectedItems().size(), 1);
    ui->moveMarker->toggle();
    QCOMPARE(document->getMarkers(), markers);

    // Without a current row (the list was rebuilt) Move does nothing.
    QCOMPARE(ui->listView->currentRow(), -1);
    document->setCursorPosition(d.at(0));
    ui->moveMarker->toggle();
    QCOMPARE(document->getMarkers(), markers);

    // Onto a free track point it moves.
    const double free = d.at(1);
    document->setCursorPosition(free);
    ui->listView->setCurrentRow(0);
    ui->moveMarker->toggle();
    QCOMPARE(document->getMarkers().size(), markers.size());
    QVERIFY(document->getMarkers() != markers);
    // The drawing puts the cursor on its nearest path point.
    QCOMPARE(ui->listView->getDistanceAtRow(0), document->getCursorPosition());
}

// Separates the list's current row from its selection: a click on the drawing clears the selection
// but leaves row 0 current, and Move must go by the selection. Real mouse events are used, so the
// window has to be shown and exposed first to have its geometry.
void TestTrackWindow::moveNeedsASelectedRow()
{
    auto editor = openEditor(m_closedArchive);
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
    Ui::TrackWidgetWindow* ui = editor->form();
    GpxHandler* document = editor->document();
    const QList<GeoCoordinate> markers = document->getMarkers();
    // The first row clicked, then the drawing clicked on a track point
    // without marker: the cursor goes there, the selection clears and the
    // row stays current.
    MarkerListWidget* list = ui->listView;
    // visualItemRect() is in viewport coordinates, so the click goes to the viewport and not to
    // the list itself.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
    QCOMPARE(list->selectedItems().size(), 1);
    TrackWidget* drawing = ui->widget;
    const double free = document->getDistance(document->getPoints().at(20));
    // QTransform products apply the left factor first, so the point passes through getTransform()
    // and then through getPainterTranform() to reach widget pixels.
    const QPointF at =
        (drawing->getTransform() * drawing->getPainterTranform()).map(drawing->positionAtDistance(free));
    QTest::mouseClick(drawing, Qt::LeftButton, {}, at.toPoint());
    QVERIFY(document->getCursorPosition() != 0.0);
    QVERIFY(list->selectedItems().isEmpty());
    QCOMPARE(list->currentRow(), 0);

    ui->moveMarker->click();
    QCOMPARE(document->getMarkers(), markers);
    QCOMPARE(list->count(), 2);
}

void TestTrackWindow::saveWritesAndReopens()
{
    auto editor = openEditor(m_openArchive);
    QSignalSpy saved(editor.get(), &TrackWidgetWindow::saved);
    const QString copy = m_dir.filePath(QStringLiteral("Open/Copy.gpx"));
    // Redirects the save to a new file, which also gives the track its new name: "Copy.gpx"
    // becomes the track name "Copy", in the file and in the open document.
    editor->setCurrentFile(copy);
    QVERIFY(QMetaObject::invokeMethod(editor.get(), "on_action_Save_triggered", Q_ARG(bool, false)));
    QCOMPARE(saved.count(), 1);
    QCOMPARE(editor->getCurrentFile(), copy);
    GpxHandler again(nullptr);
    QVERIFY(again.openGpx(copy));
    QCOMPARE(again.trackName(), QStringLiteral("Copy"));
    QVERIFY(again.isOpen());
    QCOMPARE(editor->document()->trackName(), QStringLiteral("Copy"));
}

void TestTrackWindow::failedOpenIsReportedAndNothingIsSaved()
{
    TrackWidgetWindow editor(QStringLiteral("Track"), true, nullptr);
    QSignalSpy saved(&editor, &TrackWidgetWindow::saved);
    QString text;
    answerBox(&text);
    editor.openFile(m_dir.filePath(QStringLiteral("missing.gpx")));
    QCOMPARE(text, QStringLiteral("The track file cannot be opened"));
    QVERIFY(!editor.form()->addMarker->isEnabled());
    // The first answer is used up, so the second box needs its own. The text is overwritten, which
    // tells the two failures apart.
    answerBox(&text);
    QVERIFY(QMetaObject::invokeMethod(&editor, "on_action_Save_triggered", Q_ARG(bool, false)));
    QCOMPARE(text, QStringLiteral("The track file cannot be saved"));
    QCOMPARE(saved.count(), 0);
    // The refused save must not leave an empty file at the path that could not be opened.
    QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("missing.gpx"))));
}

void TestTrackWindow::closingTheSessionEmptiesTheEditor()
{
    auto editor = openEditor(m_closedArchive);
    // Slot 1 reports the open track, but the editor keeps following slot 0, so the circuit stays
    // closed. The report that slot 0 closed is the one that empties it.
    editor->archiveStatusUpdate(true, 1, m_openArchive);
    QVERIFY(editor->document()->isClosed());
    editor->archiveStatusUpdate(false, 0, m_closedArchive);
    QVERIFY(editor->document() == nullptr);
    QVERIFY(editor->form()->widget->trackPath().isEmpty());
    QCOMPARE(editor->form()->listView->count(), 0);
    QCOMPARE(editor->form()->trackName->text(), QStringLiteral("-"));
    QVERIFY(!editor->form()->inverted->isEnabled());
}

void TestTrackWindow::pluginWithoutParentHidesThePanel()
{
    TrackWidgetPlugin plugin(nullptr);
    QSignalSpy trackSaved(&plugin, &TrackWidgetPlugin::trackSaved);
    std::unique_ptr<QWidget> hidden(plugin.createGadget(QStringLiteral("Track"), nullptr));
    auto* editor = qobject_cast<TrackWidgetWindow*>(hidden.get());
    QVERIFY(editor != nullptr);
    QVERIFY(!editor->mode());
    QVERIFY(editor->form()->centralWidget->isHidden());
    QWidget parent;
    std::unique_ptr<QWidget> shown(plugin.createGadget(QStringLiteral("Track"), &parent));
    QVERIFY(qobject_cast<TrackWidgetWindow*>(shown.get())->mode());
    // The gadget is not made a child of the widget passed in; the caller owns it, as the
    // unique_ptr needs.
    QVERIFY(shown->parent() == nullptr);
    // The plugin passes the gadget's saved() on as its own trackSaved().
    emit qobject_cast<TrackWidgetWindow*>(shown.get())->saved();
    QCOMPARE(trackSaved.count(), 1);
}

void TestTrackWindow::trackFamilyRegistersBothKinds()
{
    registerTrackGadgets();
    const QStringList kinds = GadgetPlugins::registeredClassNames();
    QVERIFY(kinds.contains(QStringLiteral("TrackWidgetWindow")));
    QVERIFY(kinds.contains(QStringLiteral("ColorTrackWidget")));
    QObject parent;
    QStringList made;
    for (QObject* plugin : GadgetPlugins::createPlugins(&parent, nullptr))
        made.append(qobject_cast<CustomGadgetInterface*>(plugin)->name());
    QVERIFY(made.contains(QStringLiteral("Track editor")));
    QVERIFY(made.contains(QStringLiteral("Color track")));
}

// The moc file is included after this because the Q_OBJECT class is declared in a source file;
// without it the meta-object code would be missing at link time.
ORVANE_QTEST_MAIN(TestTrackWindow)
#include "test_track_window.moc"
