// Debug-message catalogue and signal decoding.
#include "AppTestSupport.h"
#include "View/KWTR_MessageManager.h"
#include "fwkArchiveImpl.h"
#include "fwkArchiveQueryManagerImpl.h"
#include "fwkVariant.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The debug line expected when a path names no message. It is compared as a whole, so the text has
// to follow the wording in getMessageFromChannelPath.
const char* const kNotAMessagePath = "KWTR_MessageManager::getMessageFromChannelPath - DBG_MSG_NOT_A_MESSAGE";
// The same for getSignalsFromMessage, which writes it for numbers outside the enumeration but not
// for DBG_MSG_NOT_A_MESSAGE itself.
const char* const kNotAMessageList = "KWTR_MessageManager::getSignalsFromMessage - DBG_MSG_NOT_A_MESSAGE";

// The tests name messages by number. The cast also lets through values such as -1 or 21, which the
// lookups have to turn away.
KWTR_Message msg(int value)
{
    return static_cast<KWTR_Message>(value);
}

KWTR_Signal sig(int value)
{
    return static_cast<KWTR_Signal>(value);
}

// The signal's field read bit by bit as the vehicle's message layout
// describes it: Intel fields run upward from their start bit; Motorola fields
// run downward from their start bit to the bottom of its byte, then on from
// the top bit of the next byte. Returns false when a bit leaves the payload.
bool referenceRaw(bool motorola, int start, int length, quint64 payload, quint64* raw)
{
    *raw = 0;
    // Position in the 64-bit payload: the low word fills bits 0 to 31, the high word bits 32 to
    // 63.
    int bit = start;
    for (int i = 0; i < length; ++i) {
        // A Motorola field leaves at the last byte: after bit 56 comes 56 + 15 = 71. An Intel
        // field leaves by counting up from 63 to 64.
        if (bit < 0 || bit > 63) {
            return false;
        }
        const quint64 value = (payload >> bit) & 1u;
        // Motorola fields start with their highest bit, so earlier bits are shifted up. Intel
        // fields start with their lowest, so bit i of the value is simply put in place.
        if (motorola) {
            *raw = (*raw << 1) | value;
            // From the bottom of a byte to the top of the next is 15 up: bit 24 is followed by bit
            // 39. Inside a byte the reading goes down by one.
            bit = bit % 8 == 0 ? bit + 15 : bit - 1;
        } else {
            *raw |= value << i;
            ++bit;
        }
    }
    return true;
}

// xorshift64: reproducible payloads.
quint64 nextRandom(quint64* state)
{
    *state ^= *state << 13;
    *state ^= *state >> 7;
    *state ^= *state << 17;
    // The new state is also the result. A state of zero would stay zero for good, so callers have
    // to start from another value.
    return *state;
}

} // namespace

// The tests keep no state between them and call KWTR_MessageManager through its static methods.
// They go from the catalogue of names, through finding a message in a channel path, to decoding
// signals from two words, and end with words stored in a real archive.
class TestDebugMessages : public QObject {
    Q_OBJECT

private slots:
    void messageNames();
    void signalNames();
    void signalNamesRoundTrip();
    void unknownSignalNameIsNoSignal_data();
    void unknownSignalNameIsNoSignal();
    void signalLists();
    void signalListsOutsideTheMessages();
    void channelPaths_data();
    void channelPaths();
    void secondSpellingIsTheSameMessage();
    void workedExamples_data();
    void workedExamples();
    void decodingMatchesBitByBitReading();
    void signalsOutsideTheirMessageHaveNoValue();
    void wordsThatAreNoSample_data();
    void wordsThatAreNoSample();
    void wordsBeyondTheIntegerRange_data();
    void wordsBeyondTheIntegerRange();
    void wordChannelsReadThroughTheWorkspace();
};

void TestDebugMessages::messageNames()
{
    const QMap<KWTR_Message, QString> map = KWTR_MessageManager::getMessageToStringMap();
    // Together with the first and last key this proves there are no gaps: 20 different numbers
    // from 0 to 19 must be all of them.
    QCOMPARE(map.size(), 20);
    QCOMPARE(map.firstKey(), msg(0));
    QCOMPARE(map.lastKey(), msg(19));
    QCOMPARE(map.value(msg(0)), QStringLiteral("NCM_DBG_MOT4_DX"));
    QCOMPARE(map.value(msg(8)), QStringLiteral("NCR_DEBUG_HI_Msg3"));
    QCOMPARE(map.value(msg(14)), QStringLiteral("KELPOR_10_3_SX"));
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QCOMPARE(KWTR_MessageManager::messageToString(it.key()), it.value());
    }
    QCOMPARE(KWTR_MessageManager::messageToString(msg(19)), QStringLiteral("HVS_STATUS"));
    // 20, the value that channelPaths expects for no message, has no name, and neither have the
    // numbers on either side of the range.
    QVERIFY(KWTR_MessageManager::messageToString(DBG_MSG_NOT_A_MESSAGE).isEmpty());
    QVERIFY(KWTR_MessageManager::messageToString(msg(21)).isEmpty());
    QVERIFY(KWTR_MessageManager::messageToString(msg(-1)).isEmpty());
}

void TestDebugMessages::signalNames()
{
    const QMap<KWTR_Signal, QString> map = KWTR_MessageManager::getSignalToStringMap();
    // As with the messages, 205 different keys between 0 and 204 leave no gap.
    QCOMPARE(map.size(), 205);
    QCOMPARE(map.firstKey(), sig(0));
    QCOMPARE(map.lastKey(), sig(204));
    // The no-signal value is not an entry, so code that walks the map meets real signals only.
    QVERIFY(!map.contains(KWTR_SIG_NONE));
    QCOMPARE(map.value(sig(0)), QStringLiteral("FR_dx"));
    QCOMPARE(map.value(sig(99)), QStringLiteral("CLutch2ActPressure"));
    QCOMPARE(map.value(sig(118)), QStringLiteral("IonAbsTdc"));
    QCOMPARE(KWTR_MessageManager::signalToString(sig(204)), QStringLiteral("INTERNAL_FAULT"));
    QVERIFY(KWTR_MessageManager::signalToString(KWTR_SIG_NONE).isEmpty());
    QVERIFY(KWTR_MessageManager::signalToString(sig(-1)).isEmpty());
    QVERIFY(KWTR_MessageManager::signalToString(sig(100000)).isEmpty());
}

void TestDebugMessages::signalNamesRoundTrip()
{
    // Names are unique, so every name leads back to its own signal.
    const QMap<KWTR_Signal, QString> map = KWTR_MessageManager::getSignalToStringMap();
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        QCOMPARE(KWTR_MessageManager::signalToString(it.key()), it.value());
        // If two signals shared a name, one of them would come back as the other here.
        QCOMPARE(KWTR_MessageManager::getSignalFromString(it.value()), it.key());
    }
    QCOMPARE(KWTR_MessageManager::getSignalFromString(QStringLiteral("B_dluerk_dx")), sig(24));
    // The spelling counts exactly: this name ends in capitals and the next in small letters, and
    // they are two signals.
    QCOMPARE(KWTR_MessageManager::getSignalFromString(QStringLiteral("PRIST_DX")), sig(36));
    QCOMPARE(KWTR_MessageManager::getSignalFromString(QStringLiteral("PRIST_sx")), sig(53));
}

void TestDebugMessages::unknownSignalNameIsNoSignal_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("lower case of B_dluerk_dx") << QStringLiteral("b_dluerk_dx");
    QTest::newRow("lower case of PRIST_DX") << QStringLiteral("prist_dx");
    QTest::newRow("empty") << QString();
    // Messages and signals are separate catalogues, so a valid message name is still no signal.
    QTest::newRow("message name") << QStringLiteral("HVS_STATUS");
    // The name is not trimmed before the comparison, and one extra space is enough to miss.
    QTest::newRow("trailing space") << QStringLiteral("FR_dx ");
    QTest::newRow("no such signal") << QStringLiteral("vVehicleIC");
}

void TestDebugMessages::unknownSignalNameIsNoSignal()
{
    QFETCH(QString, name);
    // Capturing has to start before the lookup. Unlike the message lookups, a failed signal lookup
    // writes no debug line.
    AppTestSupport::DebugLines capture;
    QCOMPARE(KWTR_MessageManager::getSignalFromString(name), KWTR_SIG_NONE);
    QVERIFY(capture.lines().isEmpty());
}

void TestDebugMessages::signalLists()
{
    // Indexed by message number. Messages 9 and 10 have the same count, and so on in pairs up to
    // 17 and 18, since the two lists of a pair are equal.
    const int counts[20] = {12, 12, 17, 16, 8, 11, 10, 10, 9, 11, 11, 34, 34, 9, 9, 16, 16, 24, 24, 7};
    QSet<QString> seen;
    int total = 0;
    for (int m = 0; m < 20; ++m) {
        const QStringList names = KWTR_MessageManager::getSignalsFromMessage(msg(m));
        QCOMPARE(names.size(), counts[m]);
        total += names.size();
        for (const QString& name : names) {
            // Each listed name has to lead back to a signal, otherwise it could be offered but
            // never decoded.
            QVERIFY2(KWTR_MessageManager::getSignalFromString(name) != KWTR_SIG_NONE, qPrintable(name));
            // The set drops repeats: the 300 list entries below come down to 205 different names,
            // because messages share signals.
            seen.insert(name);
        }
    }
    QCOMPARE(total, 300);
    QCOMPARE(seen.size(), 205); // every signal belongs to some message

    // The catalogue's order, not the value order.
    const QStringList msg2 = KWTR_MessageManager::getSignalsFromMessage(msg(7));
    QCOMPARE(msg2.mid(0, 4), (QStringList{"Rod1ActPos", "Rod2ActPos", "Rod3ActPos", "Rod4ActPos"}));
    const QStringList msg3 = KWTR_MessageManager::getSignalsFromMessage(msg(8));
    // The capital L in the first name belongs to the catalogue, and names are matched exactly, so
    // it has to stay.
    QCOMPARE(msg3.mid(6, 2), (QStringList{"CLutch1RealLube", "Clutch2RealLube"}));

    // One signal in two pairs of messages, at different places.
    QCOMPARE(KWTR_MessageManager::getSignalsFromMessage(msg(11)).indexOf("IonAbsTdc"), 2);
    // Positions differ between the pairs, so a list index means nothing without its message.
    QCOMPARE(KWTR_MessageManager::getSignalsFromMessage(msg(12)).indexOf("IonAbsTdc"), 2);
    QCOMPARE(KWTR_MessageManager::getSignalsFromMessage(msg(13)).indexOf("IonAbsTdc"), 7);
    QCOMPARE(KWTR_MessageManager::getSignalsFromMessage(msg(14)).indexOf("IonAbsTdc"), 7);

    // Walks the pairs 9 and 10, 11 and 12, up to 17 and 18. Both the names and their order have to
    // agree.
    for (int m = 9; m <= 17; m += 2) {
        QCOMPARE(KWTR_MessageManager::getSignalsFromMessage(msg(m)),
                 KWTR_MessageManager::getSignalsFromMessage(msg(m + 1)));
    }
    const QStringList hvs = KWTR_MessageManager::getSignalsFromMessage(msg(19));
    QCOMPARE(hvs.first(), QStringLiteral("EmergencySwitch"));
    QCOMPARE(hvs.last(), QStringLiteral("INTERNAL_FAULT"));
}

void TestDebugMessages::signalListsOutsideTheMessages()
{
    {
        AppTestSupport::DebugLines capture;
        // Asking for the signals of no message is an ordinary question and stays silent. Only
        // numbers outside the enumeration below are reported.
        QVERIFY(KWTR_MessageManager::getSignalsFromMessage(DBG_MSG_NOT_A_MESSAGE).isEmpty());
        QVERIFY(capture.lines().isEmpty());
    }
    for (int value : {21, -1, 1000}) {
        // A new capture for each number, so exactly one line is expected every time.
        AppTestSupport::DebugLines capture;
        QVERIFY(KWTR_MessageManager::getSignalsFromMessage(msg(value)).isEmpty());
        QCOMPARE(capture.lines(), QStringList{kNotAMessageList});
    }
}

void TestDebugMessages::channelPaths_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<int>("message");

    // In this table 20 is the expected number when the path names no message.
    QTest::newRow("ordinary channel")
        << QStringLiteral("/::SECTION_DATA::Orvane::5.000000Hz::vVehicleIC") << 20;
    QTest::newRow("empty path") << QString() << 20;
    QTest::newRow("message channel") << QStringLiteral(
                                            "/::SECTION_DATA::Orvane::100.000000Hz::NCR_DEBUG_HI_Msg2")
                                     << 7;
    // Matching is case sensitive, so the same name in small letters is not found.
    QTest::newRow("lower case") << QStringLiteral("/::SECTION_DATA::Orvane::100.000000Hz::ncr_debug_hi_msg2")
                                << 20;
    // The word suffix needs no removal: the message name is looked for inside the path.
    QTest::newRow("_LS word") << QStringLiteral("/::SECTION_DATA::Orvane::100.000000Hz::KELPOR_10_3_SX_LS")
                              << 14;
    QTest::newRow("_MS word") << QStringLiteral("/::SECTION_DATA::Orvane::100.000000Hz::KELPOR_10_3_SX_MS")
                              << 14;
    QTest::newRow("single channel") << QStringLiteral("/::SECTION_DATA::Orvane::10.000000Hz::HVS_STATUS")
                                    << 19;
    // The name may stand in any part of the path, here the group and not the channel at the end.
    QTest::newRow("name in a group") << QStringLiteral("/::SECTION_DATA::NCM_DBG_MOT_HYB::1Hz::x") << 5;
    // First means first in the catalogue, not in the text: HVS_STATUS, message 19, stands earlier,
    // yet message 1 is returned.
    QTest::newRow("first name wins") << QStringLiteral("HVS_STATUS::NCM_DBG_MOT4_SX") << 1;
    QTest::newRow("second spelling") << QStringLiteral(
                                            "/::SECTION_DATA::Orvane::100.000000Hz::ZARDUN_10_1_DX_LS")
                                     << 9;
    QTest::newRow("second spelling, last message")
        << QStringLiteral("/::SECTION_DATA::Orvane::100.000000Hz::ZARDUN_10_5_SX_MS") << 18;
    // The path names message 11 in its second spelling and message 13 in its first. The lower
    // number wins, so both spellings of a message are tried before the next message.
    QTest::newRow("first message wins over spelling")
        << QStringLiteral("ZARDUN_10_2_DX::KELPOR_10_3_DX") << 11;
    QTest::newRow("second spelling, lower case") << QStringLiteral("zardun_10_1_dx_LS") << 20;
    // The second prefix exists only for the names that start with "KELPOR_". It does not replace
    // the prefix of other messages.
    QTest::newRow("other prefixes are no spelling") << QStringLiteral("ZARDUN_MOT4_DX") << 20;
}

void TestDebugMessages::channelPaths()
{
    QFETCH(QString, path);
    QFETCH(int, message);
    // Asked before the capture starts, so the lines counted below come from
    // getMessageFromChannelPath alone.
    QCOMPARE(KWTR_MessageManager::isAn_KWTR_Channel(path), message != 20);
    AppTestSupport::DebugLines capture;
    QCOMPARE(KWTR_MessageManager::getMessageFromChannelPath(path), msg(message));
    // One debug line when nothing is found and none otherwise, so a path that is found stays
    // quiet.
    QCOMPARE(capture.lines(), message == 20 ? QStringList{kNotAMessagePath} : QStringList());
}

// Messages 9 to 18 are also stored as "ZARDUN_10_x": the same message in
// every lookup, named by its first spelling.
void TestDebugMessages::secondSpellingIsTheSameMessage()
{
    for (int m = 0; m < 20; ++m) {
        const QString name = KWTR_MessageManager::messageToString(msg(m));
        QCOMPARE(KWTR_MessageManager::messageFromString(name), msg(m));
        QString other = name;
        // Leaves names without this prefix as they are, so for the other messages the loop repeats
        // its checks with the same name.
        other.replace(QLatin1String("KELPOR_"), QLatin1String("ZARDUN_"));
        // Pins down which messages have a second spelling: exactly 9 to 18.
        QCOMPARE(other != name, m >= 9 && m <= 18);
        QCOMPARE(KWTR_MessageManager::messageFromString(other), msg(m));
        // The map lists the first spelling only. Other code that shows its names therefore never
        // offers the second one, though both are understood.
        QVERIFY(!KWTR_MessageManager::getMessageToStringMap().values().contains(other) || other == name);
        const QString path = QStringLiteral("/::SECTION_DATA::Orvane::100.000000Hz::") + other + "_LS";
        // A path may carry a suffix after either spelling, while messageFromString below turns
        // down "ZARDUN_10_1_DX_LS".
        QCOMPARE(KWTR_MessageManager::getMessageFromChannelPath(path), msg(m));
    }
    // Only a whole name, in either spelling, names a message.
    for (const char* text : {"", "ZARDUN_10_1", "ZARDUN_10_1_DX_LS", "zardun_10_1_dx", "KELPOR_10_6_DX"}) {
        QCOMPARE(KWTR_MessageManager::messageFromString(QString::fromLatin1(text)), DBG_MSG_NOT_A_MESSAGE);
    }
}

void TestDebugMessages::workedExamples_data()
{
    QTest::addColumn<int>("message");
    QTest::addColumn<QString>("signal");
    QTest::addColumn<double>("ls");
    QTest::addColumn<double>("ms");
    QTest::addColumn<double>("expected");

    // 240 is 0xF0, so bits 7 to 4 are set and raw is 15: 0.75 + 15 * 0.034 = 1.26.
    QTest::newRow("FR_dx, Motorola") << 0 << "FR_dx" << 240.0 << 0.0 << 1.26;
    // 0x800F sets bits 3 to 0 and bit 15, which comes right after bit 0 in Motorola order.
    QTest::newRow("LAMSONI_dx, into the next byte") << 0 << "LAMSONI_dx" << double(0x800F) << 0.0 << 1.63;
    // 0xF00100 sets bit 8 and bits 23 to 20. Bit 8 is the bottom of byte 1, so the reading goes on
    // at 8 + 15 = 23.
    QTest::newRow("wnwa_dx, bit 8 then byte 2") << 0 << "wnwa_dx" << double(0xF00100) << 0.0 << 28.125;
    // The low word gives bits 29 to 31 and the high word bits 32 and 33, so raw is 31. With a step
    // of 0.75 from -15 that is 8.25.
    QTest::newRow("SAKnock_1, Intel across the words")
        << 9 << "SAKnock_1" << double(0xE0000000u) << 3.0 << 8.25;
    QTest::newRow("SAKnock_1 in the paired message")
        << 10 << "SAKnock_1" << double(0xE0000000u) << 3.0 << 8.25;
    // The word becomes an integer by cutting off the fraction: 240.9 counts as 240 and gives the
    // value of the first row.
    QTest::newRow("fraction truncated") << 0 << "FR_dx" << 240.9 << 0.0 << 1.26;
    // -1 becomes 0xFFFFFFFF, so the four bits of this field are all set and raw is 15 again.
    QTest::newRow("negative word is two's complement") << 0 << "FR_dx" << -1.0 << 0.0 << 1.26;
    // 0xF8FF sets 13 bits, so raw is 8191: 4 * 8191 - 16382 = 16382.
    QTest::newRow("Clutch1Speed, all bits") << 6 << "Clutch1Speed" << double(0xF8FF) << 0.0 << 16382.0;
    // The opposite pattern: the low word has each bit set except those 13, so raw is 0 and the
    // offset remains. A field read one bit off would show here.
    QTest::newRow("Clutch1Speed, none") << 6 << "Clutch1Speed" << double(0xFFFF0700u) << 255.0 << -16382.0;
    // Motorola field from LS into MS: bits 25, 24, then 39..32.
    QTest::newRow("ActMod_trqInr, all bits") << 4 << "ActMod_trqInr" << double(0x03000000) << 255.0 << 1023.0;
    // Bit 39 is the third of ten bits read from the top, so it is worth 2^7 = 128.
    QTest::newRow("ActMod_trqInr, bit 39") << 4 << "ActMod_trqInr" << 0.0 << 128.0 << 128.0;
    // 0xC0FF00 in the high word sets payload bits 47 to 40 and then 55 and 54, which follow bit 40
    // in Motorola order.
    QTest::newRow("CoVeh_trqLead, factor then offset")
        << 4 << "CoVeh_trqLead" << 0.0 << double(0xC0FF00) << 3992.24;
    // Message 19 passes its one channel as both words.
    QTest::newRow("Serial_Nr, bits 8 to 15")
        << 19 << "Serial_Nr" << double(0x12AB34) << double(0x12AB34) << 171.0;
    // Bits 28 to 30 are set and bit 31 is clear, which reads as 7.
    QTest::newRow("INTERNAL_FAULT") << 19 << "INTERNAL_FAULT" << double(0x70000000) << double(0x70000000)
                                    << 7.0;
    QTest::newRow("IonAbsTdc in 11") << 11 << "IonAbsTdc" << double(5 << 14) << 0.0 << 5.0;
    // The same signal as in the row before, but in message 13 its field starts at bit 18 of the
    // high word. This is why buildSample needs the message as well as the signal.
    QTest::newRow("IonAbsTdc in 13") << 13 << "IonAbsTdc" << 0.0 << double(5 << 18) << 5.0;
    QTest::newRow("IonAbsTdc in 13 ignores 11's bits") << 13 << "IonAbsTdc" << double(5 << 14) << 0.0 << 0.0;
}

void TestDebugMessages::workedExamples()
{
    QFETCH(int, message);
    QFETCH(QString, signal);
    QFETCH(double, ls);
    QFETCH(double, ms);
    QFETCH(double, expected);
    const KWTR_Signal s = KWTR_MessageManager::getSignalFromString(signal);
    // Checked here so that a misspelt name in a row shows up as such and not as a wrong decoded
    // value.
    QVERIFY(s != KWTR_SIG_NONE);
    QCOMPARE(KWTR_MessageManager::buildSample(msg(message), s, ls, ms), expected);
}

void TestDebugMessages::decodingMatchesBitByBitReading()
{
    // Every signal of every message, decoded from random payloads, against a
    // bit-by-bit reading of the same field. Factor and offset come from the
    // all-zero payload (the offset) and a payload with the lowest raw bit set.
    quint64 state = 0x9E3779B97F4A7C15ull;
    for (int m = 0; m < 20; ++m) {
        // Messages 0 to 8 are read in Motorola order, 9 to 19 in Intel order.
        const bool motorola = m <= 8;
        for (const QString& name : KWTR_MessageManager::getSignalsFromMessage(msg(m))) {
            const KWTR_Signal s = KWTR_MessageManager::getSignalFromString(name);
            // With each payload bit clear raw is 0, so what remains is the offset.
            const double offset = KWTR_MessageManager::buildSample(msg(m), s, 0.0, 0.0);
            // Find the field: the payload bits that change the value.
            QList<int> fieldBits;
            for (int bit = 0; bit < 64; ++bit) {
                const quint64 p = quint64(1) << bit;
                // The cast keeps the low 32 bits as the low word, and the shift brings the upper
                // 32 down as the high word.
                const double ls = double(quint32(p)), ms = double(quint32(p >> 32));
                // Message 19 has one 32-bit channel, so the probing stops after 32 bits and the
                // same word is passed twice.
                if (m == 19 && bit >= 32) {
                    break;
                }
                const double v = KWTR_MessageManager::buildSample(msg(m), s, ls, m == 19 ? ls : ms);
                // An exact comparison is right here: a bit outside the field leaves raw at 0, and
                // the same arithmetic gives the same double.
                if (v != offset) {
                    fieldBits.append(bit);
                }
            }
            QVERIFY2(!fieldBits.isEmpty(), qPrintable(name));
            // A reference layout consistent with those bits: for Intel the
            // lowest bit is the start; for Motorola the start is the bit whose
            // reading covers exactly those bits.
            int start = -1;
            const int length = fieldBits.size();
            // Tries the bits in turn as the start until one fits. If the field bits are 24, 25 and
            // 32 to 39, the Motorola start is 25.
            for (int candidate = 0; candidate < 64 && start < 0; ++candidate) {
                QList<int> covered;
                quint64 dummy = 0;
                int bit = candidate;
                // The payload is 0 because only the answer whether the field stays inside the 64
                // bits matters here.
                bool fits = referenceRaw(motorola, candidate, length, 0, &dummy);
                for (int i = 0; fits && i < length; ++i) {
                    covered.append(bit);
                    // Takes the same steps as referenceRaw, so the bits collected are the ones it
                    // will read.
                    bit = motorola ? (bit % 8 == 0 ? bit + 15 : bit - 1) : bit + 1;
                }
                // Motorola order is not ascending, while fieldBits was filled from bit 0 upward,
                // so the list is sorted before the comparison.
                std::sort(covered.begin(), covered.end());
                if (fits && covered == fieldBits) {
                    start = candidate;
                }
            }
            QVERIFY2(start >= 0, qPrintable(name));
            // The lowest raw bit: for Motorola the last bit read.
            quint64 lowBitPayload = 0;
            for (int bit : fieldBits) {
                quint64 raw = 0;
                referenceRaw(motorola, start, length, quint64(1) << bit, &raw);
                // The bit that alone reads as 1 is the lowest of the field: the last one read for
                // Motorola, the start bit for Intel.
                if (raw == 1) {
                    lowBitPayload = quint64(1) << bit;
                }
            }
            QVERIFY(lowBitPayload != 0);
            // Raw 1 gives offset + factor, so taking off the offset leaves the factor. Message 19
            // gets its word twice, as in the probing above.
            const double factor = KWTR_MessageManager::buildSample(msg(m), s, double(quint32(lowBitPayload)),
                                                                   m == 19 ? double(quint32(lowBitPayload))
                                                                           : double(lowBitPayload >> 32)) -
                                  offset;
            for (int round = 0; round < 200; ++round) {
                quint64 payload = nextRandom(&state);
                if (m == 19) {
                    // The multiplication copies the low half into the high half: 0x12 becomes
                    // 0x1200000012. Both words are then equal, as they are when message 19 is
                    // really read.
                    payload = (payload & 0xFFFFFFFFull) * 0x100000001ull;
                }
                quint64 raw = 0;
                QVERIFY(referenceRaw(motorola, start, length, payload, &raw));
                const double value = KWTR_MessageManager::buildSample(msg(m), s, double(quint32(payload)),
                                                                      double(quint32(payload >> 32)));
                const double expected = offset + factor * double(raw);
                // The factor came from a subtraction, and its rounding error grows with raw, so
                // the limit is relative. Below a magnitude of 1 it is an absolute 1e-9.
                QVERIFY2(std::fabs(value - expected) <= 1e-9 * std::max(1.0, std::fabs(expected)),
                         qPrintable(QStringLiteral("%1 in %2").arg(name).arg(m)));
            }
        }
    }
}

void TestDebugMessages::signalsOutsideTheirMessageHaveNoValue()
{
    struct Case {
        int message;
        int signal;
    };
    // The pairs fail for three reasons: a real signal in the wrong message, a number that is no
    // message, and a number that is no signal.
    const Case cases[] = {
        {0, 12},   // FR_sx belongs to message 1
        {1, 0},    // and FR_dx to message 0
        {9, 116},  // ThPeakId belongs to 11 and 12
        {19, 0},   // FR_dx
        {20, 0},   // not a message
        {21, 0},   // outside the enumeration
        {-1, 0},   //
        {0, 205},  // no signal
        {0, -1},   //
        {0, 4096}, //
    };
    for (const Case& c : cases) {
        // With message 0 and FR_dx the word 240 would decode to 1.26, so the payload is a good one
        // and only the pair is refused.
        QCOMPARE(KWTR_MessageManager::buildSample(msg(c.message), sig(c.signal), 240.0, 0.0),
                 NO_SAMPLE_VALUE);
    }
}

void TestDebugMessages::wordsThatAreNoSample_data()
{
    QTest::addColumn<double>("ls");
    QTest::addColumn<double>("ms");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    QTest::newRow("NaN low word") << nan << 0.0;
    // The low word is usable in this row. One bad word is enough to lose the sample.
    QTest::newRow("NaN high word") << 240.0 << nan;
    QTest::newRow("+inf") << inf << 0.0;
    QTest::newRow("-inf") << 240.0 << -inf;
    QTest::newRow("missing sample") << NO_SAMPLE_VALUE << NO_SAMPLE_VALUE;
    // Covers a gap in one of the two word channels: a stored low word alone gives no value.
    QTest::newRow("missing high word") << 240.0 << NO_SAMPLE_VALUE;
}

void TestDebugMessages::wordsThatAreNoSample()
{
    QFETCH(double, ls);
    QFETCH(double, ms);
    // Runs each row over all 20 messages, so the refusal does not depend on which word holds the
    // field or in which order it is read.
    for (int m = 0; m < 20; ++m) {
        const QStringList names = KWTR_MessageManager::getSignalsFromMessage(msg(m));
        const KWTR_Signal s = KWTR_MessageManager::getSignalFromString(names.first());
        QCOMPARE(KWTR_MessageManager::buildSample(msg(m), s, ls, ms), NO_SAMPLE_VALUE);
    }
}

void TestDebugMessages::wordsBeyondTheIntegerRange_data()
{
    // Words are their value's low 32 bits, also where the value is far
    // outside every integer type (SAKnock_0: bits 24 to 28, raw 31 -> 8.25).
    QTest::addColumn<double>("ls");
    QTest::addColumn<double>("expected");
    // 2^24 is worth one at bit 24, the lowest bit of SAKnock_0.
    const double two24 = 16777216.0;
    QTest::newRow("2^70 + 31 * 2^24") << std::ldexp(1.0, 70) + 31.0 * two24 << 8.25;
    // The low 32 bits are 2^32 - 2^24 = 0xFF000000, so bits 24 to 28 are all set and raw is 31.
    QTest::newRow("-(2^70 + 2^24)") << -(std::ldexp(1.0, 70) + two24) << 8.25;
    // A multiple of 2^32 has nothing in its low 32 bits, so raw is 0 and the offset of -15
    // remains.
    QTest::newRow("3 * 2^64") << 3.0 * std::ldexp(1.0, 64) << -15.0;
    // A double this large is a multiple of a far higher power of two than 2^32, so its low 32 bits
    // are 0 too.
    QTest::newRow("largest double") << std::numeric_limits<double>::max() << -15.0;
    QTest::newRow("lowest double") << std::numeric_limits<double>::lowest() << -15.0;
    // The first value too large for a signed 64-bit integer, where a plain cast would no longer be
    // defined.
    QTest::newRow("2^63") << std::ldexp(1.0, 63) << -15.0;
    // 1024 * 2^24 is 2^34, also a multiple of 2^32, so the low bits are 0 again just below the
    // signed 64-bit range.
    QTest::newRow("-2^63 - 2^24 * 1024") << -std::ldexp(1.0, 63) - 1024.0 * two24 << -15.0;
    // Cut to an integer this is 0, and it still counts as a sample.
    QTest::newRow("denormal") << std::numeric_limits<double>::denorm_min() << -15.0;
}

void TestDebugMessages::wordsBeyondTheIntegerRange()
{
    QFETCH(double, ls);
    QFETCH(double, expected);
    const KWTR_Signal knock0 = KWTR_MessageManager::getSignalFromString(QStringLiteral("SAKnock_0"));
    QCOMPARE(KWTR_MessageManager::buildSample(msg(9), knock0, ls, 0.0), expected);
    // The same word as the high one must not reach the field, which lies wholly in the low word,
    // so each row gives the offset.
    QCOMPARE(KWTR_MessageManager::buildSample(msg(9), knock0, 0.0, ls), -15.0);
}

void TestDebugMessages::wordChannelsReadThroughTheWorkspace()
{
    // A session whose message 0 is stored as its two word channels and whose
    // HVS_STATUS is one channel, read back through the workspace's queries.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The paths are kept in named byte arrays because the calls below take plain pointers into
    // them.
    const QByteArray session = dir.filePath(QStringLiteral("debug.hdf5")).toLocal8Bit();
    const QByteArray wks = dir.filePath(QStringLiteral("debug.wks")).toLocal8Bit();
    const QByteArray derived = dir.path().toLocal8Bit();
    const char* const dimPath = "/::SECTION_DATA::Orvane::100.000000Hz::";
    const char* const names[3] = {"NCM_DBG_MOT4_DX_LS", "NCM_DBG_MOT4_DX_MS", "HVS_STATUS"};
    constexpr unsigned long kCount = 40;
    // The second argument of getSampleAt for each read below.
    constexpr signed char kEngineering = 0;

    quint32 words[3][kCount];
    for (unsigned long i = 0; i < kCount; ++i) {
        // The field takes bits 4 to 7 and the other bits hold a fixed pattern, so a field read
        // from the wrong place gives a wrong value and not 0. Sample 17 has raw 1.
        words[0][i] = 0x9ABCDE00u | quint32((i % 16) << 4);               // FR_dx raw i % 16
        // The value goes into the top byte of the high word. It wraps at 256: sample 16 has 16 *
        // 17 = 272, which is stored as 16.
        words[1][i] = quint32(((i * 0x11u) & 0xFFu) << 24) | 0x00ABCDEFu; // wdkba_dx raw (i * 17) & 255
        // The counter takes bits 8 to 15 and ends at 39, so it never reaches the fixed bits at the
        // top.
        words[2][i] = quint32(i << 8) | 0xF0000001u;                      // Serial_Nr i
    }
    {
        // The block ends the writer's life before the workspace opens the same file below.
        fwkArchiveImpl archive;
        QCOMPARE(archive.build(session.constData()), 0);
        QCOMPARE(archive.open(session.constData()), 0);
        fwkArchiveGroupImpl* group = archive.createGroup("Orvane");
        QVERIFY(group != nullptr);
        fwkArchiveTimeDimImpl* dim = group->createTimeDim("100.000000Hz", 100.0, kCount);
        QVERIFY(dim != nullptr);
        // The dimension gets its 40 time slots before the channels are created and written over
        // them.
        QCOMPARE(dim->addSlots(0, kCount, 1), 0L);
        for (int c = 0; c < 3; ++c) {
            fwkArchiveChannelImpl* channel = dim->createChannel(names[c], "", fwkTYPE_UINT32, 1);
            QVERIFY(channel != nullptr);
            // The words are stored as unsigned 32-bit numbers, so those with the top bit set come
            // back positive.
            fwkVariant values(fwkTYPE_UINT32, words[c], kCount);
            QCOMPARE(channel->write(0, kCount, &values), 0);
        }
        // Closed explicitly so that a failure to finish the file is seen here and not in the reads
        // that follow.
        QCOMPARE(archive.close(), 0);
    }

    fwkWorkspaceManagerImpl manager;
    // The workspace file is built around the session first, then opened, and only then is the
    // session opened in slot 0, which the queries name.
    QCOMPARE(manager.build(wks.constData(), session.constData()), 0);
    QCOMPARE(manager.open(wks.constData()), 0);
    QCOMPARE(manager.openArchive(0, session.constData(), derived.constData()), 0);

    fwkArchiveQueryImpl* queries[3];
    for (int c = 0; c < 3; ++c) {
        const QByteArray path = QByteArray(dimPath) + names[c];
        // The stored names have to be recognised as well: both word channels belong to message 0
        // and the single channel to message 19.
        QCOMPARE(KWTR_MessageManager::getMessageFromChannelPath(QString::fromLatin1(path)),
                 msg(c < 2 ? 0 : 19));
        queries[c] = new fwkArchiveQueryImpl(path.constData(), 0);
        // The range is in milliseconds and includes its end: 39 * 10 = 390 covers the 40 samples
        // at 10 ms.
        QCOMPARE(queries[c]->setTimeRange(0, (kCount - 1) * 10), 0);
        QCOMPARE(manager.getData(queries[c], 0), 0);
        // The three queries need equal lengths, because the loop below uses one index for all of
        // them.
        QCOMPARE(queries[c]->getQueryData()->getLength(), kCount);
    }
    const KWTR_Signal fr = KWTR_MessageManager::getSignalFromString(QStringLiteral("FR_dx"));
    const KWTR_Signal wdkba = KWTR_MessageManager::getSignalFromString(QStringLiteral("wdkba_dx"));
    const KWTR_Signal serial = KWTR_MessageManager::getSignalFromString(QStringLiteral("Serial_Nr"));
    for (unsigned long i = 0; i < kCount; ++i) {
        const double ls = queries[0]->getQueryData()->getSampleAt(i, kEngineering);
        const double ms = queries[1]->getQueryData()->getSampleAt(i, kEngineering);
        const double hvs = queries[2]->getQueryData()->getSampleAt(i, kEngineering);
        // A 32-bit word fits a double exactly, so it comes back unchanged, with no scaling that
        // would spoil the bits.
        QCOMPARE(ls, double(words[0][i]));
        // Sample 17 has raw 1 and gives 0.75 + 0.034 = 0.784.
        QCOMPARE(KWTR_MessageManager::buildSample(msg(0), fr, ls, ms), 0.75 + 0.034 * double(i % 16));
        // Sample 16 has raw 16 and gives 0.392 * 16 = 6.272.
        QCOMPARE(KWTR_MessageManager::buildSample(msg(0), wdkba, ls, ms), 0.392 * double((i * 17) & 255));
        // The one stored channel is passed as both words, as message 19 expects.
        QCOMPARE(KWTR_MessageManager::buildSample(msg(19), serial, hvs, hvs), double(i));
    }
    for (fwkArchiveQueryImpl* query : queries) {
        // The manager has to let go of a query before it is deleted, so the order of these two
        // steps matters.
        QCOMPARE(manager.remove(query), 0);
        delete query;
    }
    // Closed after the last query is removed, and before the temporary directory deletes the files
    // at the end of the function.
    QCOMPARE(manager.close(), 0);
}

ORVANE_QTEST_GUILESS_MAIN(TestDebugMessages)
#include "test_debug_messages.moc"
