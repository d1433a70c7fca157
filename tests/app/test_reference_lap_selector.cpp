// "Reference Lap": the archives of the session's folder with their laps, and
// which choices it accepts; also while the session is open in slot 0.
#include "AppTestSupport.h"
#include "ArchiveContent.h"
#include "GmlxResources.h"
#include "Model/SessionInfo.h"
#include "Model/WorkspaceDataModel.h"
#include "RecordingSeam.h"
#include "SessionArchives.h"
#include "View/Sessions/ReferenceLapSelector.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>

// Checks a dialog that lists the archives beside a given one with their laps, and which of them it
// takes as a reference. init() writes a fresh folder of small archives for each test, most of them
// made for one edge case. The tests then construct the dialog, drive its tree by double click or
// Ok, and read back the result, lap and time range. The folder is read on construction, so a test
// that needs a further archive writes it first. The trigger times in init() are the source of the
// laps, durations and ranges expected throughout, so the two have to change together.
class TestReferenceLapSelector : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void listsArchivesAndLaps();
    void bestLapRowShowsItsColours();
    void choices_data();
    void choices();
    void okWithoutCurrentRowCancels();
    void debugLinesOfListingAndAttempts();
    void archiveThatDoesNotOpenWhole();
    void whileTheSessionIsOpenInSlot0();
    void monthsInItalianUnderTheSelectorsName();

private:
    // Archives sit one level below the temporary folder; a name may itself hold a subfolder, as
    // for the nested one.
    QString file(const QString& name) const { return m_dir->filePath(QStringLiteral("Circuit/") + name); }
    static QTreeWidgetItem* archiveRow(QTreeWidget* tree, const QString& fileName);

    // Owns the folder on disk: resetting it deletes the archives.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Records the critical and warning boxes of the dialog as texts to compare. A new one for each
    // test starts the counts at zero.
    std::unique_ptr<RecordingSeam> m_seam;
};

void TestReferenceLapSelector::initTestCase()
{
    // Resources linked in from a static library have to be registered by hand, or their files may
    // not be found.
    Q_INIT_RESOURCE(gmlx_desktop);
}

void TestReferenceLapSelector::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("Circuit/sub")));
    m_seam = std::make_unique<RecordingSeam>();

    // Four triggers make three laps of 90000, 89500 and 89500 ms. The invalidation at 100000 falls
    // between 91000 and 180500, so lap 2 is invalid and lap 3, equally short, is the best.
    QVERIFY(SessionArchive()
                .meteo(2)
                .text("time", "201803050709")
                .triggers({1000, 91000, 180500, 270000})
                .invalidations({100000})
                .write(file("a_ref.hdf5")));
    // The first lap is invalid and the shortest of all.
    QVERIFY(SessionArchive()
                .meteo(1)
                .text("carModel", "MX31R")
                .triggers({0, 50000, 150000, 240000})
                .invalidations({0})
                .write(file("b_first_invalid.hdf5")));
    // Two laps of 10000 ms with an invalidation in each: laps to list, but no best one.
    QVERIFY(SessionArchive()
                .triggers({0, 10000, 20000})
                .invalidations({5000, 15000})
                .write(file("c_all_invalid.hdf5")));
    // A lap needs a trigger at both ends, so a single trigger makes none.
    QVERIFY(SessionArchive().triggers({7000}).write(file("d_single.hdf5")));
    // Named like an archive but with other content, so it is listed and does not open.
    QFile junk(file("x.hdf5"));
    QVERIFY(junk.open(QIODevice::WriteOnly));
    junk.write("junk");
    junk.close();
    // Must never show up in the listing, which does not go into subfolders.
    QVERIFY(SessionArchive().triggers({0, 1000}).write(file("sub/nested.hdf5")));
    // Written first and made read-only afterwards, since it could not be written the other way
    // round.
    QVERIFY(SessionArchive().triggers({0, 90000}).write(file("r_read_only.hdf5")));
    QVERIFY(QFile::setPermissions(file("r_read_only.hdf5"),
                                  QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
}

// QtTest also runs this after a test that stopped at a failed check, so no folder or recorder is
// left for the next one.
void TestReferenceLapSelector::cleanup()
{
    m_seam.reset();
    m_dir.reset();
}

// Searches the top level only, by the full file name. Null for no match and also for several, so
// an archive listed twice does not pass as found.
QTreeWidgetItem* TestReferenceLapSelector::archiveRow(QTreeWidget* tree, const QString& fileName)
{
    const QList<QTreeWidgetItem*> rows = tree->findItems(fileName, Qt::MatchExactly, 0);
    return rows.size() == 1 ? rows.first() : nullptr;
}

void TestReferenceLapSelector::listsArchivesAndLaps()
{
    ReferenceLapSelector selector(file("a_ref.hdf5"), QStringLiteral("Driver"), nullptr);
    auto* tree = selector.findChild<QTreeWidget*>();
    QCOMPARE(selector.windowTitle(), QStringLiteral("Reference Lap"));
    QCOMPARE(tree->headerItem()->text(0), QStringLiteral(" File name "));
    QCOMPARE(tree->headerItem()->text(7), QStringLiteral(" Car Model "));

    // Descending by file name; nothing from the subfolder.
    QStringList names;
    for (int i = 0; i < tree->topLevelItemCount(); ++i) {
        names << tree->topLevelItem(i)->text(0);
    }
    QCOMPARE(names, (QStringList{"x.hdf5", "r_read_only.hdf5", "d_single.hdf5", "c_all_invalid.hdf5",
                                 "b_first_invalid.hdf5", "a_ref.hdf5"}));

    QTreeWidgetItem* ref = archiveRow(tree, QStringLiteral("a_ref.hdf5"));
    QCOMPARE(ref->text(ReferenceLapSelector::TotalLaps), QStringLiteral("3"));
    // Laps 2 and 3 both last 89500 ms, which is 00:01:29.500, but lap 2 is invalid and cannot be
    // the best.
    QCOMPARE(ref->text(ReferenceLapSelector::BestLap), QStringLiteral("3"));
    QCOMPARE(ref->text(ReferenceLapSelector::Timestamp), QStringLiteral("00:01:29.500"));
    QCOMPARE(ref->text(ReferenceLapSelector::Driver), QStringLiteral("Driver"));
    // The archive's 201803050709 is split into year 2018, month 03, day 05 and the time 07.09,
    // with a tab before the time.
    QCOMPARE(ref->text(ReferenceLapSelector::Time), QStringLiteral("05 March 2018\t07.09"));
    QCOMPARE(ref->text(ReferenceLapSelector::CarModel), QStringLiteral("Vantar 40"));
    QCOMPARE(ref->childCount(), 3);
    const QStringList durations{"00:01:30.000", "00:01:29.500", "00:01:29.500"};
    for (int k = 0; k < 3; ++k) {
        QTreeWidgetItem* lap = ref->child(k);
        // In a lap row this column holds the lap's own number, counted from 1; in the archive row
        // it holds the number of the best lap.
        QCOMPARE(lap->text(ReferenceLapSelector::BestLap), QString::number(k + 1));
        QCOMPARE(lap->text(ReferenceLapSelector::Timestamp), durations.at(k));
        // The icon marks the invalid lap, and the colours below mark the best one; no lap here has
        // both.
        QCOMPARE(!lap->icon(ReferenceLapSelector::Timestamp).isNull(), k == 1);
        QCOMPARE(lap->background(0).color() == QColor(QStringLiteral("#707070")), k == 2);
        QCOMPARE(lap->foreground(7).color() == QColor(QStringLiteral("#ffffff")), k == 2);
    }

    // Weather 2 shows the picture of weather 1.
    QTreeWidgetItem* first = archiveRow(tree, QStringLiteral("b_first_invalid.hdf5"));
    // The icons are compared by their pixels at one size, since QIcon has no comparison of its
    // own.
    QCOMPARE(ref->icon(ReferenceLapSelector::Weather).pixmap(22).toImage(),
             first->icon(ReferenceLapSelector::Weather).pixmap(22).toImage());
    // The carModel written in init() is MX31R: the column shows a text that belongs to it, not the
    // attribute itself.
    QCOMPARE(first->text(ReferenceLapSelector::CarModel), QStringLiteral("KWTR"));
    // The laps last 50000, 100000 and 90000 ms. The first is the shortest but invalid, so the
    // third is the best.
    QCOMPARE(first->text(ReferenceLapSelector::BestLap), QStringLiteral("3"));
    QVERIFY(first->child(0)->background(0).style() == Qt::NoBrush);

    QTreeWidgetItem* all = archiveRow(tree, QStringLiteral("c_all_invalid.hdf5"));
    QCOMPARE(all->text(ReferenceLapSelector::TotalLaps), QStringLiteral("2"));
    // Without a valid lap the best lap and its time stay blank, while the number of laps is still
    // shown.
    QCOMPARE(all->text(ReferenceLapSelector::BestLap), QString());
    QCOMPARE(all->text(ReferenceLapSelector::Timestamp), QString());
    for (int k = 0; k < all->childCount(); ++k) {
        QVERIFY(all->child(k)->background(0).style() == Qt::NoBrush);
    }

    QTreeWidgetItem* single = archiveRow(tree, QStringLiteral("d_single.hdf5"));
    // An archive that opens but has no laps shows 0; one that does not open shows a blank here.
    QCOMPARE(single->text(ReferenceLapSelector::TotalLaps), QStringLiteral("0"));
    QCOMPARE(single->childCount(), 0);

    // An archive that does not open, and one a slot could not open for
    // writing: the name only.
    QStringList nameOnly{"x.hdf5"};
    // A superuser may write the file whatever its permission bits say, so this part of the check
    // is left out then.
    if (QFileInfo(file("r_read_only.hdf5")).isWritable())
        QWARN("running with the right to write any file: the read-only listing is not checked");
    else
        nameOnly << QStringLiteral("r_read_only.hdf5");
    for (const QString& name : nameOnly) {
        QTreeWidgetItem* row = archiveRow(tree, name);
        QCOMPARE(row->childCount(), 0);
        for (int column = 1; column < ReferenceLapSelector::ColumnCount; ++column) {
            QVERIFY2(row->text(column).isEmpty(), qPrintable(name));
            QVERIFY2(row->icon(column).isNull(), qPrintable(name));
        }
    }
}

// Checks the pixels painted, because a brush set on an item does not prove that the view shows it.
void TestReferenceLapSelector::bestLapRowShowsItsColours()
{
    ReferenceLapSelector selector(file("a_ref.hdf5"), QString(), nullptr);
    selector.show();
    QVERIFY(QTest::qWaitForWindowExposed(&selector));
    auto* tree = selector.findChild<QTreeWidget*>();
    QTreeWidgetItem* ref = archiveRow(tree, QStringLiteral("a_ref.hdf5"));
    // The current or selected row would be painted in the selection colour, which would hide the
    // background under test.
    tree->setCurrentItem(nullptr);
    tree->clearSelection();
    // The laps of a collapsed archive have no place in the view, and the grab covers only the
    // viewport, so the row is expanded and the last lap scrolled into sight first.
    ref->setExpanded(true);
    tree->scrollToItem(ref->child(2));
    const QImage pixels = tree->viewport()->grab().toImage();
    // An empty cell of each lap row, away from its text and icon.
    const auto cell = [&](int lapRow) {
        const QRect row = tree->visualItemRect(ref->child(lapRow));
        // The point lies 3 pixels into the driver column at the middle height of the row.
        return pixels.pixelColor(tree->header()->sectionViewportPosition(ReferenceLapSelector::Driver) + 3,
                                 row.center().y());
    };
    QCOMPARE(cell(2).name(), QStringLiteral("#707070"));
    QCOMPARE(cell(0).name(), QStringLiteral("#373e44"));
    QCOMPARE(cell(1).name(), QStringLiteral("#373e44"));

    // A selected row still shows the selection.
    tree->setCurrentItem(ref->child(0));
    // A second grab is needed, as the first image was taken before the row was selected.
    const QImage selected = tree->viewport()->grab().toImage();
    const QRect row = tree->visualItemRect(ref->child(0));
    QCOMPARE(selected
                 .pixelColor(tree->header()->sectionViewportPosition(ReferenceLapSelector::Driver) + 3,
                             row.center().y())
                 .name(),
             QStringLiteral("#44b1ea"));
}

void TestReferenceLapSelector::choices_data()
{
    QTest::addColumn<QString>("archive");
    QTest::addColumn<int>("row"); // lap row from 0; -1 the archive row
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<bool>("errorBox");
    QTest::addColumn<int>("lap");
    QTest::addColumn<uint>("begin");
    QTest::addColumn<uint>("end");

    // Lap 3 runs from the third trigger to the fourth. The archive row must lead to the same lap
    // and the same times.
    QTest::newRow("valid lap 3") << "a_ref.hdf5" << 2 << true << false << 3 << 180500u << 270000u;
    QTest::newRow("archive row: its best lap")
        << "a_ref.hdf5" << -1 << true << false << 3 << 180500u << 270000u;
    // A refused lap is still reported by its number, but its times stay 0.
    QTest::newRow("invalid lap 2") << "a_ref.hdf5" << 1 << false << true << 2 << 0u << 0u;
    QTest::newRow("invalid at its first trigger")
        << "b_first_invalid.hdf5" << 0 << false << true << 1 << 0u << 0u;
    // With no best lap to fall back on, the archive row gives lap 0 and the error box.
    QTest::newRow("no best lap") << "c_all_invalid.hdf5" << -1 << false << true << 0 << 0u << 0u;
    QTest::newRow("no laps at all") << "d_single.hdf5" << -1 << false << true << 0 << 0u << 0u;
    // Refused without a box, unlike the archives that open but have no lap to offer.
    QTest::newRow("archive that does not open") << "x.hdf5" << -1 << false << false << 0 << 0u << 0u;
}

void TestReferenceLapSelector::choices()
{
    QFETCH(QString, archive);
    QFETCH(int, row);
    QFETCH(bool, accepted);
    QFETCH(bool, errorBox);
    QFETCH(int, lap);
    QFETCH(uint, begin);
    QFETCH(uint, end);

    ReferenceLapSelector selector(file("a_ref.hdf5"), QString(), nullptr);
    auto* tree = selector.findChild<QTreeWidget*>();
    // -1 means that nothing has been tried yet; a refused attempt leaves 0 or the lap's number
    // instead.
    QCOMPARE(selector.getSelectedLap(), -1);
    QTreeWidgetItem* archiveItem = archiveRow(tree, archive);
    QTreeWidgetItem* item = row < 0 ? archiveItem : archiveItem->child(row);
    // Emitting the signal runs the directly connected slots before it returns, so the outcome can
    // be read at once without showing the dialog or placing a mouse click.
    emit tree->itemDoubleClicked(item, 0);

    QCOMPARE(selector.result(), int(accepted ? QDialog::Accepted : QDialog::Rejected));
    QCOMPARE(m_seam->criticals.size(), errorBox ? 1 : 0);
    QVERIFY(m_seam->warnings.isEmpty());
    if (errorBox) {
        QCOMPARE(m_seam->criticals.first(),
                 QStringLiteral("Error/Invalid lap. Please select a valid lap and retry"));
    }
    QCOMPARE(selector.getSelectedLap(), lap);
    // The archive of the last attempt is kept even when it was refused, so only the result tells
    // whether the choice holds.
    QCOMPARE(selector.getSelectedArchive(), QFileInfo(file(archive)).absoluteFilePath());
    QCOMPARE(selector.getTimeBegin(), begin);
    QCOMPARE(selector.getTimeEnd(), end);

    if (!accepted) {
        // The dialog stays: a valid lap afterwards is taken.
        emit tree->itemDoubleClicked(archiveRow(tree, QStringLiteral("a_ref.hdf5"))->child(0), 0);
        QCOMPARE(selector.result(), int(QDialog::Accepted));
        // The first lap of a_ref.hdf5, from 1000 to 91000, replaces what the refused attempt left
        // behind.
        QCOMPARE(selector.getSelectedLap(), 1);
        QCOMPARE(selector.getTimeBegin(), 1000u);
        QCOMPARE(selector.getTimeEnd(), 91000u);
    }
}

void TestReferenceLapSelector::okWithoutCurrentRowCancels()
{
    ReferenceLapSelector selector(file("a_ref.hdf5"), QString(), nullptr);
    auto* tree = selector.findChild<QTreeWidget*>();
    tree->setCurrentItem(nullptr);
    // A new dialog already has the result Rejected, so it is set to Accepted first; otherwise the
    // check below would pass even if Ok did nothing.
    selector.setResult(QDialog::Accepted);
    selector.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(selector.result(), int(QDialog::Rejected));
    // Ok without a row counts as no attempt at all, so the lap is still -1 and not 0.
    QCOMPARE(selector.getSelectedLap(), -1);

    // Ok with a current lap row chooses it.
    ReferenceLapSelector again(file("a_ref.hdf5"), QString(), nullptr);
    auto* tree2 = again.findChild<QTreeWidget*>();
    // Making the row current is enough for Ok. This is lap 3 of the archive, from 150000 to
    // 240000.
    tree2->setCurrentItem(archiveRow(tree2, QStringLiteral("b_first_invalid.hdf5"))->child(2));
    again.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    QCOMPARE(again.result(), int(QDialog::Accepted));
    QCOMPARE(again.getSelectedLap(), 3);
    QCOMPARE(again.getTimeBegin(), 150000u);
    QCOMPARE(again.getTimeEnd(), 240000u);
}

void TestReferenceLapSelector::debugLinesOfListingAndAttempts()
{
    // Written before the dialog is made, since the listing happens in the constructor. Its single
    // lap is valid, so only the weather is missing.
    QVERIFY(SessionArchive().withoutAttribute("meteo").triggers({0, 90000}).write(file("e_no_weather.hdf5")));
    std::unique_ptr<ReferenceLapSelector> selector;
    {
        // An archive that does not open is listed without a word.
        AppTestSupport::DebugLines listing;
        // Announced before the construction, because that is when the warning comes.
        AppTestSupport::expectMessage(QtWarningMsg, "Unhandled weather condition");
        selector = std::make_unique<ReferenceLapSelector>(file("a_ref.hdf5"), QString(), nullptr);
        // The one line belongs to the archive without weather; x.hdf5 is in the same listing and
        // adds none.
        QCOMPARE(listing.lines(), QStringList{"Unable to get weather attribute"});
    }
    auto* tree = selector->findChild<QTreeWidget*>();
    // An attempt reads the lap events only.
    const struct {
        const char* archive;
        QStringList lines;
    } attempts[] = {
        {"x.hdf5", {"Open file Failed"}},
        {"e_no_weather.hdf5", {}},
    };
    for (const auto& attempt : attempts) {
        // A new capture for each attempt, so the lines of one are not counted for the next.
        AppTestSupport::DebugLines lines;
        emit tree->itemDoubleClicked(archiveRow(tree, QString::fromLatin1(attempt.archive)), 0);
        QCOMPARE(lines.lines(), attempt.lines);
    }
    // The last attempt was the archive without weather: the gap shows in the listing but does not
    // keep its lap from being chosen.
    QCOMPARE(selector->result(), int(QDialog::Accepted));
}

void TestReferenceLapSelector::archiveThatDoesNotOpenWhole()
{
    // Its session attributes and lap events read, its channels do not: the
    // reference slot could not load it.
    const QString spoilt = file("e_spoilt.hdf5");
    // Written whole first and then damaged in one channel's unit, so the rest of the archive stays
    // readable.
    QVERIFY(SessionArchive().triggers({1000, 91000}).distances(10.0, {0, 100, 200}).write(spoilt));
    QVERIFY(ArchiveContent::spoilChannelUnit(spoilt.toStdString()));
    ReferenceLapSelector selector(file("a_ref.hdf5"), QString(), nullptr);
    auto* tree = selector.findChild<QTreeWidget*>();
    QTreeWidgetItem* row = archiveRow(tree, QStringLiteral("e_spoilt.hdf5"));
    // Listed by name only, as an archive that does not open at all, although its one lap could be
    // read.
    QCOMPARE(row->childCount(), 0);
    for (int column = 1; column < ReferenceLapSelector::ColumnCount; ++column) {
        QCOMPARE(row->text(column), QString());
    }
    // The double click is refused without an error box, as for x.hdf5.
    emit tree->itemDoubleClicked(row, 0);
    QCOMPARE(selector.result(), int(QDialog::Rejected));
    QVERIFY(m_seam->criticals.isEmpty());
    QCOMPARE(selector.getTimeEnd(), 0u);
}

void TestReferenceLapSelector::whileTheSessionIsOpenInSlot0()
{
    AppTestSupport::WorkspaceFolder folder;
    QVERIFY(folder.create());
    WorkspaceDataModel* model = folder.model();
    const QString session = folder.path(QStringLiteral("Circuit/run.hdf5"));
    // The same options write the session and later rebuild the expected trigger times, so both
    // sides agree without fixed numbers.
    const SyntheticSessionOptions options = shortSessionOptions(3);
    QCOMPARE(AppTestSupport::writeSession(session, options), 0);
    const QString wks = folder.path(QStringLiteral("1.wks"));
    QVERIFY(model->buildWorkspace(wks, session));
    QCOMPARE(model->openWorkspace(wks), 0);
    // The archive stays open in slot 0 while the dialog lists the folder and reads the same file.
    QCOMPARE(model->openArchive(session, folder.derivedFolder(), 0, true), 0);
    const QString driver = model->getDriver(0);
    QCOMPARE(driver, QString::fromLatin1(options.driver));

    {
        ReferenceLapSelector selector(model->getArchiveName(0), driver, nullptr);
        auto* tree = selector.findChild<QTreeWidget*>();
        QTreeWidgetItem* run = archiveRow(tree, QStringLiteral("run.hdf5"));
        QVERIFY(run != nullptr);
        QCOMPARE(run->text(ReferenceLapSelector::TotalLaps), QStringLiteral("3"));
        QCOMPARE(run->text(ReferenceLapSelector::Driver), driver);
        // Lap 1 (0-based) of a short session holds the invalidation.
        QVERIFY(!run->child(1)->icon(ReferenceLapSelector::Timestamp).isNull());
        emit tree->itemDoubleClicked(run->child(2), 0);
        QCOMPARE(selector.result(), int(QDialog::Accepted));
        const SyntheticSession synthetic(options);
        // Child 2 is the third lap, which runs from trigger 2 to trigger 3 counted from 0.
        QCOMPARE(selector.getTimeBegin(), synthetic.lapTriggerMs(2));
        QCOMPARE(selector.getTimeEnd(), synthetic.lapTriggerMs(3));
    }

    // Slot 0 still answers.
    QVERIFY(model->isArchiveOpen(0));
    // The dialog has been destroyed by now. The driver and the lap events are read through the
    // slot again, to show that the dialog's use of the file did not close it or cut it off for the
    // model.
    QCOMPARE(model->getDriver(0), driver);
    QVector<qint64> triggers;
    QVERIFY(SessionInfo::readSlotEventTimes(model->getWksRef(), 0, SessionInfo::kLapTrigger, &triggers));
    // Three laps need four triggers, one more than the laps.
    QCOMPARE(triggers.size(), options.laps + 1);
    // Closed before the folder is destroyed, so the file is no longer in use when it goes.
    QVERIFY(model->closeArchive(0, true));
    folder.destroy();
}

void TestReferenceLapSelector::monthsInItalianUnderTheSelectorsName()
{
    // Translates for this one context only, so the months turn Italian only if the dialog looks
    // them up under its own class name.
    AppTestSupport::OneContextTranslator italian("ReferenceLapSelector");
    QVERIFY(italian.loadItalian());
    // The translator has to be installed before the texts are asked for, as each lookup uses those
    // installed at that moment.
    QVERIFY(QCoreApplication::installTranslator(&italian));
    ReferenceLapSelector selector(file("a_ref.hdf5"), QString(), nullptr);
    QCOMPARE(selector.toDataTime(QStringLiteral("201803050709")), QStringLiteral("05 Marzo 2018\t07.09"));
    // Months count from 1, so 0 is none of them and gives the translated error text instead of a
    // month.
    QCOMPARE(selector.toStringMonth(0), QStringLiteral("Errore"));
    // Taken out again because the other tests compare with the English texts.
    QVERIFY(QCoreApplication::removeTranslator(&italian));
}

ORVANE_QTEST_MAIN(TestReferenceLapSelector)
#include "test_reference_lap_selector.moc"
