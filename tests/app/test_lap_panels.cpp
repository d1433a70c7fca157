// "Lap Data" and "Reference Lap Data": each follows its own archive slot, the
// session panel the lap selected for slot 0, the reference panel the lap
// handed to it; archive texts show as typed.
#include "AppTestSupport.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Sessions/MetadataViewer.h"

#include <QDir>
#include <QLabel>
#include <QtTest>

// Checks the two MetadataViewer panels against a real workspace model and synthetic archives.
// Before each test init() writes a session and a reference archive and opens a workspace; the test
// then builds its panels, calls openBoth() to load the session into slot 0 and the reference into
// slot 1, and reads the labels back by object name. Panels are built, and given their lap sources
// or reference laps, before the slots open, because opening is what fills them. The panels are
// locals, so they are gone before cleanup() destroys the folder.
class TestLapPanels : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void placeholdersUntilOpen();
    void sessionPanelFollowsSlot0Laps();
    void referencePanelShowsItsLap();
    void closingResetsOnlyItsOwnPanel();
    void screenshots();
    void monthsInItalianUnderThePanelsName();

private:
    // The label is looked up by object name and dereferenced at once, so the name must match a
    // QLabel inside the panel exactly.
    static QString text(const MetadataViewer& panel, const char* label)
    {
        return panel.findChild<QLabel*>(QLatin1String(label))->text();
    }
    void openBoth();

    AppTestSupport::WorkspaceFolder m_folder;
    WorkspaceDataModel* m_model = nullptr;
    QString m_session;
    QString m_reference;
    // Kept after init() so a test can rebuild the same SyntheticSession and ask it for lap times.
    SyntheticSessionOptions m_options;
    // Read by the lap source lambda at the time the panel asks, not when the source is set.
    int m_lap = 1;
};

void TestLapPanels::init()
{
    QVERIFY(m_folder.create());
    m_model = m_folder.model();
    m_session = m_folder.path(QStringLiteral("Circuit/run.hdf5"));
    m_reference = m_folder.path(QStringLiteral("Circuit/ref.hdf5"));
    m_options = shortSessionOptions(2);
    m_options.lapSeconds = 80.0;
    // Markup on purpose: a label that rendered rich text would show a bold x instead of the typed
    // characters.
    m_options.driver = "<b>x</b>";
    m_options.carModel = "MX41";
    // Year, month, day, hour and minute run together: 21 May 2017, 14:35.
    m_options.time = "201705211435";
    QCOMPARE(AppTestSupport::writeSession(m_session, m_options), 0);
    SyntheticSessionOptions reference = shortSessionOptions(3);
    reference.driver = "Ref Driver";
    reference.time = "201803050709";
    QCOMPARE(AppTestSupport::writeSession(m_reference, reference), 0);
    const QString wks = m_folder.path(QStringLiteral("1.wks"));
    // The model calls differ in how they report success: true here and from closeArchive(), 0 from
    // openWorkspace() and openArchive().
    QVERIFY(m_model->buildWorkspace(wks, m_session));
    QCOMPARE(m_model->openWorkspace(wks), 0);
    // Qt Test runs all test functions on one object, so a lap changed by one test has to be put
    // back for the next.
    m_lap = 1;
}

void TestLapPanels::cleanup()
{
    m_folder.destroy();
    m_model = nullptr;
}

void TestLapPanels::openBoth()
{
    QCOMPARE(m_model->openArchive(m_session, m_folder.derivedFolder(), 0, true), 0);
    QCOMPARE(m_model->openArchive(m_reference, m_folder.derivedFolder(), 1, true), 0);
}

void TestLapPanels::placeholdersUntilOpen()
{
    MetadataViewer panel(m_model, false, nullptr);
    const struct {
        const char* label;
        const char* text;
    } placeholders[] = {{"p_lbl_Driver", "<Driver>"},
                        {"p_lbl_Time", "<Date and Time>"},
                        {"p_lbl_FileName", "<File Name>"},
                        {"p_lbl_LapNum", "<Lap number>"},
                        {"p_lbl_CarModel", "<Car Model>"}};
    for (const auto& p : placeholders) {
        auto* label = panel.findChild<QLabel*>(QLatin1String(p.label));
        QCOMPARE(label->text(), QString::fromLatin1(p.text));
        // The placeholders carry angle brackets themselves, which rich text would read as tags.
        QCOMPARE(label->textFormat(), Qt::PlainText);
    }
    // A lap selection before the panel is filled changes nothing.
    panel.setCurrLap("LAP_TRIGGER", "0", "LAP_TRIGGER", "1", 0, 0, 0, "/::SECTION_DATA::Orvane");
    QCOMPARE(text(panel, "p_lbl_LapNum"), QStringLiteral("<Lap number>"));
}

void TestLapPanels::sessionPanelFollowsSlot0Laps()
{
    const SyntheticSession session(m_options);
    MetadataViewer plain(m_model, false, nullptr);
    MetadataViewer panel(m_model, false, nullptr);
    panel.setLapNumberSource([this]() { return m_lap; });
    // Set after the lambda is installed but before the slots open, so the first fill already asks
    // for lap 2.
    m_lap = 2;
    openBoth();

    // Without a lap number to take, the session's own start.
    QCOMPARE(text(plain, "p_lbl_Driver"), QStringLiteral("<b>x</b>"));
    // QLabel::text() returns the raw string in either format, so only this check shows that the
    // tags are not rendered.
    QCOMPARE(plain.findChild<QLabel*>("p_lbl_Driver")->textFormat(), Qt::PlainText);
    QCOMPARE(text(plain, "p_lbl_Time"), QStringLiteral("21 May 2017 - 14:35"));
    QCOMPARE(text(plain, "p_lbl_FileName"), QStringLiteral("run"));
    QCOMPARE(text(plain, "p_lbl_CarModel"), QStringLiteral("Car: Vantar 41"));
    QCOMPARE(text(plain, "p_lbl_LapNum"), QStringLiteral("<Lap number>"));
    // Without a lap source the selection is ignored even though the panel is now filled.
    plain.setCurrLap("LAP_TRIGGER", "0", "LAP_TRIGGER", "1", 0, 0, 0, "/::SECTION_DATA::Orvane");
    QCOMPARE(text(plain, "p_lbl_LapNum"), QStringLiteral("<Lap number>"));

    // With one, lap 2: 83 s after 14:35, 80 s long.
    QCOMPARE(session.lapTriggerMs(1), 83000u);
    // 14:35 plus 83 s is 14:36:23, shown without its seconds.
    QCOMPARE(text(panel, "p_lbl_Time"), QStringLiteral("21 May 2017 - 14:36"));
    QCOMPARE(text(panel, "p_lbl_LapNum"), QStringLiteral("Lap 2 [00:01:20.000]"));

    // Lap 1 runs from 3 s to 83 s, so the start falls back into minute 14:35 and the length stays
    // 80 s.
    panel.setCurrLap("LAP_TRIGGER", "0", "LAP_TRIGGER", "1", 3000, 83000, 0, "/::SECTION_DATA::Orvane");
    QCOMPARE(text(panel, "p_lbl_Time"), QStringLiteral("21 May 2017 - 14:35"));
    QCOMPARE(text(panel, "p_lbl_LapNum"), QStringLiteral("Lap 1 [00:01:20.000]"));

    // No such lap, another slot, no lap text: unchanged.
    const struct {
        const char* end;
        int slot;
    } ignored[] = {{"3", 0}, {"0", 0}, {"-1", 0}, {"", 0}, {"x", 0}, {"2", 1}};
    // The last case names a lap that exists, so only its slot can be the reason it is refused.
    for (const auto& filter : ignored) {
        panel.setCurrLap("LAP_TRIGGER", "", "LAP_TRIGGER", filter.end, 0, 0, filter.slot, QString());
        QCOMPARE(text(panel, "p_lbl_LapNum"), QStringLiteral("Lap 1 [00:01:20.000]"));
    }

    // A language change refills from the stored open state.
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(&panel, &change);
    // The source still returns 2, so the refill drops the lap 1 picked through setCurrLap().
    QCOMPARE(text(panel, "p_lbl_LapNum"), QStringLiteral("Lap 2 [00:01:20.000]"));
    QCOMPARE(text(panel, "p_lbl_Driver"), QStringLiteral("<b>x</b>"));
}

void TestLapPanels::referencePanelShowsItsLap()
{
    MetadataViewer reference(m_model, true, nullptr);
    // A source answering 1 must not win over the lap 2 handed in next.
    reference.setLapNumberSource([]() { return 1; });
    reference.SetRefLapNumber(2, 85500, 95000);
    // Nothing redrawn until the slot reopens.
    QCOMPARE(text(reference, "p_lbl_LapNum"), QStringLiteral("<Lap number>"));
    openBoth();

    QCOMPARE(text(reference, "p_lbl_Driver"), QStringLiteral("Ref Driver"));
    QCOMPARE(text(reference, "p_lbl_FileName"), QStringLiteral("ref"));
    // 07:09 plus 95000 ms is 07:10:35; the 85500 ms are the lap's length, shown as 00:01:25.500.
    QCOMPARE(text(reference, "p_lbl_Time"), QStringLiteral("5 March 2018 - 07:10"));
    QCOMPARE(text(reference, "p_lbl_LapNum"), QStringLiteral("Lap 2 [00:01:25.500]"));
    // Lap selections are the session panel's.
    reference.setCurrLap("LAP_TRIGGER", "0", "LAP_TRIGGER", "1", 0, 0, 1, QString());
    // Refused for slot 0 as well as for the panel's own slot 1 just before.
    reference.setCurrLap("LAP_TRIGGER", "0", "LAP_TRIGGER", "1", 0, 0, 0, QString());
    QCOMPARE(text(reference, "p_lbl_LapNum"), QStringLiteral("Lap 2 [00:01:25.500]"));
}

void TestLapPanels::closingResetsOnlyItsOwnPanel()
{
    MetadataViewer session(m_model, false, nullptr);
    MetadataViewer reference(m_model, true, nullptr);
    session.setLapNumberSource([]() { return 1; });
    openBoth();
    const QString referenceLap = text(reference, "p_lbl_LapNum");
    QCOMPARE(text(session, "p_lbl_LapNum"), QStringLiteral("Lap 1 [00:01:20.000]"));

    QVERIFY(m_model->closeArchive(0, true));
    QCOMPARE(text(session, "p_lbl_Driver"), QStringLiteral("<Driver>"));
    QCOMPARE(text(session, "p_lbl_LapNum"), QStringLiteral("<Lap number>"));
    QCOMPARE(text(reference, "p_lbl_Driver"), QStringLiteral("Ref Driver"));
    QCOMPARE(text(reference, "p_lbl_LapNum"), referenceLap);
    // After the reset a lap selection changes nothing.
    session.setCurrLap("LAP_TRIGGER", "0", "LAP_TRIGGER", "1", 0, 0, 0, QString());
    QCOMPARE(text(session, "p_lbl_LapNum"), QStringLiteral("<Lap number>"));

    // Slot 0 is filled again so that the session panel has a text to keep when slot 1 closes.
    QCOMPARE(m_model->openArchive(m_session, m_folder.derivedFolder(), 0, true), 0);
    QVERIFY(m_model->closeArchive(1, true));
    QCOMPARE(text(reference, "p_lbl_Driver"), QStringLiteral("<Driver>"));
    QCOMPARE(text(session, "p_lbl_Driver"), QStringLiteral("<b>x</b>"));
}

void TestLapPanels::screenshots()
{
    MetadataViewer session(m_model, false, nullptr);
    MetadataViewer reference(m_model, true, nullptr);
    session.setLapNumberSource([]() { return 2; });
    reference.SetRefLapNumber(3, 20000, 43000);
    openBoth();
    const QString folder = QStringLiteral(GMLX_TEST_ARTIFACTS_DIR);
    QVERIFY(QDir().mkpath(folder));
    for (MetadataViewer* panel : {&session, &reference}) {
        panel->resize(360, 140);
        panel->show();
        // show() only requests the window; waiting for exposure lets it be laid out and painted
        // before the grab.
        QVERIFY(QTest::qWaitForWindowExposed(panel));
    }
    QVERIFY(session.grab().save(folder + QStringLiteral("/dock_lap_data.png")));
    QVERIFY(reference.grab().save(folder + QStringLiteral("/dock_reference_lap_data.png")));
}

void TestLapPanels::monthsInItalianUnderThePanelsName()
{
    Q_INIT_RESOURCE(gmlx_desktop);
    AppTestSupport::OneContextTranslator italian("MetadataViewer");
    QVERIFY(italian.loadItalian());
    // Installed before the panel is built and filled, so its texts are looked up in Italian from
    // the start.
    QVERIFY(QCoreApplication::installTranslator(&italian));
    MetadataViewer panel(m_model, false, nullptr);
    openBoth();
    QCOMPARE(text(panel, "p_lbl_Time"), QStringLiteral("21 Maggio 2017 - 14:35"));
    // Month numbers past 12 give an error word, which is translated too.
    QCOMPARE(panel.toStringMonth(13), QStringLiteral("Errore"));
    // Translators act on the whole application, so this one is taken out before the local object
    // ends.
    QVERIFY(QCoreApplication::removeTranslator(&italian));
}

// The .moc include after this supplies the meta-object code that a Q_OBJECT class declared in a
// .cpp file needs.
ORVANE_QTEST_MAIN(TestLapPanels)
#include "test_lap_panels.moc"
