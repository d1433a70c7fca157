// Channel nodes as the user sees them: display names, values and unit texts in
// the user's measurement units, enumeration labels per vehicle, and the
// session's track length.
#include "AppConstants.h"
#include "AppTestSupport.h"
#include "Model/WorkspaceDataModel.h"
#include "Model/gmlxWorkspaceModelWrapper.h"
#include "StderrCapture.h"
#include "fwkArchiveImpl.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

using namespace AppTestSupport;

namespace {

// Archive unit of the channels the test adds.
const char* const kArchiveUnit = "arch";

// Built from the code point, so the text does not depend on the source encoding. It must stay
// above the next two constants, which are initialized from it in order of definition.
const QString kDegree = QString(QChar(0x00B0));
const QString kCelsius = kDegree + QLatin1Char('C');
const QString kFahrenheit = kDegree + QLatin1Char('F');

// Message names as the user sees them. initTestCase() stores each one with "_LS" appended, and
// displayNames() expects that suffix to be gone again: "NCM_DBG_MOT_TRQ_LS" is shown as
// "NCM_DBG_MOT_TRQ".
const char* const kMessages[] = {
    "NCM_DBG_MOT4_DX", "NCM_DBG_MOT4_SX",   "NCM_DBG_MOT5_DX",   "NCM_DBG_MOT5_SX",   "NCM_DBG_MOT_TRQ",
    "NCM_DBG_MOT_HYB", "NCR_DEBUG_HI_Msg1", "NCR_DEBUG_HI_Msg2", "NCR_DEBUG_HI_Msg3", "KELPOR_10_1_DX",
    "KELPOR_10_1_SX",  "KELPOR_10_2_DX",    "KELPOR_10_2_SX",    "KELPOR_10_3_DX",    "KELPOR_10_3_SX",
    "KELPOR_10_4_DX",  "KELPOR_10_4_SX",    "KELPOR_10_5_DX",    "KELPOR_10_5_SX"};

// Channels added to the 5 Hz dimension of the workspace (GPS_Latitude,
// GPS_Longitude and vVehicleIC come with the session).
const char* const kAddedChannels[] = {
    // units
    "CumulativeDistance", "Distance", "gLateral", "gLongitudinal", "TCoolant", "TTyreFL", "TTyreFR",
    "TTyreRL", "TTyreRR", "TOil", "Toil", "TClutchOil", "pTyreFL", "pTyreFR", "pTyreRL", "pTyreRR", "pBrake",
    "LWS_Angle", "LWS_Speed", "nYaw", "Plain",
    // labels
    "Index_FrontRefExternalTemp", "Index_RearRefExternalTemp", "Index_TempIntFront", "Index_TempIntRear",
    "Index_EngineTemperature", "StatusIndex", "BrakePedalSts", "TC_ASRIntervention", "TC_ASRControlSts",
    "VDCIntervention", "TCIntervention", "ASRIntervention", "Index_ESP", "Index_not_valid",
    "Performance_Index_not_valid", "EngineOilTemperatureValidData", "EngineOilPressureValidData",
    "EngineWaterTempFailSts", "ABSFailSts", "ASRFailSts", "EBDFailSts", "VDCFailSts", "SuspensionModeSts",
    "TrimdialSts", "ActualGearForDisplay", "ABSActive", "ASRActive", "MSRActive", "TC_VDCActive", "VDCActive",
    "GPS_Quality", "GPS_GeometricDOP", "GPS_PositionDOP", "FuelPressure",
    // names
    "HVS_STATUS_LS", "NCM_DBG_MOT4_DX_MS", "Other_LS", "XNCM_DBG_MOT4_DX_LS", "NCM_DBG_MOT4_DX_LSX",
    // the second spelling of a message
    "ZARDUN_10_2_DX_LS", "ZARDUN_10_5_SX_LS", "ZARDUN_10_5_SX_MS"};

// The three unit texts that writeUnits() puts into the settings file, in UTF-8. The pointers are
// borrowed, so the bytes behind them must live until that call returns.
struct Units {
    const char* distance; // null: no settings file at all
    const char* temperature;
    const char* pressure;
};

// Gives the full path of a channel from its archive name. The speed channel comes with the session
// and has a path of its own; other names are looked up in the dimension where initTestCase() adds
// its channels, so "TOil" becomes kSlowDim followed by "::TOil".
QString channelPath(const QString& name)
{
    if (name == QLatin1String("vVehicleIC")) {
        return kSpeedPath;
    }
    return kSlowDim + QStringLiteral("::") + name;
}

// A failure line of getTrackLength: the source location and the function,
// then the text.
QRegularExpression trackLengthLine(const char* text)
{
    // Accepts whatever line number follows the file name, so edits to the wrapper do not break the
    // tests, while the anchors and the escaped text still demand the exact message at the end.
    return QRegularExpression(
        QStringLiteral(
            "^\\S*gmlxWorkspaceModelWrapper\\.cpp:[1-9][0-9]* .*GMLXChannel::getTrackLength\\(int\\).*: %1$")
            .arg(QRegularExpression::escape(QLatin1String(text))));
}

} // namespace

// Lets a CarId_t travel through a QVariant, which the "carId" column of labels_data() and its
// QFETCH rely on. The macro has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(CarId_t)

class TestChannelUnits : public QObject {
    Q_OBJECT

private slots:
    // Qt Test calls this once, before the first test. The workspace it builds is shared by the
    // tests below, so a test that closes the workspace has to open it again.
    void initTestCase();
    // Called before each test function and again before each data row, so unit settings written by
    // one row do not reach the next.
    void init();
    void cleanupTestCase();

    void everyChannelNodeIsAGmlxChannel();
    // Qt Test finds this by its name and runs it to fill the table that the function without the
    // suffix is then run over, row by row.
    void conversionsAndUnits_data();
    void conversionsAndUnits();
    void settingsTakeEffectOnUpdate();
    void labels_data();
    void labels();
    void labelTablesCoverEveryName();
    void displayNames();
    void trackLength();
    void unitsFollowTheWorkspace();

private:
    GMLXChannel* channel(const QString& name) const;
    void writeUnits(const Units& units) const;

    // Stands in for the user's home folder while the tests run; resetting the pointer deletes it
    // from the disk.
    std::unique_ptr<QTemporaryDir> m_home;
    WorkspaceFolder m_folder;
    QString m_session;
    QString m_derived;
    // Length reported by the session generator in millimetres, the value that trackLength()
    // expects back from the archive.
    double m_trackLengthMm = 0.0;
    // Taken from m_folder and not deleted here, so it is only usable between create() and
    // destroy() of that folder.
    WorkspaceDataModel* m_model = nullptr;
};

// Finds the tree's own node for a channel, searching from the root. The result is null when
// nothing is found or when the node is of another class, so callers check it first. Closing the
// workspace rebuilds the tree, which is why tests look nodes up anew instead of sharing them.
GMLXChannel* TestChannelUnits::channel(const QString& name) const
{
    return qobject_cast<GMLXChannel*>(m_model->matchPath(channelPath(name), QModelIndex()));
}

void TestChannelUnits::writeUnits(const Units& units) const
{
    // Starting without a file keeps keys of an earlier call from surviving, and for a null
    // distance the missing file is itself the wanted state.
    QFile::remove(AppConstants::SETTINGS_FILE());
    if (units.distance == nullptr) {
        return;
    }
    QSettings settings(AppConstants::SETTINGS_FILE(), QSettings::IniFormat);
    settings.beginGroup(QLatin1String(AppConstants::MEASURE_UNITS_GROUP));
    settings.setValue(QLatin1String(AppConstants::DISTANCE_UNIT_KEY), QString::fromUtf8(units.distance));
    settings.setValue(QLatin1String(AppConstants::TEMPERATURE_UNIT_KEY),
                      QString::fromUtf8(units.temperature));
    settings.setValue(QLatin1String(AppConstants::PRESSURE_UNIT_KEY), QString::fromUtf8(units.pressure));
    settings.endGroup();
    // QSettings holds changes back until it is synchronized. Without this, status() could not yet
    // report a failed write.
    settings.sync();
    QCOMPARE(settings.status(), QSettings::NoError);
}

// The order matters: the home folder is redirected before a settings path is used, the session
// file is written before a workspace is built from it, and the channels are added before the tree
// is rebuilt to show them.
void TestChannelUnits::initTestCase()
{
    // The settings file lives under a home folder of the test's own.
    m_home = std::make_unique<QTemporaryDir>();
    QVERIFY(m_home->isValid());
    qputenv("HOME", QFile::encodeName(m_home->path()));
    // Proves that the redirection took effect. Otherwise writeUnits() would delete and overwrite
    // the settings of whoever runs the tests.
    QCOMPARE(QDir::homePath(), m_home->path());
    // The new home is empty, so the application's folder is created before a settings file is
    // written.
    QVERIFY(QDir().mkpath(AppConstants::USER_DIR()));

    QVERIFY(m_folder.create());
    m_model = m_folder.model();
    m_session = m_folder.path(QStringLiteral("Circuit/run.hdf5"));
    m_derived = m_folder.derivedFolder();
    const QString wks = m_folder.path(QStringLiteral("test.wks"));
    SyntheticSessionOptions options;
    // One short lap is enough, since the tests need channel names and a track length but no
    // particular samples.
    options.laps = 1;
    options.lapSeconds = 10.0;
    options.invalidLap = -1;
    SyntheticSession session(options);
    // Kept now because the generator is a local object, while the comparison happens in
    // trackLength().
    m_trackLengthMm = session.trackLengthMm();
    QCOMPARE(session.write(QFile::encodeName(m_session).constData()), 0);

    QVERIFY(m_model->buildWorkspace(wks, m_session));
    QCOMPARE(m_model->openWorkspace(wks), 0);
    fwkWorkspaceManagerImpl* manager = m_model->getWksRef();
    QStringList added;
    for (const char* name : kAddedChannels) {
        added << QString::fromLatin1(name);
    }
    // Only the "_LS" form is added here; names that merely resemble a message are already in
    // kAddedChannels.
    for (const char* message : kMessages) {
        added << QString::fromLatin1(message) + QStringLiteral("_LS");
    }
    for (const QString& name : added) {
        // All added channels get the same made-up unit. A test that still reads "arch" thus knows
        // that no unit rule applied to that channel, while any other text must come from the
        // wrapper.
        QVERIFY2(manager->createChannel(kSlowDim.toUtf8().constData(), name.toUtf8().constData(),
                                        kArchiveUnit, fwkTYPE_FLOAT64, 1, 0) != nullptr,
                 qPrintable(name));
    }
    // The tree is built anew from the workspace with the added channels.
    QVERIFY(m_model->closeWorkspace());
    flushDeferred();
    QCOMPARE(m_model->openWorkspace(wks), 0);
    // Checks the whole set here, so a channel that did not reach the tree is named at once rather
    // than showing up as a null node in some later test.
    for (const QString& name : added) {
        QVERIFY2(channel(name) != nullptr, qPrintable(name));
    }
}

void TestChannelUnits::init()
{
    // Every test starts from the defaults: no settings file.
    writeUnits(Units{nullptr, nullptr, nullptr});
    // A null item stands for the whole tree. The update is needed because existing nodes keep the
    // units they read earlier, even after the file is gone.
    m_model->updateMeasureUnit(nullptr);
}

void TestChannelUnits::cleanupTestCase()
{
    // The workspace goes before the home folder that holds its settings. The model pointer is
    // cleared in between because the model goes with m_folder.
    m_folder.destroy();
    m_model = nullptr;
    m_home.reset();
}

void TestChannelUnits::everyChannelNodeIsAGmlxChannel()
{
    // Stays alive during the walk and reports violations of the item model's contract as failures
    // of this test.
    QAbstractItemModelTester tester(m_model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Walk the whole tree: every channel row is a GMLXChannel.
    int channels = 0;
    // The list is a queue that starts with the invalid index, which stands for the root, so the
    // tree is visited level by level without recursion.
    QList<QModelIndex> pending{QModelIndex()};
    while (!pending.isEmpty()) {
        const QModelIndex parent = pending.takeFirst();
        for (int i = 0; i < m_model->rowCount(parent); ++i) {
            const QModelIndex child = m_model->index(i, 0, parent);
            // The index holds a TreeItem pointer as void*, so it must be cast back to exactly that
            // type before going down to WorkspaceItem. A direct cast could give a wrong address if
            // the base does not lie at the start of the object.
            auto* node = static_cast<WorkspaceItem*>(static_cast<TreeItem*>(child.internalPointer()));
            if (node->getKind() == WorkspaceItem::ITEM_CHANNEL) {
                QVERIFY2(qobject_cast<GMLXChannel*>(node) != nullptr, qPrintable(node->getPath()));
                ++channels;
            }
            // Children are queued whatever their kind, so channels are found at any depth.
            pending << child;
        }
    }
    // Keeps the walk from passing because it met no channels: 63 added names and 19 messages make
    // at least 82. The session's own channels come on top, hence no exact count.
    QVERIFY(channels >= static_cast<int>(std::size(kAddedChannels) + std::size(kMessages)));
}

void TestChannelUnits::conversionsAndUnits_data()
{
    QTest::addColumn<QString>("distance"); // null text: no settings file
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<QString>("pressure");
    QTest::addColumn<QString>("channel");
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("converted");
    QTest::addColumn<QString>("unit");

    // A null text, which differs from an empty one: conversionsAndUnits() tests isNull() on the
    // distance and then writes no file at all.
    const QString none;
    const QString arch = QString::fromLatin1(kArchiveUnit);
    const QString metres = QStringLiteral("metres");
    const QString miles = QStringLiteral("miles");
    const QString psi = QStringLiteral("psi");
    const QString bar = QStringLiteral("Bar");
    // One case: the three settings, the channel, a value in the channel's own unit, and the value
    // and unit text the user should get.
    struct Row {
        const char* tag;
        QString distance, temperature, pressure;
        const char* channel;
        double value, converted;
        QString unit;
    };
    // The factors behind the expected values: 1609340 mm are one mile, so 100 km/h is 1.0e8 mm/h
    // divided by 1609340, about 62.14 mi/h; 100 degrees Celsius are 100 * 9 / 5 + 32 = 212
    // Fahrenheit; one bar is 14.503795 psi. Unknown distance and temperature settings fall back to
    // metres and Celsius, but an unknown pressure setting leaves the archive unit. "BAR" is
    // accepted like "Bar", while "PSI" and "Miles" are not taken for "psi" and "miles".
    const Row rows[] = {
        // No settings file: only the distances change (mm to m).
        {"fresh Distance", none, none, none, "Distance", 1609340.0, 1609.34, QStringLiteral("m")},
        {"fresh CumulativeDistance", none, none, none, "CumulativeDistance", 5000.0, 5.0,
         QStringLiteral("m")},
        {"fresh vVehicleIC", none, none, none, "vVehicleIC", 100.0, 100.0, QStringLiteral("km/h")},
        {"fresh gLateral", none, none, none, "gLateral", 9.81, 9.81, arch},
        {"fresh TTyreFL", none, none, none, "TTyreFL", 100.0, 100.0, kCelsius},
        {"fresh TOil", none, none, none, "TOil", 100.0, 100.0, kCelsius},
        {"fresh pBrake", none, none, none, "pBrake", 1.0, 1.0, QStringLiteral("bar")},
        {"fresh GPS_Latitude", none, none, none, "GPS_Latitude", 47.5, 47.5, kDegree},
        {"fresh GPS_Longitude", none, none, none, "GPS_Longitude", 8.5, 8.5, kDegree},
        {"fresh LWS_Angle", none, none, none, "LWS_Angle", -90.0, -90.0, kDegree},
        {"fresh LWS_Speed", none, none, none, "LWS_Speed", 12.0, 12.0, kDegree + QStringLiteral("/s")},
        {"fresh nYaw", none, none, none, "nYaw", 3.0, 3.0, kDegree + QStringLiteral("/s")},
        {"fresh Plain", none, none, none, "Plain", 123.0, 123.0, arch},
        // Imperial units.
        {"miles Distance", miles, kFahrenheit, psi, "Distance", 1609340.0, 1.0, QStringLiteral("mi")},
        {"miles CumulativeDistance", miles, kFahrenheit, psi, "CumulativeDistance", 3218680.0, 2.0,
         QStringLiteral("mi")},
        {"miles vVehicleIC", miles, kFahrenheit, psi, "vVehicleIC", 100.0, 1.0e8 / 1609340.0,
         QStringLiteral("mi/h")},
        {"miles gLateral", miles, kFahrenheit, psi, "gLateral", 9.81, 9.81, QStringLiteral("m/s^2")},
        {"miles gLongitudinal", miles, kFahrenheit, psi, "gLongitudinal", -3.0, -3.0,
         QStringLiteral("m/s^2")},
        {"F TTyreFL", miles, kFahrenheit, psi, "TTyreFL", 100.0, 212.0, kFahrenheit},
        {"F TCoolant", miles, kFahrenheit, psi, "TCoolant", -40.0, -40.0, kFahrenheit},
        {"F TTyreFR", miles, kFahrenheit, psi, "TTyreFR", 0.0, 32.0, kFahrenheit},
        {"F TTyreRL", miles, kFahrenheit, psi, "TTyreRL", 50.0, 122.0, kFahrenheit},
        {"F TTyreRR", miles, kFahrenheit, psi, "TTyreRR", 10.0, 50.0, kFahrenheit},
        {"F TClutchOil", miles, kFahrenheit, psi, "TClutchOil", 20.0, 68.0, kFahrenheit},
        // The catalogue's oil temperature converts like the others.
        {"F TOil", miles, kFahrenheit, psi, "TOil", 100.0, 212.0, kFahrenheit},
        {"F Toil", miles, kFahrenheit, psi, "Toil", 100.0, 212.0, kFahrenheit},
        {"psi pBrake", miles, kFahrenheit, psi, "pBrake", 1.0, 14.503795, psi},
        {"psi pTyreFL", miles, kFahrenheit, psi, "pTyreFL", 2.0, 29.00759, psi},
        {"psi pTyreFR", miles, kFahrenheit, psi, "pTyreFR", 1.5, 21.7556925, psi},
        {"psi pTyreRL", miles, kFahrenheit, psi, "pTyreRL", 0.0, 0.0, psi},
        {"psi pTyreRR", miles, kFahrenheit, psi, "pTyreRR", 10.0, 145.03795, psi},
        {"miles GPS_Latitude", miles, kFahrenheit, psi, "GPS_Latitude", 47.5, 47.5, kDegree},
        {"miles Plain", miles, kFahrenheit, psi, "Plain", 123.0, 123.0, arch},
        // Metric units as the settings dialog writes them.
        {"metres Distance", metres, kCelsius, bar, "Distance", 2500.0, 2.5, QStringLiteral("m")},
        {"metres vVehicleIC", metres, kCelsius, bar, "vVehicleIC", 100.0, 100.0, QStringLiteral("km/h")},
        {"metres gLateral", metres, kCelsius, bar, "gLateral", 9.81, 9.81, arch},
        {"C TTyreFL", metres, kCelsius, bar, "TTyreFL", 100.0, 100.0, kCelsius},
        {"Bar pBrake", metres, kCelsius, bar, "pBrake", 1.0, 1.0, QStringLiteral("bar")},
        {"BAR pTyreRR", metres, kCelsius, QStringLiteral("BAR"), "pTyreRR", 2.0, 2.0, QStringLiteral("bar")},
        // Settings outside the dialog's choices.
        {"other distance", QStringLiteral("yards"), kCelsius, bar, "Distance", 1000.0, 1.0,
         QStringLiteral("m")},
        {"Miles is not miles", QStringLiteral("Miles"), kCelsius, bar, "vVehicleIC", 100.0, 100.0,
         QStringLiteral("km/h")},
        {"other temperature", metres, QStringLiteral("K"), bar, "TCoolant", 90.0, 90.0, kCelsius},
        {"other pressure", metres, kCelsius, QStringLiteral("kPa"), "pBrake", 1.0, 1.0, arch},
        {"PSI is not psi", metres, kCelsius, QStringLiteral("PSI"), "pBrake", 1.0, 1.0, arch},
    };
    for (const Row& row : rows) {
        // Values are matched to columns by position, so this order must follow the addColumn()
        // calls above.
        QTest::newRow(row.tag) << row.distance << row.temperature << row.pressure
                               << QString::fromLatin1(row.channel) << row.value << row.converted << row.unit;
    }
}

void TestChannelUnits::conversionsAndUnits()
{
    QFETCH(QString, distance);
    QFETCH(QString, temperature);
    QFETCH(QString, pressure);
    QFETCH(QString, channel);
    QFETCH(double, value);
    QFETCH(double, converted);
    QFETCH(QString, unit);

    // The byte arrays are named locals because Units only borrows their data; temporaries would be
    // gone before writeUnits() reads them.
    const QByteArray d = distance.toUtf8();
    const QByteArray t = temperature.toUtf8();
    const QByteArray p = pressure.toUtf8();
    // The distance alone decides whether there is a file, so the "fresh" rows leave all three
    // settings null.
    writeUnits(distance.isNull() ? Units{nullptr, nullptr, nullptr}
                                 : Units{d.constData(), t.constData(), p.constData()});
    // A node made now reads the settings when it is constructed.
    GMLXChannel fresh(m_model->getWksRef(), nullptr, channelPath(channel));
    // qFuzzyCompare() is relative to the smaller operand, so even a tiny rounding error fails
    // against 0. Adding 1 to both sides avoids that: 32 Fahrenheit has to convert back to 0, which
    // is compared as 1 against 1.
    QVERIFY(qFuzzyCompare(fresh.convertSample(value) + 1.0, converted + 1.0));
    // A value in the user's units back in the channel's own.
    QVERIFY(qFuzzyCompare(fresh.unconvertSample(converted) + 1.0, value + 1.0));
    QCOMPARE(fresh.getUnit(), unit);

    // The tree's node after the model's update.
    m_model->updateMeasureUnit(nullptr);
    // The fetched text named channel hides the member function of that name, so the call needs
    // this->.
    GMLXChannel* node = this->channel(channel);
    QVERIFY(node != nullptr);
    QVERIFY(qFuzzyCompare(node->convertSample(value) + 1.0, converted + 1.0));
    QCOMPARE(node->getUnit(), unit);
    // The plain channel interface keeps the stored unit.
    QCOMPARE(static_cast<WorkspaceChannel*>(node)->WorkspaceChannel::getUnit(),
             channel == QLatin1String("vVehicleIC")     ? QStringLiteral("km/h")
             : channel.startsWith(QLatin1String("GPS")) ? QStringLiteral("deg")
                                                        : QString::fromLatin1(kArchiveUnit));
}

// Shows that writing the settings file has no effect by itself, and that an update reaches just
// the part of the tree it is given. Both nodes are kept throughout, so changes are seen on the
// same objects.
void TestChannelUnits::settingsTakeEffectOnUpdate()
{
    GMLXChannel* distance = channel(QStringLiteral("Distance"));
    GMLXChannel* tyre = channel(QStringLiteral("TTyreFL"));
    QVERIFY(distance != nullptr && tyre != nullptr);
    // The default is metres: 1609340 mm / 1000 = 1609.34.
    QCOMPARE(distance->convertSample(1609340.0), 1609.34);

    const QByteArray f = kFahrenheit.toUtf8();
    writeUnits(Units{"miles", f.constData(), "psi"});
    // Nothing changes until the nodes re-read the settings.
    QCOMPARE(distance->convertSample(1609340.0), 1609.34);
    // The second channel shows that temperatures wait for the update just as distances do.
    QCOMPARE(tyre->getUnit(), kCelsius);

    // An update below the derived section leaves the data section's nodes.
    const QList<QModelIndex> derived = m_model->matchName(QStringLiteral("SECTION_DERIVED"),
                                                          WorkspaceItem::ITEM_DERIVED_ROOT, QModelIndex());
    // Requires a single derived root, which also makes the first() below valid.
    QCOMPARE(derived.count(), 1);
    // The channels lie outside this subtree, so the distance must still be in metres although the
    // file already says miles.
    m_model->updateMeasureUnit(static_cast<TreeItem*>(derived.first().internalPointer()));
    QCOMPARE(distance->getUnit(), QStringLiteral("m"));

    // The group holding the channels, then the whole tree.
    m_model->updateMeasureUnit(distance->parent());
    QCOMPARE(distance->convertSample(1609340.0), 1.0);
    QCOMPARE(distance->getUnit(), QStringLiteral("mi"));
    // The tyre temperature was not updated by name. It changes because it lies in the same
    // dimension as the distance, whose parent was updated.
    QCOMPARE(tyre->convertSample(100.0), 212.0);

    // The degree sign is given as its two UTF-8 bytes, and the literal is split before the "C": a
    // hexadecimal escape takes in every hex digit that follows, so "\xB0C" would be read as one
    // escape.
    writeUnits(Units{"metres",
                     "\xC2\xB0"
                     "C",
                     "Bar"});
    m_model->updateMeasureUnit(nullptr);
    QCOMPARE(distance->getUnit(), QStringLiteral("m"));
    QCOMPARE(tyre->getUnit(), kCelsius);
    // Back in Celsius the sample is returned as stored, so the earlier conversion to 212 left
    // nothing behind in the node.
    QCOMPARE(tyre->convertSample(100.0), 100.0);

    // A settings file without the group gives the defaults.
    QFile::remove(AppConstants::SETTINGS_FILE());
    {
        // The inner block ends the life of this object, and its destructor writes the file before
        // the nodes read it.
        QSettings settings(AppConstants::SETTINGS_FILE(), QSettings::IniFormat);
        // The key has a familiar name but sits in another group, so it must not be taken for the
        // distance unit.
        settings.setValue(QStringLiteral("other/distance"), QStringLiteral("miles"));
    }
    m_model->updateMeasureUnit(nullptr);
    QCOMPARE(distance->getUnit(), QStringLiteral("m"));
    GMLXChannel* brake = channel(QStringLiteral("pBrake"));
    QCOMPARE(brake->getUnit(), QStringLiteral("bar"));

    // A hand-edited value with an unquoted comma is a list, which reads as an
    // empty text, not as the default: no pressure row matches.
    {
        // Written by hand because QSettings would quote a text that contains a comma. The block
        // closes the file, so its contents are on the disk before the update.
        QFile file(AppConstants::SETTINGS_FILE());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[measureUnits]\ndistance=miles\npressure=Bar,psi\n");
    }
    m_model->updateMeasureUnit(nullptr);
    // The broken pressure line does not spoil its neighbour: the distance from the same group is
    // still honoured.
    QCOMPARE(distance->getUnit(), QStringLiteral("mi"));
    QCOMPARE(brake->getUnit(), QString::fromLatin1(kArchiveUnit));
    // Without a matching pressure row the value passes through unchanged, and the unit above is
    // the archive's own.
    QCOMPARE(brake->convertSample(2.0), 2.0);
}

void TestChannelUnits::labels_data()
{
    QTest::addColumn<QString>("channel");
    QTest::addColumn<double>("value");
    QTest::addColumn<CarId_t>("carId");
    QTest::addColumn<QString>("label");

    // The special values test the step from a sample to an integer key. Converting a double that
    // does not fit an int is undefined in C++, so such samples have to be turned away before the
    // conversion.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // About 9.2e18, far outside the range of an int, so no table can have a key for it.
    const double noSample = 9221120237041090560.0;
    // One case: a sample, the vehicle it comes from and the label the user should read; an empty
    // label means that the table has no entry for the key.
    struct Row {
        const char* tag;
        const char* channel;
        double value;
        CarId_t carId;
        const char* label;
    };
    // A table key is the sample cut toward zero: 1.99 gives key 1, -0.5 gives key 0, and 2.7 gives
    // key 2, which the brake table lacks. Other channels are formatted instead: plain ones with
    // two decimals, GPS_Quality rounded, so 3.6 reads "4", and the GPS precision values and
    // FuelPressure divided by 100. Six significant digits turn 1234567 into "12345.7".
    // VDCIntervention depends on the vehicle: key 1 is "Not Used" for CARID_MODEL_4 but
    // "Intervention" for CARID_MODEL_5 and for an unknown one.
    const Row rows[] = {
        {"plain two decimals", "Plain", 2.7, CARID_UNKNOWN, "2.70"},
        {"plain negative", "Plain", -1.25, CARID_MODEL_3, "-1.25"},
        {"plain no conversion", "TTyreFL", 100.0, CARID_UNKNOWN, "100.00"},
        {"race index 0", "StatusIndex", 0.0, CARID_UNKNOWN, "Warm up"},
        {"race index 2", "Index_TempIntRear", 2.0, CARID_UNKNOWN, "Over"},
        {"race index 3 missing", "Index_EngineTemperature", 3.0, CARID_UNKNOWN, ""},
        {"brake pressed", "BrakePedalSts", 1.0, CARID_UNKNOWN, "Pressed"},
        {"brake key 2 missing", "BrakePedalSts", 2.7, CARID_MODEL_4, ""},
        {"asr intervention", "TC_ASRIntervention", 1.0, CARID_MODEL_4, "Intervention"},
        {"asr control", "TC_ASRControlSts", 1.0, CARID_UNKNOWN, "Disabled"},
        {"vdc model 4", "VDCIntervention", 1.0, CARID_MODEL_4, "Not Used"},
        {"vdc model 6", "VDCIntervention", 3.0, CARID_MODEL_6, "Fail"},
        {"vdc model 6 key 2", "VDCIntervention", 2.0, CARID_MODEL_6, "Intervention"},
        {"vdc unknown", "VDCIntervention", 1.0, CARID_UNKNOWN, "Intervention"},
        {"vdc model 5", "VDCIntervention", 1.0, CARID_MODEL_5, "Intervention"},
        {"vdc model 5 key 2 missing", "VDCIntervention", 2.0, CARID_MODEL_5, ""},
        {"vdc model 8 no action", "VDCIntervention", 0.0, CARID_MODEL_8, "No Action"},
        {"tc four states", "TCIntervention", 3.0, CARID_UNKNOWN, "Fail"},
        {"asr four states", "ASRIntervention", 1.0, CARID_UNKNOWN, "Not Used"},
        {"esp truncated toward zero", "Index_ESP", -0.5, CARID_UNKNOWN, "Off"},
        {"esp 1.99", "Index_ESP", 1.99, CARID_UNKNOWN, "On"},
        {"esp -1 missing", "Index_ESP", -1.0, CARID_UNKNOWN, ""},
        {"validity", "VDCFailSts", 1.0, CARID_UNKNOWN, "Invalid"},
        {"suspension", "SuspensionModeSts", 0.0, CARID_UNKNOWN, "Trimdial"},
        {"suspension pos 3", "SuspensionModeSts", 3.0, CARID_UNKNOWN, "Pos 3"},
        {"trimdial no key 0", "TrimdialSts", 0.0, CARID_UNKNOWN, ""},
        {"trimdial ct off", "TrimdialSts", 4.0, CARID_UNKNOWN, "CT OFF"},
        {"gear 1", "ActualGearForDisplay", 1.0, CARID_UNKNOWN, "1"},
        {"gear 7", "ActualGearForDisplay", 7.0, CARID_UNKNOWN, "7"},
        {"gear 0 missing", "ActualGearForDisplay", 0.0, CARID_UNKNOWN, ""},
        {"gear 8 missing", "ActualGearForDisplay", 8.0, CARID_UNKNOWN, ""},
        {"gear 10 missing", "ActualGearForDisplay", 10.0, CARID_UNKNOWN, ""},
        {"gear P", "ActualGearForDisplay", 11.0, CARID_UNKNOWN, "P"},
        {"gear N", "ActualGearForDisplay", 15.0, CARID_UNKNOWN, "N"},
        {"gear 16 missing", "ActualGearForDisplay", 16.0, CARID_UNKNOWN, ""},
        {"active", "TC_VDCActive", 1.0, CARID_UNKNOWN, "Active"},
        {"gps quality rounds", "GPS_Quality", 3.6, CARID_UNKNOWN, "4"},
        {"position dop", "GPS_PositionDOP", 150.0, CARID_UNKNOWN, "1.5"},
        {"geometric dop six digits", "GPS_GeometricDOP", 1234567.0, CARID_UNKNOWN, "12345.7"},
        {"fuel pressure", "FuelPressure", 12345.0, CARID_UNKNOWN, "123.45"},
        // Values no key can hold have no label, and nothing undefined happens.
        {"nan in a table", "Index_ESP", nan, CARID_UNKNOWN, ""},
        {"infinity in a table", "ActualGearForDisplay", inf, CARID_UNKNOWN, ""},
        {"no-sample value in a table", "VDCIntervention", noSample, CARID_MODEL_4, ""},
        {"huge negative in a table", "BrakePedalSts", -1.0e300, CARID_UNKNOWN, ""},
        {"just beyond int", "BrakePedalSts", 2147483648.0, CARID_UNKNOWN, ""},
        {"nan plain", "Plain", nan, CARID_UNKNOWN, "nan"},
    };
    for (const Row& row : rows) {
        // The vehicle is passed as a CarId_t, not as an int, because the type must be the one
        // declared for its column.
        QTest::newRow(row.tag) << QString::fromLatin1(row.channel) << row.value << row.carId
                               << QString::fromLatin1(row.label);
    }
}

void TestChannelUnits::labels()
{
    QFETCH(QString, channel);
    QFETCH(double, value);
    QFETCH(CarId_t, carId);
    QFETCH(QString, label);
    // Labels do not depend on the unit settings.
    writeUnits(Units{"miles",
                     "\xC2\xB0"
                     "F",
                     "psi"});
    // Puts the imperial units into force, so "plain no conversion" means something: TTyreFL at 100
    // must read "100.00" and not "212.00".
    m_model->updateMeasureUnit(nullptr);
    GMLXChannel* node = this->channel(channel);
    QVERIFY(node != nullptr);
    // The sample goes in as stored, in the channel's own unit; getLabel() is not given a converted
    // value.
    QCOMPARE(node->getLabel(value, carId), label);
}

void TestChannelUnits::labelTablesCoverEveryName()
{
    // Each name of a table gives that table's labels for its first keys.
    struct Table {
        // Names that share one label table. A name left out of the wrapper's table would be
        // formatted as a number and fail here.
        QStringList names;
        // Label expected for key 0; empty where the table starts at key 1, as for TrimdialSts and
        // the gears.
        const char* key0;
        const char* key1;
    };
    // VDCIntervention is absent on purpose of the loop below: its labels differ between vehicles,
    // whereas these must be the same for all three tried. labels_data() covers it instead.
    const Table tables[] = {
        {{"Index_FrontRefExternalTemp", "Index_RearRefExternalTemp", "Index_TempIntFront",
          "Index_TempIntRear", "Index_EngineTemperature", "StatusIndex"},
         "Warm up",
         "Go"},
        {{"BrakePedalSts"}, "Not Pressed", "Pressed"},
        {{"TC_ASRIntervention"}, "No Action", "Intervention"},
        {{"TC_ASRControlSts"}, "Enabled", "Disabled"},
        {{"TCIntervention", "ASRIntervention"}, "No Action", "Not Used"},
        {{"Index_ESP"}, "Off", "On"},
        {{"Index_not_valid", "Performance_Index_not_valid", "EngineOilTemperatureValidData",
          "EngineOilPressureValidData", "EngineWaterTempFailSts", "ABSFailSts", "ASRFailSts", "EBDFailSts",
          "VDCFailSts"},
         "Valid",
         "Invalid"},
        {{"SuspensionModeSts"}, "Trimdial", "Pos 1"},
        {{"TrimdialSts"}, "", "Wet"},
        {{"ActualGearForDisplay"}, "", "1"},
        {{"ABSActive", "ASRActive", "MSRActive", "TC_VDCActive", "VDCActive"}, "Not Active", "Active"},
    };
    for (const Table& table : tables) {
        for (const QString& name : table.names) {
            GMLXChannel* node = channel(name);
            QVERIFY2(node != nullptr, qPrintable(name));
            // An unknown vehicle and two known ones, chosen from those for which labels_data()
            // shows VDCIntervention behaving differently from the common case.
            for (CarId_t car : {CARID_UNKNOWN, CARID_MODEL_4, CARID_MODEL_6}) {
                QCOMPARE(node->getLabel(0.0, car), QString::fromLatin1(table.key0));
                QCOMPARE(node->getLabel(1.0, car), QString::fromLatin1(table.key1));
                // Half a step above 0 must still give key 0, since rounding could pick key 1
                // instead.
                QCOMPARE(node->getLabel(0.5, car), QString::fromLatin1(table.key0));
            }
        }
    }
}

void TestChannelUnits::displayNames()
{
    // Pairs a name in the archive with the name the user should see.
    struct Row {
        QString archiveName;
        QString shown;
    };
    QList<Row> rows;
    // For these the suffix must vanish, so the two names of a row differ.
    for (const char* message : kMessages) {
        rows.append({QString::fromLatin1(message) + QStringLiteral("_LS"), QString::fromLatin1(message)});
    }
    // A message's second spelling is no message name: shown as stored.
    for (const char* name : {"HVS_STATUS_LS", "NCM_DBG_MOT4_DX_MS", "ZARDUN_10_2_DX_LS", "ZARDUN_10_5_SX_LS",
                             "ZARDUN_10_5_SX_MS", "Other_LS", "XNCM_DBG_MOT4_DX_LS", "NCM_DBG_MOT4_DX_LSX",
                             "vVehicleIC", "Distance"}) {
        // The same text on both sides means that nothing may be stripped. The list comes close to
        // a match on purpose: a wrong suffix ("_MS"), an unknown message ("Other_LS"), a letter
        // before the name ("XNCM...") and one behind the suffix ("_LSX").
        rows.append({QString::fromLatin1(name), QString::fromLatin1(name)});
    }
    for (const Row& row : rows) {
        GMLXChannel* node = channel(row.archiveName);
        QVERIFY2(node != nullptr, qPrintable(row.archiveName));
        // The wrapper's own getName() gives the display name; the qualified call that follows
        // bypasses it and gives the stored one.
        QCOMPARE(node->getName(), row.shown);
        // The archive name stays what the catalogue and conversions see.
        QCOMPARE(node->WorkspaceItem::getName(), row.archiveName);
        // The tree shows the display name.
        const QModelIndex index = m_model->indexFromPath(channelPath(row.archiveName), QModelIndex());
        // data() without a role asks for the display role, the text a view would draw.
        QCOMPARE(m_model->data(index).toString(), row.shown);
    }

    // A structural channel ("@" name) is shown without its "@" characters.
    fwkArchiveChannelImpl* structural = m_model->getWksRef()->createChannel(
        kSlowDim.toUtf8().constData(), "@aux@1", kArchiveUnit, fwkTYPE_FLOAT64, 1, 0);
    // The channel was added to the open workspace without rebuilding the tree, so the check below
    // makes its own node from the path instead of searching the model.
    QVERIFY(structural != nullptr);
    GMLXChannel node(m_model->getWksRef(), nullptr, channelPath(QStringLiteral("@aux@1")));
    QVERIFY(node.isStructural());
    // Both "@" characters go, the inner one too: "@aux@1" becomes "aux1".
    QCOMPARE(node.getName(), QStringLiteral("aux1"));
    QCOMPARE(node.WorkspaceItem::getName(), QStringLiteral("@aux@1"));
    // A node whose item is missing has no name.
    GMLXChannel missing(m_model->getWksRef(), nullptr, channelPath(QStringLiteral("NoSuchChannel")));
    // The path names no channel in the workspace. The answer is an empty text, not the last part
    // of the path.
    QCOMPARE(missing.getName(), QString());
}

// Walks through the ways a track length can be unavailable. Each gives -1 and its own debug line,
// while an open archive gives the generator's length in millimetres.
void TestChannelUnits::trackLength()
{
    GMLXChannel* node = channel(QStringLiteral("Distance"));
    QVERIFY(node != nullptr);

    // Must be set before the call that logs. It hides the line and also demands it: Qt Test fails
    // the test if the message does not arrive.
    QTest::ignoreMessage(QtDebugMsg, trackLengthLine("Unable to get item"));
    // The workspace is open but no archive is, so there is no session to take a length from.
    QCOMPARE(node->getTrackLength(0), -1.0);

    QCOMPARE(m_model->openArchive(m_session, m_derived, 0, true), 0);
    // The node is the one that failed above. It asks for the length at the call, so opening the
    // archive is enough and no update is needed.
    QCOMPARE(node->getTrackLength(0), m_trackLengthMm);
    QCOMPARE(node->getTrackLength(0), m_model->getTrackLength(0));
    // Slot 1 is closed; slots outside 0 and 1 do not exist, which the
    // framework records.
    const struct {
        int slot;
        // What the framework must write to the standard error stream for this slot; an empty list
        // demands that it writes nothing.
        std::vector<std::string> records;
    } cases[] = {{1, {}}, {2, {"Index out of range"}}, {-1, {"Index out of range"}}};
    for (const auto& c : cases) {
        // A new capture for each slot, so the records of one case are not counted in the next.
        StderrCapture capture;
        QTest::ignoreMessage(QtDebugMsg, trackLengthLine("Unable to get item"));
        QCOMPARE(node->getTrackLength(c.slot), -1.0);
        QCOMPARE(records(capture.text()), c.records);
    }
    // Closes slot 0 again, so later tests start without an open archive, as this one did.
    QVERIFY(m_model->closeArchive(0, true));

    // Without a workspace manager.
    GMLXChannel orphan(nullptr, nullptr, channelPath(QStringLiteral("Distance")));
    // A null manager is reported with a text of its own, which tells it apart from a workspace
    // that has no archive open.
    QTest::ignoreMessage(QtDebugMsg, trackLengthLine("Unable to get workspace manager"));
    QCOMPARE(orphan.getTrackLength(0), -1.0);
    // Without an open workspace: a fresh manager of its own.
    WorkspaceDataModel closed;
    // Declared after the model that owns its manager, so it is destroyed first and does not
    // outlive it.
    GMLXChannel unopened(closed.getWksRef(), nullptr, channelPath(QStringLiteral("Distance")));
    {
        StderrCapture capture;
        QTest::ignoreMessage(QtDebugMsg, trackLengthLine("Unable to get group data"));
        QCOMPARE(unopened.getTrackLength(0), -1.0);
        // Exactly one record is expected: the framework notes the closed workspace once and the
        // wrapper adds its debug line.
        QCOMPARE(records(capture.text()), std::vector<std::string>{"Workspace not open"});
    }
    // Names and units without a workspace: nothing resolves, so only the
    // archive unit (none) is left.
    QCOMPARE(unopened.getName(), QString());
    // A Distance sample would normally be divided by 1000. Here the path leads to no item, so the
    // value comes back as it was.
    QCOMPARE(unopened.convertSample(5.0), 5.0);
}

void TestChannelUnits::unitsFollowTheWorkspace()
{
    // Unit, value and label come from the item at the node's path as it is
    // at the call, not as it was when the node was made.
    writeUnits(Units{"miles", "\u00b0F", "psi"});
    // Fetched once and used to the end. The manager stays the same object while workspaces are
    // closed and opened, which is what lets the nodes below outlive a single workspace.
    fwkWorkspaceManagerImpl* manager = m_model->getWksRef();
    const QString wks = m_folder.path(QStringLiteral("test.wks"));
    const QString other = m_folder.path(QStringLiteral("other.wks"));
    // Made by the test instead of taken from the tree, since the tree's nodes do not survive the
    // closing of the workspace.
    GMLXChannel distance(manager, nullptr, channelPath(QStringLiteral("Distance")));
    GMLXChannel brake(manager, nullptr, channelPath(QStringLiteral("BrakePedalSts")));
    QCOMPARE(distance.getUnit(), QStringLiteral("mi"));
    QCOMPARE(distance.convertSample(1609340.0), 1.0);
    QCOMPARE(brake.getLabel(1.0, CARID_UNKNOWN), QStringLiteral("Pressed"));

    // No workspace: nothing resolves, nothing is converted or labelled.
    QVERIFY(m_model->closeWorkspace());
    flushDeferred();
    QCOMPARE(distance.getUnit(), QString());
    QCOMPARE(distance.convertSample(1609340.0), 1609340.0);
    // With no item to identify the channel there is no label table to pick, so the label falls
    // back to the plain form with two decimals.
    QCOMPARE(brake.getLabel(1.0, CARID_UNKNOWN), QStringLiteral("1.00"));
    // Made while nothing is open. It can read the unit settings but cannot find its channel yet;
    // the end of the test shows that this does not stick.
    GMLXChannel early(manager, nullptr, channelPath(QStringLiteral("TTyreFL")));
    QCOMPARE(early.getUnit(), QString());
    QCOMPARE(early.convertSample(100.0), 100.0);

    // Another workspace without these channels.
    QVERIFY(m_model->buildWorkspace(other, m_session));
    // Built from the same session file, but without the channels that initTestCase() added, so
    // only names that come with the session can resolve.
    QCOMPARE(m_model->openWorkspace(other), 0);
    QCOMPARE(distance.getUnit(), QString());
    QCOMPARE(distance.convertSample(1609340.0), 1609340.0);
    QCOMPARE(brake.getLabel(1.0, CARID_UNKNOWN), QStringLiteral("1.00"));
    QCOMPARE(early.convertSample(100.0), 100.0);
    GMLXChannel speed(manager, nullptr, channelPath(QStringLiteral("vVehicleIC")));
    // The control for the empty answers above: the speed channel exists here and is shown in
    // miles, so the settings are in force and only the missing channels cause the blanks.
    QCOMPARE(speed.getUnit(), QStringLiteral("mi/h"));

    // Back to the first one, also with an archive open: every node answers
    // for its channel again, the one made while nothing was open included.
    QCOMPARE(m_model->openWorkspace(wks), 0);
    QCOMPARE(m_model->openArchive(m_session, m_derived, 0, true), 0);
    QCOMPARE(distance.getUnit(), QStringLiteral("mi"));
    QCOMPARE(distance.convertSample(1609340.0), 1.0);
    QCOMPARE(brake.getLabel(1.0, CARID_UNKNOWN), QStringLiteral("Pressed"));
    // The settings read when the node was made and the channel found now combine: 100 degrees
    // Celsius become 212 Fahrenheit without an update in between.
    QCOMPARE(early.getUnit(), kFahrenheit);
    QCOMPARE(early.convertSample(100.0), 212.0);
    QVERIFY(m_model->closeArchive(0, true));
    // The unit comes from the workspace and not from the archive, so closing the archive must not
    // change it.
    QCOMPARE(early.getUnit(), kFahrenheit);
    flushDeferred();
}

ORVANE_QTEST_MAIN(TestChannelUnits)
#include "test_channel_units.moc"
