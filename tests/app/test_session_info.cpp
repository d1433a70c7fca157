// The session unit: lap summary under both invalid-lap rules, the text forms
// of the session attributes and the lap filter.
#include "AppTestSupport.h"
#include "Model/SessionInfo.h"

#include <QtTest>

using SessionInfo::InvalidRule;

// Makes the enum known to Qt's meta type system, which addColumn() and QFETCH need to store it in
// a table.
Q_DECLARE_METATYPE(InvalidRule)

class TestSessionInfo : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls a slot ending in _data once before its partner and then runs the partner for
    // each row. QFETCH finds the columns by name, so names and types must agree in both.
    void lapSummary_data();
    void lapSummary();
    void orderedLaps_data();
    void orderedLaps();
    void timeForms_data();
    void timeForms();
    void durationAndLapTexts();
    void textToFloat_data();
    void textToFloat();
    void namesAndIcons();
    void lapFilterRoundTrip();
};

// Each pair of neighbouring triggers makes one lap, so n triggers give n - 1 entries in the
// invalid column. best is the lap's number counted from 1, with 0 for none, and bestMs is only
// compared when there is a best lap.
void TestSessionInfo::lapSummary_data()
{
    QTest::addColumn<QVector<qint64>>("triggers");
    QTest::addColumn<QVector<qint64>>("invalidations");
    QTest::addColumn<InvalidRule>("rule");
    QTest::addColumn<QVector<bool>>("invalid");
    QTest::addColumn<int>("best");
    QTest::addColumn<qint64>("bestMs");

    // The rules differ at the edge: FromFirstTrigger also counts an invalidation exactly at a
    // lap's start, StrictlyInside needs it after the start and before the end.
    const InvalidRule from = InvalidRule::FromFirstTrigger;
    const InvalidRule inside = InvalidRule::StrictlyInside;
    // Gives lap 1 with 90000 ms and lap 2 with 89500 ms. Lap 2 is the faster, so lap 1 can only
    // win when lap 2 is invalid.
    const QVector<qint64> three{1000, 91000, 180500};
    QTest::newRow("invalid inside lap 2")
        << three << QVector<qint64>{100000} << from << QVector<bool>{false, true} << 1 << qint64(90000);
    // 91000 is the end of lap 1 and the start of lap 2; the invalidation must hit only the lap
    // that starts there.
    QTest::newRow("at lap 2's first trigger")
        << three << QVector<qint64>{91000} << from << QVector<bool>{false, true} << 1 << qint64(90000);
    QTest::newRow("at a trigger, strictly")
        << three << QVector<qint64>{91000} << inside << QVector<bool>{false, false} << 2 << qint64(89500);
    QTest::newRow("at the first trigger")
        << three << QVector<qint64>{1000} << from << QVector<bool>{true, false} << 2 << qint64(89500);
    QTest::newRow("at the first trigger, strictly")
        << three << QVector<qint64>{1000} << inside << QVector<bool>{false, false} << 2 << qint64(89500);
    // Three times that belong to no lap: the last trigger starts none, 500 lies before the first
    // trigger and 200000 after the last.
    QTest::newRow("at the last trigger, before the first")
        << three << QVector<qint64>{180500, 500, 200000} << from << QVector<bool>{false, false} << 2
        << qint64(89500);
    QTest::newRow("single trigger") << QVector<qint64>{1000} << QVector<qint64>{} << from << QVector<bool>{}
                                    << 0 << qint64(0);
    QTest::newRow("no trigger") << QVector<qint64>{} << QVector<qint64>{5} << inside << QVector<bool>{} << 0
                                << qint64(0);
    QTest::newRow("every lap invalid")
        << QVector<qint64>{0, 10000, 20000, 30000} << QVector<qint64>{5000, 15000, 25000} << from
        << QVector<bool>{true, true, true} << 0 << qint64(0);
    // The laps take 90000, 80000 and 80000 ms. Laps 2 and 3 tie, and the earlier one is kept.
    QTest::newRow("tie: lower number") << QVector<qint64>{0, 90000, 170000, 250000} << QVector<qint64>{}
                                       << from << QVector<bool>{false, false, false} << 2 << qint64(80000);
    // Lead-in of 30 s before the first trigger is no lap.
    QTest::newRow("lead-in") << QVector<qint64>{30000, 80000, 125000} << QVector<qint64>{} << from
                             << QVector<bool>{false, false} << 2 << qint64(45000);
    // Unsorted and repeated triggers: no wrapped duration becomes the best.
    QTest::newRow("unsorted triggers") << QVector<qint64>{1000, 91000, 50000, 140000} << QVector<qint64>{}
                                       << from << QVector<bool>{false, false, false} << 1 << qint64(90000);
    // Lap 1 lasts 0 ms here and still counts as a lap, but it must not win as the shortest. The
    // same holds for the row above, where lap 2 goes from 91000 to 50000 and lasts -41000 ms.
    QTest::newRow("repeated trigger") << QVector<qint64>{1000, 1000, 91000} << QVector<qint64>{} << inside
                                      << QVector<bool>{false, false} << 2 << qint64(90000);
    // Times beyond the signed 32-bit range still order and subtract.
    QTest::newRow("times past 2^31 ms")
        << QVector<qint64>{3000000000LL, 3000090000LL, 3000170000LL} << QVector<qint64>{3000100000LL} << from
        << QVector<bool>{false, true} << 1 << qint64(90000);
}

void TestSessionInfo::lapSummary()
{
    QFETCH(QVector<qint64>, triggers);
    QFETCH(QVector<qint64>, invalidations);
    QFETCH(InvalidRule, rule);
    QFETCH(QVector<bool>, invalid);
    QFETCH(int, best);
    QFETCH(qint64, bestMs);

    const SessionInfo::LapSummary summary = SessionInfo::summariseLaps(triggers, invalidations, rule);
    // The sizes have to agree before the loop, since at() with an index out of range would abort
    // the run.
    QCOMPARE(summary.laps.size(), invalid.size());
    int invalidCount = 0;
    for (int k = 0; k < invalid.size(); ++k) {
        const SessionInfo::Lap& lap = summary.laps.at(k);
        QCOMPARE(lap.number, k + 1);
        QCOMPARE(lap.begin, triggers.at(k));
        QCOMPARE(lap.end, triggers.at(k + 1));
        QCOMPARE(lap.invalid, invalid.at(k));
        // The expected number of invalid laps is counted from the column, so the summary's own
        // count is checked against an independent one.
        invalidCount += invalid.at(k) ? 1 : 0;
    }
    QCOMPARE(summary.invalidCount, invalidCount);
    QCOMPARE(summary.bestLap, best);
    // best() returns null when no lap qualifies, so it may only be dereferenced with a number
    // above 0.
    if (best > 0) {
        QCOMPARE(summary.best()->duration(), bestMs);
    } else {
        QVERIFY(summary.best() == nullptr);
    }
}

// The stored text is read by position: four digits of year, then two each for month, day, hour and
// minute. 201706151432 is thus 15 June 2017, 14:32. The three displays differ in their separators
// and in how they treat missing parts.
void TestSessionInfo::timeForms_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("picker");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("panel");

    QTest::newRow("15 June 2017 14:32") << "201706151432"
                                        << "15 June 2017   14:32"
                                        << "15 June 2017\t14.32"
                                        << "15 June 2017 - 14:32";
    // A day below 10 keeps its leading zero in the picker and the selector but loses it in the
    // panel.
    QTest::newRow("1 December 2017 09:05") << "201712010905"
                                           << "01 December 2017   09:05"
                                           << "01 December 2017\t09.05"
                                           << "1 December 2017 - 09:05";
    QTest::newRow("5 March 2018 07:09") << "201803050709"
                                        << "05 March 2018   07:09"
                                        << "05 March 2018\t07.09"
                                        << "5 March 2018 - 07:09";
    QTest::newRow("missing") << ""
                             << "Error   :"
                             << " Error \t."
                             << "0 Error 0 - 00:00";
    // AB is no month, so picker and selector replace the whole date with Error, while the panel
    // still shows day 1 and year 2017. Hour and minute stand at their own positions and survive in
    // all three.
    QTest::newRow("no date") << "2017AB011230"
                             << "Error   12:30"
                             << " Error \t12.30"
                             << "1 Error 2017 - 12:30";
    // The text ends inside the day: 2017, 05 and a single 2. The panel uses what is there and
    // fills the time with zeros; the other two give up the date.
    QTest::newRow("short") << "2017052"
                           << "Error   :"
                           << " Error \t."
                           << "2 May 2017 - 00:00";
}

void TestSessionInfo::timeForms()
{
    QFETCH(QString, stored);
    QFETCH(QString, picker);
    QFETCH(QString, selector);
    QFETCH(QString, panel);

    const SessionInfo::SessionTime time = SessionInfo::parseSessionTime(stored);
    QCOMPARE(SessionInfo::pickerTimeText(time, "OpenArchiveDialog"), picker);
    QCOMPARE(SessionInfo::selectorTimeText(time, "ReferenceLapSelector"), selector);
    // The panel form takes the single parts instead of the parsed structure, so the call has to
    // keep their order: day, month, year, hour, minute.
    QCOMPARE(
        SessionInfo::panelTimeText(time.day, time.month, time.year, time.hour, time.minute, "MetadataViewer"),
        panel);
}

// durationText() shows a time of day with milliseconds. 3000000000 ms are 833 hours and 20
// minutes; 34 full days take away 816 hours, which leaves 17:20.
void TestSessionInfo::durationAndLapTexts()
{
    QCOMPARE(SessionInfo::durationText(83456), QStringLiteral("00:01:23.456"));
    QCOMPARE(SessionInfo::durationText(0), QStringLiteral("00:00:00.000"));
    // A time of day: 24 hours start again at zero.
    QCOMPARE(SessionInfo::durationText(24LL * 3600 * 1000 + 1500), QStringLiteral("00:00:01.500"));
    // Beyond what an int holds, still no wrap into a negative time.
    QCOMPARE(SessionInfo::durationText(3000000000LL), QStringLiteral("17:20:00.000"));
    // A negative duration gives an empty text. It can occur: unsorted triggers lead to just this
    // value in the lap summary rows.
    QCOMPARE(SessionInfo::durationText(-41000), QString());

    // The number is padded to two characters so that laps 7 and 12 line up, and three spaces
    // follow. Longer numbers are not cut.
    QCOMPARE(SessionInfo::lapNumberText(7), QStringLiteral(" 7   "));
    QCOMPARE(SessionInfo::lapNumberText(12), QStringLiteral("12   "));
    QCOMPARE(SessionInfo::lapNumberText(123), QStringLiteral("123   "));
}

void TestSessionInfo::textToFloat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<float>("seconds");
    // One minute and 23.456 seconds make 60 + 23.456 = 83.456.
    QTest::newRow("lap time") << "00:01:23.456" << 83.456f;
    QTest::newRow("hours") << "01:00:00.500" << 3600.5f;
    // The text must have exactly three parts between colons; with two or four the result is 0 and
    // no part is used.
    QTest::newRow("two parts") << "01:23.456" << 0.0f;
    QTest::newRow("four parts") << "0:0:1:2" << 0.0f;
    QTest::newRow("delta text") << "-0.250" << 0.0f;
    // Three parts by count, but none of them a number, so this passes the check on the parts and
    // must still give 0.
    QTest::newRow("empty parts") << "::" << 0.0f;
    QTest::newRow("not numbers") << "a:b:c" << 0.0f;
    QTest::newRow("empty") << "" << 0.0f;
}

void TestSessionInfo::textToFloat()
{
    QFETCH(QString, text);
    QFETCH(float, seconds);
    // QCOMPARE allows floats a small relative difference. Around 0 that allowance vanishes, so the
    // rejected texts must give exactly 0.
    QCOMPARE(SessionInfo::textToFloat(text), seconds);
}

void TestSessionInfo::namesAndIcons()
{
    // A code missing from the lookup comes back unchanged. The last rows show how strict the match
    // is: lower case and a trailing space are not recognised, and markup is passed on as it is, so
    // whoever displays the name has to treat it as plain text.
    const struct {
        const char* code;
        const char* name;
    } models[] = {{"MX40", "Vantar 40"},
                  {"MX10", "Vantar 10"},
                  {"MX30", "Vantar 30"},
                  {"MX11", "Vantar 11"},
                  {"MX31R", "KWTR"},
                  {"MX12", "Vantar 12"},
                  {"MX41", "Vantar 41"},
                  {"MX42", "Vantar 42"},
                  {"mx40", "mx40"},
                  {"MX40 ", "MX40 "},
                  {"", ""},
                  {"<b>x</b>", "<b>x</b>"}};
    for (const auto& model : models) {
        QCOMPARE(SessionInfo::carModelDisplayName(QString::fromUtf8(model.code)),
                 QString::fromUtf8(model.name));
    }

    // Months count from 1. 0 and 13 are the nearest values outside, and their Error is the word
    // seen in the time texts.
    QCOMPARE(SessionInfo::toStringMonth(1, "OpenArchiveDialog"), QStringLiteral("January"));
    QCOMPARE(SessionInfo::toStringMonth(12, "OpenArchiveDialog"), QStringLiteral("December"));
    QCOMPARE(SessionInfo::toStringMonth(0, "OpenArchiveDialog"), QStringLiteral("Error"));
    QCOMPARE(SessionInfo::toStringMonth(13, "OpenArchiveDialog"), QStringLiteral("Error"));

    using SessionInfo::WeatherIcons;
    QCOMPARE(SessionInfo::weatherIconPath(3, WeatherIcons::Picker), QStringLiteral(":/weather/heavyRain"));
    // The selector's icon set has one picture for codes 1 and 2. The same code leads to different
    // paths in the two sets, as code 3 shows.
    QCOMPARE(SessionInfo::weatherIconPath(2, WeatherIcons::Selector),
             SessionInfo::weatherIconPath(1, WeatherIcons::Selector));
    QCOMPARE(SessionInfo::weatherIconPath(3, WeatherIcons::Selector),
             QStringLiteral(":/images/meteo/White Cloud Heavy Rain.png"));
    // Values on both sides of the known codes and the largest int, which would run far past the
    // end of a table without a range check. The warning has to be announced before the call that
    // logs it.
    for (int code : {-1, 5, 2147483647}) {
        AppTestSupport::expectMessage(QtWarningMsg, "Unhandled weather condition");
        QCOMPARE(SessionInfo::weatherIconPath(code, WeatherIcons::Picker), QString());
    }
}

void TestSessionInfo::lapFilterRoundTrip()
{
    const SessionInfo::LapSummary summary =
        SessionInfo::summariseLaps({1000, 91000, 180500, 270000}, {}, InvalidRule::StrictlyInside);

    // Index 2 is the third lap, from 180500 to 270000. The event data are the positions of its two
    // triggers counted from 0, so the lap starts at trigger 2 and ends at trigger 3.
    const SessionInfo::LapFilter third = SessionInfo::lapFilter(summary.laps, 2, 0);
    QCOMPARE(third.eventNameBegin, QStringLiteral("LAP_TRIGGER"));
    QCOMPARE(third.eventDataBegin, QStringLiteral("2"));
    QCOMPARE(third.eventNameEnd, QStringLiteral("LAP_TRIGGER"));
    QCOMPARE(third.eventDataEnd, QStringLiteral("3"));
    QCOMPARE(third.timeBegin, 180500u);
    QCOMPARE(third.timeEnd, 270000u);
    QCOMPARE(third.archiveIndex, 0);
    QCOMPARE(third.groupPath, QStringLiteral("/::SECTION_DATA::Orvane"));
    // The way back: the filter has to lead to the same index that it was made from.
    QCOMPARE(SessionInfo::lapIndexOfFilter(third, summary.laps), 2);

    // Any difference leaves the filter unmatched.
    const std::function<void(SessionInfo::LapFilter&)> changes[] = {
        [](SessionInfo::LapFilter& f) { f.timeBegin += 1; },
        [](SessionInfo::LapFilter& f) { f.timeEnd -= 1; },
        [](SessionInfo::LapFilter& f) { f.archiveIndex = 1; },
        [](SessionInfo::LapFilter& f) { f.eventNameBegin = QStringLiteral("LAP_INVALID"); },
        [](SessionInfo::LapFilter& f) { f.eventDataBegin = QStringLiteral("1"); },
        [](SessionInfo::LapFilter& f) { f.eventDataEnd = QStringLiteral("4"); },
        [](SessionInfo::LapFilter& f) { f.eventDataEnd = QStringLiteral("0"); },
        [](SessionInfo::LapFilter& f) { f.eventDataEnd = QString(); },
    };
    for (const auto& change : changes) {
        // Each change starts from a fresh copy, so exactly one field differs and a match can only
        // mean that this field is not compared.
        SessionInfo::LapFilter filter = third;
        change(filter);
        QCOMPARE(SessionInfo::lapIndexOfFilter(filter, summary.laps), -1);
    }
    // Outside the laps no filter is made.
    QCOMPARE(SessionInfo::lapFilter(summary.laps, 3, 0).eventNameBegin, QString());
    // An index outside the laps gives a filter with an empty event name, which callers can use to
    // tell that none was made.
    QCOMPARE(SessionInfo::lapFilter(summary.laps, -1, 0).eventNameBegin, QString());
}

// Lap triggers are accepted only when their data count 0, 1, 2 and so on without a gap and their
// times strictly rise. ok is the return value; a refused list leaves no laps at all, not the part
// that was still in order.
void TestSessionInfo::orderedLaps_data()
{
    using V = QVector<qint64>;
    QTest::addColumn<V>("times");
    QTest::addColumn<V>("data");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("laps");
    QTest::newRow("six in order") << V{0, 10, 20, 30, 40, 50} << V{0, 1, 2, 3, 4, 5} << true << 5;
    QTest::newRow("data 0, 1, 2") << V{0, 10, 20} << V{0, 1, 2} << true << 2;
    QTest::newRow("data 0, 1, 3") << V{0, 10, 20} << V{0, 1, 3} << false << 0;
    QTest::newRow("data 0, 2, 3") << V{0, 10, 20} << V{0, 2, 3} << false << 0;
    // Two occurrences are already enough for the check: the second must carry 1, not 0 again.
    QTest::newRow("two triggers, last data 0") << V{0, 10} << V{0, 0} << false << 0;
    QTest::newRow("data 1, 2, 3") << V{0, 10, 20} << V{1, 2, 3} << false << 0;
    QTest::newRow("last time not after") << V{0, 10, 10} << V{0, 1, 2} << false << 0;
    QTest::newRow("no occurrence") << V{} << V{} << true << 0;
    QTest::newRow("one occurrence") << V{1000} << V{0} << true << 0;
    // With fewer than two occurrences there is no lap to build, so the call succeeds with an empty
    // result and the data value 7 does not matter.
    QTest::newRow("one occurrence, other data") << V{1000} << V{7} << true << 0;
    QTest::newRow("falling times") << V{91000, 1000, 180500} << V{0, 1, 2} << false << 0;
    // Only times that have a data value count. Two pairs are left of the three times, which gives
    // the one lap from 0 to 10.
    QTest::newRow("fewer data than times") << V{0, 10, 20} << V{0, 1} << true << 1;
    QTest::newRow("equal times") << V{1000, 1000, 90000} << V{0, 1, 2} << false << 0;
}

void TestSessionInfo::orderedLaps()
{
    QFETCH(QVector<qint64>, times);
    QFETCH(QVector<qint64>, data);
    QFETCH(bool, ok);
    QFETCH(int, laps);
    // Filled with three laps beforehand, so a call that only appends or returns early without
    // clearing fails the size check below.
    QVector<SessionInfo::Lap> result(3); // stale content goes
    QCOMPARE(SessionInfo::orderedLaps(times, data, &result), ok);
    QCOMPARE(result.size(), laps);
    // Runs over the result, so it does nothing for refused lists. For accepted ones there are
    // fewer laps than times, which keeps k + 1 inside the list.
    for (int k = 0; k < result.size(); ++k) {
        QCOMPARE(result.at(k).number, k + 1);
        QCOMPARE(result.at(k).begin, times.at(k));
        QCOMPARE(result.at(k).end, times.at(k + 1));
    }
}

ORVANE_QTEST_MAIN(TestSessionInfo)
#include "test_session_info.moc"
