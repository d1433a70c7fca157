// The sample data written at build time: sessions whose channels agree with
// each other as physics wants, laps and their events, their videos, the
// circuit's track and the factory workspaces, all opened the way the
// application opens them.
#include "AppTestSupport.h"
#include "Model/FwkText.h"
#include "Model/WorkspaceDataModel.h"
#include "View/KWTR_MessageManager.h"
#include "View/TrackWidget/geographicutils.h"
#include "View/TrackWidget/gpxhandler.h"
#include "View/VideoWidget/VideoWidget.h"
#include "fwkArchiveImpl.h"
#include "sample/SampleData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QPair>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

const QString kDataDir = QStringLiteral(GMLX_SAMPLE_DATA_DIR);
const char* const kSlow = "5.000000Hz";
const char* const kFast = "100.000000Hz";

QString circuitFile(const char* name)
{
    return QDir(SampleData::circuitFolder(kDataDir)).filePath(QLatin1String(name));
}

// All samples of a channel of the session's group, as doubles.
std::vector<double> readAll(fwkArchiveImpl* archive, const char* dim, const char* name)
{
    std::vector<double> out;
    fwkArchiveGroupImpl* group = archive->getGroup(synthetic::kGroup);
    fwkArchiveTimeDimImpl* timeDim = group == nullptr ? nullptr : group->getTimeDim(dim);
    fwkArchiveChannelImpl* channel = timeDim == nullptr ? nullptr : timeDim->getChannel(name);
    if (channel == nullptr)
        return out;
    fwkVariant values;
    if (channel->read(0, timeDim->getLength(), &values) != fwkOK)
        return out;
    out.resize(timeDim->getLength());
    for (size_t i = 0; i < out.size(); ++i)
        out[i] = values.getAs<double>(i, 0);
    return out;
}

// All samples of channels at the slow rate of a sample session file; empty
// when the file does not open.
std::vector<std::vector<double>> slowChannels(const QString& file, const std::vector<const char*>& names)
{
    fwkArchiveImpl archive;
    if (archive.open(FwkText::toFwkFile(circuitFile(file.toLatin1().constData())).constData(), 1) != fwkOK)
        return {};
    std::vector<std::vector<double>> out;
    for (const char* name : names)
        out.push_back(readAll(&archive, kSlow, name));
    archive.close();
    return out;
}

// Metres east and north of a reference point (equirectangular: exact enough
// over a circuit).
struct Local {
    double east;
    double north;
};

Local toLocal(double latitude, double longitude, double refLatitude)
{
    const double radius = 6371000.0;
    const double toRad = M_PI / 180.0;
    return {longitude * toRad * radius * std::cos(refLatitude * toRad), latitude * toRad * radius};
}

// Curvature of the circle through three points (1/m).
double curvature(const Local& a, const Local& b, const Local& c)
{
    const double ab = std::hypot(b.east - a.east, b.north - a.north);
    const double bc = std::hypot(c.east - b.east, c.north - b.north);
    const double ca = std::hypot(a.east - c.east, a.north - c.north);
    const double cross = (b.east - a.east) * (c.north - a.north) - (b.north - a.north) * (c.east - a.east);
    return 2.0 * cross / (ab * bc * ca);
}

// The boxes of an MP4 file in [begin, end): type -> (payload offset, payload
// size); empty when a box overruns the range.
QHash<QByteArray, QPair<qint64, qint64>> mp4Boxes(const QByteArray& file, qint64 begin, qint64 end)
{
    QHash<QByteArray, QPair<qint64, qint64>> boxes;
    for (qint64 at = begin; at + 8 <= end;) {
        qint64 size = qFromBigEndian<quint32>(file.constData() + at);
        qint64 header = 8;
        if (size == 1 && at + 16 <= end) {
            size = static_cast<qint64>(qFromBigEndian<quint64>(file.constData() + at + 8));
            header = 16;
        } else if (size == 0) {
            size = end - at;
        }
        if (size < header || size > end - at)
            return {};
        boxes.insert(file.mid(at + 4, 4), {at + header, size - header});
        at += size;
    }
    return boxes;
}

// Length of an MP4 video in ms from its movie header ('moov'/'mvhd'); -1
// when it has none.
double mp4DurationMs(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1.0;
    const QByteArray bytes = file.readAll();
    const auto moov = mp4Boxes(bytes, 0, bytes.size()).value("moov", {-1, 0});
    if (moov.first < 0)
        return -1.0;
    const auto mvhd = mp4Boxes(bytes, moov.first, moov.first + moov.second).value("mvhd", {-1, 0});
    if (mvhd.first < 0 || mvhd.second < 32)
        return -1.0;
    // Version 0: created, modified (32 bits), timescale, duration (32 bits);
    // version 1: the times and the duration in 64 bits.
    const char* header = bytes.constData() + mvhd.first;
    const bool wide = header[0] == 1;
    const quint32 timescale = qFromBigEndian<quint32>(header + (wide ? 20 : 12));
    const quint64 duration =
        wide ? qFromBigEndian<quint64>(header + 24) : qFromBigEndian<quint32>(header + 16);
    return timescale == 0 ? -1.0 : 1000.0 * static_cast<double>(duration) / timescale;
}

} // namespace

class TestSampleData : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void sessionAttributesAndChannels_data();
    void sessionAttributesAndChannels();
    void lapsAndEvents();
    void physicsAgree();
    void lapsAndSectorsAsADriversDo();
    void fastAndSlowAgree();
    void channelsStayOnTheInstrumentsScales_data();
    void channelsStayOnTheInstrumentsScales();
    void accelerationsInTheDialsUnit();
    void bendsAtTheGrip();
    void engineSpeedInEachGear_data();
    void engineSpeedInEachGear();
    void steeringTurnsWithTheBend_data();
    void steeringTurnsWithTheBend();
    void trackMarkers();
    void sessionVideos_data();
    void sessionVideos();
    void withoutGStreamer();
    void workspacesOpen_data();
    void workspacesOpen();

private:
    fwkArchiveImpl m_archive;
};

void TestSampleData::init()
{
    QVERIFY(m_archive.open(FwkText::toFwkFile(circuitFile(SampleData::kSessionFile)).constData(), 1) ==
            fwkOK);
}

void TestSampleData::cleanup()
{
    m_archive.close();
}

void TestSampleData::sessionAttributesAndChannels_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("debugMessage");
    QTest::newRow("MX11") << SampleData::kSessionFile << QString();
    QTest::newRow("MX31R") << SampleData::kKwtrSessionFile << SampleData::kDebugMessage;
}

void TestSampleData::sessionAttributesAndChannels()
{
    QFETCH(QString, file);
    QFETCH(QString, debugMessage);
    fwkArchiveImpl archive;
    QCOMPARE(archive.open(FwkText::toFwkFile(circuitFile(file.toLatin1().constData())).constData(), 1),
             fwkOK);
    fwkArchiveGroupImpl* group = archive.getGroup(synthetic::kGroup);
    QVERIFY(group != nullptr);
    // Their values are read through the data model in workspacesOpen.
    for (const char* name : {synthetic::kCarModel, synthetic::kDriver, synthetic::kTime, synthetic::kMeteo,
                             synthetic::kTrackLength})
        QVERIFY2(group->getAttribute(name) != nullptr, name);

    const char* const slow[] = {
        "GPS_Latitude",       "GPS_Longitude", "vVehicleIC",     "nEngine",  "NGearEngaged",  "NGearboxMode",
        "rAccleratorPedal",   "pBrake",        "aSteeringWheel", "gLateral", "gLongitudinal", "Distance",
        "CumulativeDistance", "aPitch",        "aRoll"};
    QStringList fast = {"vVehicleIC", "nEngine", "rAccleratorPedal", "pBrake"};
    if (!debugMessage.isEmpty())
        fast << debugMessage + "_LS" << debugMessage + "_MS";
    const unsigned long slowLength = group->getTimeDim(kSlow)->getLength();
    const unsigned long fastLength = group->getTimeDim(kFast)->getLength();
    QVERIFY(fastLength > (slowLength - 1) * 20 && fastLength <= slowLength * 20);
    for (const char* name : slow)
        QVERIFY2(readAll(&archive, kSlow, name).size() == slowLength, name);
    for (const QString& name : qAsConst(fast))
        QVERIFY2(readAll(&archive, kFast, name.toLatin1().constData()).size() == fastLength,
                 qPrintable(name));
    // The debug words sit where the application recognises a debug message.
    if (!debugMessage.isEmpty()) {
        const QString path = QStringLiteral("/::SECTION_DATA::Orvane::100.000000Hz::") + debugMessage + "_LS";
        QCOMPARE(KWTR_MessageManager::getMessageFromChannelPath(path), KWTR_MSG_NCM_DBG_MOT_TRQ);
    }
    archive.close();
}

void TestSampleData::lapsAndEvents()
{
    fwkArchiveGroupImpl* group = m_archive.getGroup(synthetic::kGroup);
    fwkList<unsigned int> times;
    fwkList<unsigned long long> data;
    QCOMPARE(group->getEventOccurrences(synthetic::kLapTrigger, &times, &data, 0), fwkOK);
    const int laps = times.count() - 1;
    QVERIFY2(laps >= 6 && laps <= 8, qPrintable(QString::number(laps)));
    std::vector<unsigned int> lapMs;
    for (int k = 0; k <= laps; ++k) {
        QCOMPARE(data.at(k), static_cast<unsigned long long>(k));
        if (k > 0)
            lapMs.push_back(times.at(k) - times.at(k - 1));
    }
    // Slightly different lap times: all distinct, within a few seconds.
    const auto [fastest, slowest] = std::minmax_element(lapMs.begin(), lapMs.end());
    QVERIFY(*slowest - *fastest <= 4000);
    std::vector<unsigned int> sorted = lapMs;
    std::sort(sorted.begin(), sorted.end());
    QVERIFY(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());

    fwkList<unsigned int> invalidTimes;
    fwkList<unsigned long long> invalidData;
    QCOMPARE(group->getEventOccurrences(synthetic::kLapInvalid, &invalidTimes, &invalidData, 0), fwkOK);
    QCOMPARE(invalidTimes.count(), 1);
    const int lap = static_cast<int>(invalidData.at(0));
    QVERIFY(lap >= 0 && lap < laps);
    QVERIFY(invalidTimes.at(0) > times.at(lap) && invalidTimes.at(0) < times.at(lap + 1));

    // Both distances are in millimetres, as recordings store them and the
    // channel units convert them; the lap distance, as the track gadgets and
    // the overlay read it, restarts at every trigger and covers one lap.
    fwkArchiveTimeDimImpl* slow = group->getTimeDim(kSlow);
    for (const char* name : {synthetic::kLapDistance, synthetic::kCumulativeDistance})
        QCOMPARE(QString::fromLatin1(slow->getChannel(name)->getUnit()), QStringLiteral("mm"));
    const std::vector<double> lapDistance = readAll(&m_archive, kSlow, synthetic::kLapDistance);
    const double trackMm = SyntheticSession(SampleData::sessionOptions(false)).trackLengthMm();
    QVERIFY(trackMm > 3.0e6);
    for (int k = 1; k < laps; ++k) {
        const unsigned long at = slow->getTimeslot(times.at(k), 0);
        QVERIFY(lapDistance[at] < 60000.0);
        QVERIFY(std::fabs(lapDistance[at - 1] - trackMm) < 60000.0);
    }
}

// The laps of each session, and its sectors (the thirds of the lap where the
// track file puts its sector lines), last as a driver's do: a few tenths apart
// lap to lap, each sector on its own, the fastest lap not the fastest in
// every sector; and the two vehicles' laps and sectors apart.
void TestSampleData::lapsAndSectorsAsADriversDo()
{
    const double trackMm = SyntheticSession(SampleData::sessionOptions(false)).trackLengthMm();
    QVector<std::vector<double>> lapsOf;
    QVector<std::vector<std::array<double, 3>>> sectorsOf;
    for (const char* file : {SampleData::kSessionFile, SampleData::kKwtrSessionFile}) {
        fwkArchiveImpl archive;
        QCOMPARE(archive.open(FwkText::toFwkFile(circuitFile(file)).constData(), 1), fwkOK);
        fwkArchiveGroupImpl* group = archive.getGroup(synthetic::kGroup);
        fwkList<unsigned int> times;
        fwkList<unsigned long long> data;
        QCOMPARE(group->getEventOccurrences(synthetic::kLapTrigger, &times, &data, 0), fwkOK);
        // The distance since the session start at every 10 ms.
        fwkArchiveTimeDimImpl* fast = group->getTimeDim(kFast);
        fwkVariant dist;
        QCOMPARE(fast->getDistChannel()->read(0, fast->getLength(), &dist), fwkOK);
        archive.close();
        const auto distanceAt = [&dist](double ms) {
            const unsigned long i = static_cast<unsigned long>(ms / 10.0);
            const double f = ms / 10.0 - static_cast<double>(i);
            return (1.0 - f) * dist.getAs<double>(i, 0) + f * dist.getAs<double>(i + 1, 0);
        };
        const auto timeAt = [&dist](double mm) {
            unsigned long i = 0;
            while (i + 1 < dist.length() && dist.getAs<double>(i + 1, 0) < mm)
                ++i;
            const double a = dist.getAs<double>(i, 0);
            const double b = dist.getAs<double>(i + 1, 0);
            return 10.0 * (static_cast<double>(i) + (mm - a) / (b - a));
        };
        std::vector<double> laps;
        std::vector<std::array<double, 3>> sectors;
        for (int k = 0; k + 1 < times.count(); ++k) {
            const double start = distanceAt(times.at(k));
            const double first = timeAt(start + trackMm / 3.0);
            const double second = timeAt(start + 2.0 * trackMm / 3.0);
            laps.push_back(times.at(k + 1) - times.at(k));
            sectors.push_back({first - times.at(k), second - first, times.at(k + 1) - second});
        }
        QVERIFY(laps.size() >= 6);
        const auto [fastest, slowest] = std::minmax_element(laps.begin(), laps.end());
        QVERIFY2(*slowest - *fastest > 300.0 && *slowest - *fastest < 2000.0,
                 qPrintable(QStringLiteral("%1: laps %2 to %3 ms").arg(file).arg(*fastest).arg(*slowest)));
        std::vector<double> sorted = laps;
        std::sort(sorted.begin(), sorted.end());
        QVERIFY(std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end());
        double theoretical = 0.0;
        for (size_t j = 0; j < 3; ++j) {
            double best = 1e9;
            double worst = 0.0;
            for (const auto& lap : sectors) {
                best = std::min(best, lap[j]);
                worst = std::max(worst, lap[j]);
            }
            QVERIFY2(worst - best > 100.0,
                     qPrintable(
                         QStringLiteral("%1 sector %2: %3 to %4 ms").arg(file).arg(j).arg(best).arg(worst)));
            theoretical += best;
        }
        QVERIFY2(theoretical < *fastest - 20.0, qPrintable(QStringLiteral("%1: theoretical %2, fastest %3 ms")
                                                               .arg(file)
                                                               .arg(theoretical)
                                                               .arg(*fastest)));
        lapsOf.append(laps);
        sectorsOf.append(sectors);
    }
    for (size_t k = 0; k < std::min(lapsOf[0].size(), lapsOf[1].size()); ++k) {
        QVERIFY2(std::fabs(lapsOf[0][k] - lapsOf[1][k]) >= 1.0, qPrintable(QString::number(k)));
        for (size_t j = 0; j < 3; ++j)
            QVERIFY2(std::fabs(sectorsOf[0][k][j] - sectorsOf[1][k][j]) >= 1.0,
                     qPrintable(QStringLiteral("lap %1 sector %2").arg(k).arg(j)));
    }
}

void TestSampleData::physicsAgree()
{
    const std::vector<double> lat = readAll(&m_archive, kSlow, synthetic::kLatitude);
    const std::vector<double> lon = readAll(&m_archive, kSlow, synthetic::kLongitude);
    const std::vector<double> speed = readAll(&m_archive, kSlow, synthetic::kSpeed);
    const std::vector<double> latG = readAll(&m_archive, kSlow, synthetic::kLateralG);
    const std::vector<double> longG = readAll(&m_archive, kSlow, synthetic::kLongitudinalG);
    // The distance in millimetres, as recordings store it.
    std::vector<double> distance = readAll(&m_archive, kSlow, synthetic::kCumulativeDistance);
    for (double& metres : distance)
        metres /= 1000.0;
    const std::vector<double> gear = readAll(&m_archive, kSlow, synthetic::kGear);
    const std::vector<double> rpm = readAll(&m_archive, kSlow, synthetic::kEngine);
    const std::vector<double> throttle = readAll(&m_archive, kSlow, synthetic::kThrottle);
    const std::vector<double> brake = readAll(&m_archive, kSlow, synthetic::kBrake);
    const size_t n = lat.size();
    QVERIFY(n > 2000);
    const double dt = 0.2;

    // Lateral acceleration (m/s^2) is v^2 times the curvature of the GPS path.
    // The circle through three points 0.2 s apart has the curvature's mean
    // over them, weighted by a hat: it misses a curvature that changes
    // smoothly along them by a twelfth of its second difference, and one
    // whose change sets in or ends between them (where a bend's blend begins
    // or ends) by up to a tenth.
    std::vector<Local> xy(n);
    for (size_t i = 0; i < n; ++i)
        xy[i] = toLocal(lat[i], lon[i], lat[0]);
    double worst = 0.0;
    for (size_t i = 1; i + 1 < n; ++i) {
        const double v = speed[i] / 3.6;
        const double expected = v * v * curvature(xy[i - 1], xy[i], xy[i + 1]);
        const double sampling = std::fabs(latG[i + 1] - 2.0 * latG[i] + latG[i - 1]) / 10.0;
        worst = std::max(worst, (std::fabs(latG[i] - expected) - sampling) / (0.2 + std::fabs(expected)));
    }
    QVERIFY2(worst < 0.05, qPrintable(QString::number(worst)));

    // The distance is the integral of the speed, and the GPS path follows it.
    double integral = 0.0;
    double maxStepError = 0.0;
    for (size_t i = 1; i < n; ++i) {
        const double step = (speed[i - 1] + speed[i]) / 2.0 / 3.6 * dt;
        integral += step;
        const double chord = std::hypot(xy[i].east - xy[i - 1].east, xy[i].north - xy[i - 1].north);
        maxStepError = std::max(maxStepError, std::fabs(chord - (distance[i] - distance[i - 1])));
    }
    const double driven = distance[n - 1] - distance[0];
    QVERIFY2(std::fabs(integral - driven) < 0.001 * driven,
             qPrintable(QString("%1 %2").arg(integral).arg(driven)));
    QVERIFY2(maxStepError < 0.1, qPrintable(QString::number(maxStepError)));

    // Gear and engine speed follow the speed: a faster sample is never in a
    // lower gear, and within one gear the engine turns faster.
    std::vector<size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return speed[a] < speed[b]; });
    for (size_t k = 1; k < n; ++k) {
        const size_t a = order[k - 1];
        const size_t b = order[k];
        QVERIFY(gear[b] >= gear[a]);
        if (gear[b] == gear[a])
            QVERIFY(rpm[b] >= rpm[a] - 1.0);
    }
    QVERIFY(*std::min_element(gear.begin(), gear.end()) >= 1);
    QVERIFY(*std::max_element(gear.begin(), gear.end()) > *std::min_element(gear.begin(), gear.end()));

    // Pedals follow the slope of the speed: never both, brakes only while
    // slowing, full throttle only while gaining speed; the longitudinal
    // acceleration is the slope, here of the 100 Hz speed, as the brakes
    // come on within a fraction of a second.
    const std::vector<double> fastSpeed = readAll(&m_archive, kFast, synthetic::kSpeed);
    QVERIFY(fastSpeed.size() > 20 * (n - 1));
    int braking = 0;
    int accelerating = 0;
    for (size_t i = 1; i + 1 < n; ++i) {
        const double slope = (speed[i + 1] - speed[i - 1]) / 3.6 / (2.0 * dt);
        QVERIFY(!(throttle[i] > 0.0 && brake[i] > 0.0));
        const double fastSlope = (fastSpeed[20 * i + 1] - fastSpeed[20 * i - 1]) / 3.6 / 0.02;
        QVERIFY2(std::fabs(longG[i] - fastSlope) < 0.1,
                 qPrintable(QStringLiteral("%1 ms: %2 %3").arg(i * 200).arg(longG[i]).arg(fastSlope)));
        if (brake[i] > 0.5) {
            QVERIFY(slope < 0.0);
            ++braking;
        }
        if (throttle[i] > 99.0) {
            QVERIFY(slope > 0.0);
            ++accelerating;
        }
    }
    QVERIFY(braking > 100 && accelerating > 100);
}

void TestSampleData::fastAndSlowAgree()
{
    for (const char* name :
         {synthetic::kSpeed, synthetic::kEngine, synthetic::kThrottle, synthetic::kBrake}) {
        const std::vector<double> slow = readAll(&m_archive, kSlow, name);
        const std::vector<double> fast = readAll(&m_archive, kFast, name);
        QVERIFY(!slow.empty() && fast.size() > 20 * (slow.size() - 1));
        for (size_t i = 0; i < slow.size() && 20 * i < fast.size(); ++i)
            QVERIFY2(std::fabs(slow[i] - fast[20 * i]) < 1e-3, name);
    }
}

void TestSampleData::channelsStayOnTheInstrumentsScales_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<double>("low");
    QTest::addColumn<double>("high");
    // The ends of what each dashboard instrument draws of the channel.
    QTest::newRow("rpm scale, 1000 to 10000 rpm") << synthetic::kEngine << 1000.0 << 10000.0;
    QTest::newRow("g-force dial, lateral") << synthetic::kLateralG << -20.0 << 20.0;
    QTest::newRow("g-force dial, longitudinal") << synthetic::kLongitudinalG << -20.0 << 20.0;
    QTest::newRow("g-force brake arc") << synthetic::kBrake << 0.0 << 100.0;
    QTest::newRow("g-force throttle arc") << synthetic::kThrottle << 0.0 << 100.0;
    QTest::newRow("steering wheel, one turn") << synthetic::kSteering << -360.0 << 360.0;
    QTest::newRow("pitch") << synthetic::kPitch << -1.1 << 1.1;
    QTest::newRow("roll") << synthetic::kRoll << -1.5 << 1.5;
}

// Every sample of both sessions, at every rate that records the channel,
// lies on the scale of the instrument that shows it.
void TestSampleData::channelsStayOnTheInstrumentsScales()
{
    QFETCH(QString, channel);
    QFETCH(double, low);
    QFETCH(double, high);
    for (const char* file : {SampleData::kSessionFile, SampleData::kKwtrSessionFile}) {
        fwkArchiveImpl archive;
        QCOMPARE(archive.open(FwkText::toFwkFile(circuitFile(file)).constData(), 1), fwkOK);
        int rates = 0;
        for (const char* dim : {kSlow, kFast}) {
            const std::vector<double> values = readAll(&archive, dim, channel.toLatin1().constData());
            if (values.empty())
                continue;
            ++rates;
            const auto [least, most] = std::minmax_element(values.begin(), values.end());
            QVERIFY2(*least >= low && *most <= high,
                     qPrintable(QStringLiteral("%1 at %2 in %3: %4..%5")
                                    .arg(channel, QLatin1String(dim), QLatin1String(file))
                                    .arg(*least)
                                    .arg(*most)));
        }
        QVERIFY2(rates > 0, file);
        archive.close();
    }
}

// The g-force dial's ring stands for 20 of its channels' unit, m/s^2: the
// bends, taken at 1.2 to 1.6 g, lie 0.6 to 0.8 of the way out.
void TestSampleData::accelerationsInTheDialsUnit()
{
    for (const char* file : {SampleData::kSessionFile, SampleData::kKwtrSessionFile}) {
        fwkArchiveImpl archive;
        QCOMPARE(archive.open(FwkText::toFwkFile(circuitFile(file)).constData(), 1), fwkOK);
        fwkArchiveTimeDimImpl* slow = archive.getGroup(synthetic::kGroup)->getTimeDim(kSlow);
        for (const char* name : {synthetic::kLateralG, synthetic::kLongitudinalG})
            QCOMPARE(QString::fromLatin1(slow->getChannel(name)->getUnit()), QStringLiteral("m/s^2"));
        const std::vector<double> lateral = readAll(&archive, kSlow, synthetic::kLateralG);
        const auto [least, most] = std::minmax_element(lateral.begin(), lateral.end());
        const double ring = std::max(std::fabs(*least), std::fabs(*most)) / 20.0;
        QVERIFY2(ring > 1.2 * synthetic::kGravity / 20.0 && ring < 1.6 * synthetic::kGravity / 20.0,
                 qPrintable(QStringLiteral("%1: %2").arg(file).arg(ring)));
        archive.close();
    }
}

// The car drives its circuit as a car does: it slows for each bend to what
// the tyres hold there, 1.2 to 1.6 g at the bend's slowest point, and goes
// fast only where the road is straight.
void TestSampleData::bendsAtTheGrip()
{
    const double g = synthetic::kGravity;
    for (const char* file : {SampleData::kSessionFile, SampleData::kKwtrSessionFile}) {
        fwkArchiveImpl archive;
        QCOMPARE(archive.open(FwkText::toFwkFile(circuitFile(file)).constData(), 1), fwkOK);
        const std::vector<double> speed = readAll(&archive, kSlow, synthetic::kSpeed);
        const std::vector<double> lateral = readAll(&archive, kSlow, synthetic::kLateralG);
        fwkList<unsigned int> times;
        fwkList<unsigned long long> data;
        QCOMPARE(archive.getGroup(synthetic::kGroup)
                     ->getEventOccurrences(synthetic::kLapTrigger, &times, &data, 0),
                 fwkOK);
        archive.close();
        QVERIFY(!speed.empty() && lateral.size() == speed.size());
        const double top = *std::max_element(speed.begin(), speed.end());
        const auto where = [&](int lap, size_t i) {
            return QStringLiteral("%1 lap %2 at %3 ms, %4 km/h: %5 m/s^2")
                .arg(file)
                .arg(lap)
                .arg(i * 200)
                .arg(speed[i])
                .arg(lateral[i]);
        };
        for (int k = 0; k + 1 < times.count(); ++k) {
            int bends = 0;
            for (size_t i = times.at(k) / 200 + 1; i < times.at(k + 1) / 200 && i + 1 < speed.size(); ++i) {
                // The slowest point of a bend.
                if (speed[i] < speed[i - 1] && speed[i] <= speed[i + 1]) {
                    ++bends;
                    QVERIFY2(std::fabs(lateral[i]) > 1.2 * g && std::fabs(lateral[i]) < 1.6 * g,
                             qPrintable(where(k, i)));
                }
                if (speed[i] > 0.8 * top)
                    QVERIFY2(std::fabs(lateral[i]) < 0.05 * g, qPrintable(where(k, i)));
            }
            QVERIFY2(bends >= 4,
                     qPrintable(QStringLiteral("%1 lap %2: %3 bends").arg(file).arg(k).arg(bends)));
        }
    }
}

void TestSampleData::engineSpeedInEachGear_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("MX11") << SampleData::kSessionFile;
    QTest::newRow("MX31R") << SampleData::kKwtrSessionFile;
}

// The engine turns at a fixed number of rpm per km/h in each gear (engine
// speed against speed: one ray through the origin per gear), every gear tops
// out at 9,500 rpm at most, and each upshift lands between 6,300 and 8,000.
void TestSampleData::engineSpeedInEachGear()
{
    QFETCH(QString, file);
    const auto channels = slowChannels(file, {synthetic::kSpeed, synthetic::kEngine, synthetic::kGear});
    QCOMPARE(channels.size(), size_t(3));
    const std::vector<double>& speed = channels[0];
    const std::vector<double>& rpm = channels[1];
    const std::vector<double>& gear = channels[2];
    QVERIFY(!speed.empty() && rpm.size() == speed.size() && gear.size() == speed.size());
    struct Band {
        double leastRatio = 1e9; // rpm per km/h
        double mostRatio = 0.0;
        double topKmh = 0.0;
        double topRpm = 0.0;
    };
    QMap<int, Band> bands;
    for (size_t i = 0; i < speed.size(); ++i) {
        Band& band = bands[static_cast<int>(gear[i])];
        band.leastRatio = std::min(band.leastRatio, rpm[i] / speed[i]);
        band.mostRatio = std::max(band.mostRatio, rpm[i] / speed[i]);
        band.topKmh = std::max(band.topKmh, speed[i]);
        band.topRpm = std::max(band.topRpm, rpm[i]);
    }
    QVERIFY2(bands.size() >= 5, qPrintable(QString::number(bands.size())));
    for (auto it = bands.cbegin(); it != bands.cend(); ++it) {
        const QString what = QStringLiteral("gear %1: %2..%3 rpm per km/h, top %4 rpm")
                                 .arg(it.key())
                                 .arg(it->leastRatio)
                                 .arg(it->mostRatio)
                                 .arg(it->topRpm);
        QVERIFY2(it->mostRatio - it->leastRatio < 1e-4 * it->mostRatio, qPrintable(what));
        QVERIFY2(it->topRpm <= 9500.01, qPrintable(what));
        const auto next = std::next(it);
        if (next == bands.cend())
            continue;
        QCOMPARE(next.key(), it.key() + 1);
        // Right after the shift: the top speed of this gear in the next.
        const double landing = next->mostRatio * it->topKmh;
        QVERIFY2(landing >= 6300.0 && landing <= 8000.0,
                 qPrintable(QStringLiteral("%1, into %2 at %3 rpm").arg(what).arg(next.key()).arg(landing)));
        QVERIFY2(it->topRpm > 9000.0, qPrintable(what));
    }
}

void TestSampleData::steeringTurnsWithTheBend_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("MX11") << SampleData::kSessionFile;
    QTest::newRow("MX31R") << SampleData::kKwtrSessionFile;
}

// The steering wheel angle reads positive clockwise, as the steering gadget
// draws it: wherever the GPS path bends, the wheel turns the other way than
// the path's curvature (positive to the left) and by about as much as the
// car's steering needs for it.
void TestSampleData::steeringTurnsWithTheBend()
{
    QFETCH(QString, file);
    const auto channels =
        slowChannels(file, {synthetic::kLatitude, synthetic::kLongitude, synthetic::kSteering});
    QCOMPARE(channels.size(), size_t(3));
    const std::vector<double>& lat = channels[0];
    const std::vector<double>& lon = channels[1];
    const std::vector<double>& steering = channels[2];
    QVERIFY(lat.size() > 2 && lon.size() == lat.size() && steering.size() == lat.size());
    int left = 0;
    int right = 0;
    for (size_t i = 1; i + 1 < lat.size(); ++i) {
        const double k = curvature(toLocal(lat[i - 1], lon[i - 1], lat[0]), toLocal(lat[i], lon[i], lat[0]),
                                   toLocal(lat[i + 1], lon[i + 1], lat[0]));
        if (std::fabs(k) < 1.0 / 150.0)
            continue;
        (k > 0.0 ? left : right) += 1;
        // A 3.6 m wheelbase steered through a 12:1 ratio, within a third.
        const double needed = -std::atan(3.6 * k) * 180.0 / M_PI * 12.0;
        QVERIFY2(steering[i] * needed > 0.0 && std::fabs(steering[i] - needed) < std::fabs(needed) / 3.0,
                 qPrintable(QStringLiteral("%1 ms: curvature %2 1/m, steering %3 deg")
                                .arg(i * 200)
                                .arg(k)
                                .arg(steering[i])));
    }
    QVERIFY2(left > 50 && right > 20, qPrintable(QStringLiteral("%1 left, %2 right").arg(left).arg(right)));
}

void TestSampleData::trackMarkers()
{
    GpxHandler track(nullptr);
    QVERIFY(track.openGpx(circuitFile(SampleData::kTrackFile)));
    QCOMPARE(track.trackName(), QString::fromLatin1(SampleData::kCircuit));
    QVERIFY(track.isClosed());
    const double trackM = SyntheticSession(SampleData::sessionOptions(false)).trackLengthMm() / 1000.0;
    QVERIFY(std::fabs(track.getLength() - trackM) < 0.005 * trackM);
    // Start (on a closed circuit also the finish: it carries the full
    // length), then the two sector lines at a third and two thirds.
    const QList<GeoCoordinateOnTrack> markers = track.getMarkersWithDistance();
    QCOMPARE(markers.size(), SampleData::kSectors);
    QVERIFY(std::fabs(markers[0].distance() - track.getLength()) < 1e-6);
    for (int k = 1; k < SampleData::kSectors; ++k)
        QVERIFY(std::fabs(markers[k].distance() - k * trackM / SampleData::kSectors) < 10.0);
    // The start line lies where the session's laps begin.
    const std::vector<double> lat = readAll(&m_archive, kSlow, synthetic::kLatitude);
    const std::vector<double> lon = readAll(&m_archive, kSlow, synthetic::kLongitude);
    fwkArchiveTimeDimImpl* slow = m_archive.getGroup(synthetic::kGroup)->getTimeDim(kSlow);
    fwkList<unsigned int> times;
    fwkList<unsigned long long> data;
    QCOMPARE(
        m_archive.getGroup(synthetic::kGroup)->getEventOccurrences(synthetic::kLapTrigger, &times, &data, 0),
        fwkOK);
    const unsigned long at = slow->getTimeslot(times.at(1), 0);
    QVERIFY(haversine(markers[0], GeoCoordinate(lat[at], lon[at], 0, 0.0)) < 60.0);
}

void TestSampleData::sessionVideos_data()
{
    QTest::addColumn<QString>("session");
    QTest::newRow("MX11") << SampleData::kSessionFile;
    QTest::newRow("MX31R") << SampleData::kKwtrSessionFile;
}

void TestSampleData::sessionVideos()
{
    QFETCH(QString, session);
    // Where the video gadget looks for the session's video.
    const QString archivePath = circuitFile(session.toLatin1().constData());
    const QString video = VideoWidget::videoFileFor(archivePath);
    QVERIFY2(QFile::exists(video), qPrintable(video));
    // As long as the recorded session: the fast time dimension's slots.
    fwkArchiveImpl archive;
    QCOMPARE(archive.open(FwkText::toFwkFile(archivePath).constData(), 1), fwkOK);
    const double spanMs =
        10.0 * static_cast<double>(archive.getGroup(synthetic::kGroup)->getTimeDim(kFast)->getLength());
    archive.close();
    const double videoMs = mp4DurationMs(video);
    QVERIFY2(std::fabs(videoMs - spanMs) < 1000.0, qPrintable(QString("%1 %2").arg(videoMs).arg(spanMs)));
    // Written by every build and copied into every fresh home: kept small.
    QVERIFY2(QFileInfo(video).size() < 2000000, qPrintable(QString::number(QFileInfo(video).size())));
}

void TestSampleData::withoutGStreamer()
{
    // No gst-launch-1.0 on the PATH: everything but the videos is written.
    QTemporaryDir dir;
    QTemporaryDir emptyPath;
    QVERIFY(dir.isValid() && emptyPath.isValid());
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", emptyPath.path().toLocal8Bit());
    QString error;
    bool skipped = false;
    const bool written = SampleData::write(dir.path(), &error, &skipped);
    qputenv("PATH", path);
    QVERIFY2(written, qPrintable(error));
    QVERIFY(skipped);
    const QDir circuit(SampleData::circuitFolder(dir.path()));
    for (const char* name : {SampleData::kSessionFile, SampleData::kKwtrSessionFile, SampleData::kTrackFile})
        QVERIFY2(circuit.exists(QLatin1String(name)), name);
    for (const char* name : {SampleData::kWorkspaceFile, SampleData::kKwtrWorkspaceFile})
        QVERIFY2(QDir(dir.path()).exists(QLatin1String(name)), name);
    QCOMPARE(circuit.entryList({QStringLiteral("*.mp4*")}, QDir::Files), QStringList());
}

void TestSampleData::workspacesOpen_data()
{
    QTest::addColumn<QString>("workspace");
    QTest::addColumn<QString>("session");
    QTest::addColumn<QString>("carModel");
    QTest::newRow("default") << SampleData::kWorkspaceFile << SampleData::kSessionFile
                             << SampleData::kCarModel;
    QTest::newRow("kwtr") << SampleData::kKwtrWorkspaceFile << SampleData::kKwtrSessionFile
                          << SampleData::kKwtrCarModel;
}

void TestSampleData::workspacesOpen()
{
    QFETCH(QString, workspace);
    QFETCH(QString, session);
    QFETCH(QString, carModel);
    // Work on copies: opening a workspace may write it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString circuit = dir.filePath(SampleData::kCircuit);
    QVERIFY(QDir().mkpath(circuit));
    const QString wks = dir.filePath(workspace);
    const QString archive = QDir(circuit).filePath(session);
    QVERIFY(QFile::copy(QDir(kDataDir).filePath(workspace), wks));
    QVERIFY(QFile::copy(circuitFile(session.toLatin1().constData()), archive));
    QVERIFY(QFile::copy(circuitFile(SampleData::kTrackFile), QDir(circuit).filePath(SampleData::kTrackFile)));
    QVERIFY(QDir().mkpath(dir.filePath("derived")));

    auto* model = new WorkspaceDataModel;
    QCOMPARE(model->openWorkspace(wks), 0);
    QCOMPARE(model->openArchive(archive, dir.filePath("derived"), 0, true), 0);
    QCOMPARE(model->getCarModel(0), carModel);
    QVERIFY(!model->getDriver(0).isEmpty());
    QCOMPARE(model->getTime(0).size(), 12);
    const double trackM = SyntheticSession(SampleData::sessionOptions(false)).trackLengthMm() / 1000.0;
    QVERIFY(std::fabs(model->getTrackLength(0) / 1000.0 - trackM) < 1.0);
    for (const char* path : {"/::SECTION_DATA::Orvane::5.000000Hz::gLateral",
                             "/::SECTION_DATA::Orvane::5.000000Hz::NGearEngaged",
                             "/::SECTION_DATA::Orvane::100.000000Hz::pBrake"})
        QVERIFY2(model->matchPath(QString::fromLatin1(path), QModelIndex()) != nullptr, path);
    QVERIFY(model->hasGPX());
    QCOMPARE(model->getMarkers().size(), SampleData::kSectors);
    QVERIFY(model->closeArchive(0, true));
    QVERIFY(model->closeWorkspace());
    delete model;
    AppTestSupport::flushDeferred();
}

ORVANE_QTEST_MAIN(TestSampleData)
#include "test_sample_data.moc"
