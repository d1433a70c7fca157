/*
 * Turns a channel's raw samples into what the user sees: a name, a unit, a converted number or a
 * text label. quantity() classifies the channel by its stored name, and getUnit(), convertSample()
 * and unconvertSample() all branch on that result and on the unit settings copied by
 * updateUnits(), so a change to one of the three usually needs the same change in the others.
 * getLabel() takes a separate route through name and label tables and ignores the unit settings.
 * getTrackLength() does not concern the channel itself: it reads a session attribute from an
 * archive slot.
 */
#include "Model/gmlxWorkspaceModelWrapper.h"

#include "Model/AppSettings.h"
#include "Model/FwkText.h"
#include "fwkArchiveImpl.h"
#include "fwkPath.h"
#include "fwkVariant.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QDebug>

#include <cmath>
#include <iterator>

namespace {

// The group below the data root whose attributes getTrackLength() reads.
constexpr const char* kSessionGroup = "Orvane";

// --- unit conversions -------------------------------------------------------------

constexpr double kMillimetresPerMile = 1609340.0;
// Scale only: the offset of 32 is added after multiplying and, on the way back, subtracted before
// dividing.
constexpr double kFahrenheitPerCelsius = 1.8;
constexpr double kPsiPerBar = 14.503795;

// Takes millimetres: 3218680 gives 2.
double distanceToMiles(double value)
{
    return value / kMillimetresPerMile;
}

double celsiusToFahrenheit(double value)
{
    return kFahrenheitPerCelsius * value + 32.0;
}

double barToPsi(double value)
{
    return kPsiPerBar * value;
}

// Built from the code point, so the sign does not depend on the encoding of the source file.
QString degree()
{
    return QString(QChar(0x00B0));
}

const QString& celsius()
{
    return AppSettings::celsius();
}

const QString& fahrenheit()
{
    return AppSettings::fahrenheit();
}

// The comparison is exact and case-sensitive, which is why a name spelt in two ways needs two
// entries in its table.
bool isOneOf(const QString& name, const char* const* names, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (name == QLatin1String(names[i])) {
            return true;
        }
    }
    return false;
}

// Takes the length from the array type, so a table can grow without a count to keep in step.
template <size_t N> bool isOneOf(const QString& name, const char* const (&names)[N])
{
    return isOneOf(name, names, N);
}

// --- channel names of the unit rows ----------------------------------------------

const char* const kDistanceChannels[] = {"CumulativeDistance", "Distance"};
const char* const kAccelerationChannels[] = {"gLateral", "gLongitudinal"};
const char* const kSpeedChannels[] = {"vVehicleIC"};
// "TOil" is the catalogue's oil temperature; "Toil" is kept for archives
// that spell it so.
const char* const kTemperatureChannels[] = {"TCoolant", "TTyreFL", "TTyreFR", "TTyreRL",
                                            "TTyreRR",  "TOil",    "Toil",    "TClutchOil"};
const char* const kPressureChannels[] = {"pTyreFL", "pTyreFR", "pTyreRL", "pTyreRR", "pBrake"};
const char* const kAngleChannels[] = {"GPS_Longitude", "GPS_Latitude", "LWS_Angle"};
const char* const kAngularRateChannels[] = {"LWS_Speed", "nYaw"};

// The "_LS" channels shown under their debug message's name (every message
// but HVS_STATUS).
const char* const kMessageLsChannels[] = {QT_TRANSLATE_NOOP("GMLXChannel", "NCM_DBG_MOT4_DX"),
                                          QT_TRANSLATE_NOOP("GMLXChannel", "NCM_DBG_MOT4_SX"),
                                          QT_TRANSLATE_NOOP("GMLXChannel", "NCM_DBG_MOT5_DX"),
                                          QT_TRANSLATE_NOOP("GMLXChannel", "NCM_DBG_MOT5_SX"),
                                          QT_TRANSLATE_NOOP("GMLXChannel", "NCM_DBG_MOT_TRQ"),
                                          QT_TRANSLATE_NOOP("GMLXChannel", "NCM_DBG_MOT_HYB"),
                                          QT_TRANSLATE_NOOP("GMLXChannel", "NCR_DEBUG_HI_Msg1"),
                                          QT_TRANSLATE_NOOP("GMLXChannel", "NCR_DEBUG_HI_Msg2"),
                                          QT_TRANSLATE_NOOP("GMLXChannel", "NCR_DEBUG_HI_Msg3"),
                                          QT_TRANSLATE_NOOP("GMLXChannel", "KELPOR_10_1_DX"),
                                          QT_TRANSLATE_NOOP("GMLXChannel", "KELPOR_10_1_SX"),
                                          QT_TRANSLATE_NOOP("GMLXChannel", "KELPOR_10_2_DX"),
                                          QT_TRANSLATE_NOOP("GMLXChannel", "KELPOR_10_2_SX"),
                                          QT_TRANSLATE_NOOP("GMLXChannel", "KELPOR_10_3_DX"),
                                          QT_TRANSLATE_NOOP("GMLXChannel", "KELPOR_10_3_SX"),
                                          QT_TRANSLATE_NOOP("GMLXChannel", "KELPOR_10_4_DX"),
                                          QT_TRANSLATE_NOOP("GMLXChannel", "KELPOR_10_4_SX"),
                                          QT_TRANSLATE_NOOP("GMLXChannel", "KELPOR_10_5_DX"),
                                          QT_TRANSLATE_NOOP("GMLXChannel", "KELPOR_10_5_SX")};

// --- enumeration labels ------------------------------------------------------------

struct Label {
    // Compared with the sample after toKey() has cut off its fraction.
    int key;
    const char* text;
};

// Links a set of channel names to the labels they share. It holds only pointers, so the arrays
// must outlive it, as the constant tables here do.
struct LabelTable {
    const char* const* names;
    size_t nameCount;
    const Label* labels;
    size_t labelCount;
    bool translated; // word labels go through tr, gear labels do not
};

// The macro only marks a text for translation in the GMLXChannel context; lookUp() translates it
// when a label is asked for. The context must stay the class whose tr() is called there, or the
// translation is not found.
const Label kRaceIndexLabels[] = {{0, QT_TRANSLATE_NOOP("GMLXChannel", "Warm up")},
                                  {1, QT_TRANSLATE_NOOP("GMLXChannel", "Go")},
                                  {2, QT_TRANSLATE_NOOP("GMLXChannel", "Over")}};
const Label kPressedLabels[] = {{0, QT_TRANSLATE_NOOP("GMLXChannel", "Not Pressed")},
                                {1, QT_TRANSLATE_NOOP("GMLXChannel", "Pressed")}};
const Label kInterventionLabels[] = {{0, QT_TRANSLATE_NOOP("GMLXChannel", "No Action")},
                                     {1, QT_TRANSLATE_NOOP("GMLXChannel", "Intervention")}};
const Label kEnabledLabels[] = {{0, QT_TRANSLATE_NOOP("GMLXChannel", "Enabled")},
                                {1, QT_TRANSLATE_NOOP("GMLXChannel", "Disabled")}};
// Serves the channels of kTcInterventionChannels and, for two vehicle models, "VDCIntervention" as
// well.
const Label kFourStateInterventionLabels[] = {{0, QT_TRANSLATE_NOOP("GMLXChannel", "No Action")},
                                              {1, QT_TRANSLATE_NOOP("GMLXChannel", "Not Used")},
                                              {2, QT_TRANSLATE_NOOP("GMLXChannel", "Intervention")},
                                              {3, QT_TRANSLATE_NOOP("GMLXChannel", "Fail")}};
const Label kOnOffLabels[] = {{0, QT_TRANSLATE_NOOP("GMLXChannel", "Off")},
                              {1, QT_TRANSLATE_NOOP("GMLXChannel", "On")}};
const Label kValidityLabels[] = {{0, QT_TRANSLATE_NOOP("GMLXChannel", "Valid")},
                                 {1, QT_TRANSLATE_NOOP("GMLXChannel", "Invalid")}};
const Label kSuspensionLabels[] = {{0, QT_TRANSLATE_NOOP("GMLXChannel", "Trimdial")},
                                   {1, QT_TRANSLATE_NOOP("GMLXChannel", "Pos 1")},
                                   {2, QT_TRANSLATE_NOOP("GMLXChannel", "Pos 2")},
                                   {3, QT_TRANSLATE_NOOP("GMLXChannel", "Pos 3")}};
// Keys start at 1 here, so a sample of 0 gives an empty label.
const Label kTrimdialLabels[] = {{1, QT_TRANSLATE_NOOP("GMLXChannel", "Wet")},
                                 {2, QT_TRANSLATE_NOOP("GMLXChannel", "Sport")},
                                 {3, QT_TRANSLATE_NOOP("GMLXChannel", "Race")},
                                 {4, QT_TRANSLATE_NOOP("GMLXChannel", "CT OFF")}};
// The keys have gaps: 0 and 8 to 10 have no entry and give an empty label.
const Label kGearLabels[] = {{1, "1"}, {2, "2"},  {3, "3"},  {4, "4"},  {5, "5"},  {6, "6"},
                             {7, "7"}, {11, "P"}, {12, "D"}, {13, "L"}, {14, "R"}, {15, "N"}};
const Label kActiveLabels[] = {{0, QT_TRANSLATE_NOOP("GMLXChannel", "Not Active")},
                               {1, QT_TRANSLATE_NOOP("GMLXChannel", "Active")}};

const char* const kRaceIndexChannels[] = {"Index_FrontRefExternalTemp", "Index_RearRefExternalTemp",
                                          "Index_TempIntFront",         "Index_TempIntRear",
                                          "Index_EngineTemperature",    "StatusIndex"};
const char* const kBrakePedalChannels[] = {"BrakePedalSts"};
const char* const kAsrInterventionChannels[] = {"TC_ASRIntervention"};
const char* const kAsrControlChannels[] = {"TC_ASRControlSts"};
const char* const kVdcChannels[] = {"VDCIntervention"};
const char* const kTcInterventionChannels[] = {"TCIntervention", "ASRIntervention"};
const char* const kEspChannels[] = {"Index_ESP"};
const char* const kValidityChannels[] = {"Index_not_valid",
                                         "Performance_Index_not_valid",
                                         "EngineOilTemperatureValidData",
                                         "EngineOilPressureValidData",
                                         "EngineWaterTempFailSts",
                                         "ABSFailSts",
                                         "ASRFailSts",
                                         "EBDFailSts",
                                         "VDCFailSts"};
const char* const kSuspensionChannels[] = {"SuspensionModeSts"};
const char* const kTrimdialChannels[] = {"TrimdialSts"};
const char* const kGearChannels[] = {"ActualGearForDisplay"};
const char* const kActiveChannels[] = {"ABSActive", "ASRActive", "MSRActive", "TC_VDCActive", "VDCActive"};

// Reads both lengths from the array types, so names and labels can be added without touching the
// table list.
template <size_t N, size_t M>
constexpr LabelTable labelTable(const char* const (&names)[N], const Label (&labels)[M], bool translated)
{
    return LabelTable{names, N, labels, M, translated};
}

// "VDCIntervention" has no entry: its labels depend on the vehicle.
const LabelTable kLabelTables[] = {
    labelTable(kRaceIndexChannels, kRaceIndexLabels, true),
    labelTable(kBrakePedalChannels, kPressedLabels, true),
    labelTable(kAsrInterventionChannels, kInterventionLabels, true),
    labelTable(kAsrControlChannels, kEnabledLabels, true),
    labelTable(kTcInterventionChannels, kFourStateInterventionLabels, true),
    labelTable(kEspChannels, kOnOffLabels, true),
    labelTable(kValidityChannels, kValidityLabels, true),
    labelTable(kSuspensionChannels, kSuspensionLabels, true),
    labelTable(kTrimdialChannels, kTrimdialLabels, true),
    labelTable(kGearChannels, kGearLabels, false),
    labelTable(kActiveChannels, kActiveLabels, true),
};

// getLabel() shows these in hundredths of the stored value: 150 becomes "1.5".
const char* const kScaledChannels[] = {"GPS_GeometricDOP", "GPS_PositionDOP", "FuelPressure"};
const char* const kQualityChannels[] = {"GPS_Quality"};

// The text of `key` in `labels`; empty when the table lacks the key.
QString lookUp(const Label* labels, size_t count, bool translated, int key)
{
    for (size_t i = 0; i < count; ++i) {
        if (labels[i].key == key) {
            return translated ? GMLXChannel::tr(labels[i].text) : QString::fromLatin1(labels[i].text);
        }
    }
    return QString();
}

// For word labels only, since it always asks for translation.
template <size_t N> QString lookUp(const Label (&labels)[N], int key)
{
    return lookUp(labels, N, true, key);
}

// The value truncated toward zero; false for values no int can hold (NaN,
// infinities, the no-sample value), which have no key.
bool toKey(double value, int* key)
{
    const double truncated = std::trunc(value);
    // The range is tested before the cast because converting a double that does not fit an int is
    // undefined. The test is written as a negation so that NaN, for which both comparisons are
    // false, is refused too. A sample of 2.9 gives key 2, and -0.7 gives key 0.
    if (!(truncated >= -2147483648.0 && truncated <= 2147483647.0)) {
        return false;
    }
    *key = static_cast<int>(truncated);
    return true;
}

// A speed in km/h in miles per hour, as speed channels show it in miles.
double kmhToMph(double kmh)
{
    // The factors turn kilometres into millimetres, the unit distanceToMiles() expects: 100 km/h
    // is 100000000 mm/h, which gives about 62.14 mi/h.
    return distanceToMiles((1000.0 * kmh) * 1000.0);
}

} // namespace

GMLXChannel::GMLXChannel(fwkWorkspaceManagerImpl* manager, TreeItem* parent, const QString& path)
    : WorkspaceChannel(manager, parent, path), m_distanceUnit(QStringLiteral("metres")),
      m_pressureUnit(QStringLiteral("bar")), m_temperatureUnit(celsius())
{
    // Replaces the defaults set above with the user's settings before the channel is used.
    updateUnits();
}

// Takes a copy of the settings, so a later change reaches this channel only when this is called
// again. Until then the units and the conversions keep agreeing with each other, because they read
// the same copies.
void GMLXChannel::updateUnits()
{
    const AppSettings::Units units = AppSettings().channelUnits();
    m_distanceUnit = units.distance;
    m_temperatureUnit = units.temperature;
    m_pressureUnit = units.pressure;
}

GMLXChannel::Quantity GMLXChannel::quantity() const
{
    struct Row {
        const char* const* names;
        size_t count;
        Quantity quantity;
    };
    static const Row rows[] = {
        {kDistanceChannels, std::size(kDistanceChannels), QUANTITY_DISTANCE},
        {kAccelerationChannels, std::size(kAccelerationChannels), QUANTITY_ACCELERATION},
        {kSpeedChannels, std::size(kSpeedChannels), QUANTITY_SPEED},
        {kTemperatureChannels, std::size(kTemperatureChannels), QUANTITY_TEMPERATURE},
        {kPressureChannels, std::size(kPressureChannels), QUANTITY_PRESSURE},
        {kAngleChannels, std::size(kAngleChannels), QUANTITY_ANGLE},
        {kAngularRateChannels, std::size(kAngularRateChannels), QUANTITY_ANGULAR_RATE},
    };
    // Asks the base class on purpose: the overridden getName() may return a translated or
    // shortened text that is in no table. The name is looked up through the manager on every call,
    // so each converted sample costs one lookup. A missing item has an empty name and ends as
    // QUANTITY_OTHER, which leaves samples unchanged.
    const QString name = WorkspaceItem::getName();
    // The first row that lists the name wins, so a channel should be in one table only.
    for (const Row& row : rows) {
        if (isOneOf(name, row.names, row.count)) {
            return row.quantity;
        }
    }
    return QUANTITY_OTHER;
}

QString GMLXChannel::getName() const
{
    QString name = WorkspaceItem::getName();
    // Only listed messages lose the suffix: "NCM_DBG_MOT_TRQ_LS" is looked up as "NCM_DBG_MOT_TRQ"
    // and shown as its translation, while "HVS_STATUS_LS" matches nothing and keeps its full name.
    if (name.endsWith(QLatin1String("_LS"))) {
        const QStringRef message = name.leftRef(name.size() - 3);
        for (const char* candidate : kMessageLsChannels) {
            if (message == QLatin1String(candidate)) {
                name = tr(candidate);
                // The loop must end here, because message refers into name, which has just been
                // replaced.
                break;
            }
        }
    }
    if (isStructural()) {
        // Removes every "@" in the name, not just the leading one.
        name.remove(QLatin1Char('@'));
    }
    return name;
}

// Names the unit that convertSample() produces under the same settings. Cases that break out fall
// back to the unit of WorkspaceChannel, which fits wherever the sample is passed on unconverted,
// such as a speed when the distance unit is not miles.
QString GMLXChannel::getUnit() const
{
    switch (quantity()) {
    case QUANTITY_DISTANCE:
        return m_distanceUnit == QLatin1String("miles") ? QStringLiteral("mi") : QStringLiteral("m");
    case QUANTITY_ACCELERATION:
        if (m_distanceUnit == QLatin1String("miles")) {
            return QStringLiteral("m/s^2");
        }
        break;
    case QUANTITY_SPEED:
        if (m_distanceUnit == QLatin1String("miles")) {
            return QStringLiteral("mi/h");
        }
        break;
    case QUANTITY_TEMPERATURE:
        // Any setting other than Fahrenheit leaves the values in Celsius.
        return m_temperatureUnit == fahrenheit() ? fahrenheit() : celsius();
    case QUANTITY_PRESSURE:
        if (m_pressureUnit == QLatin1String("psi")) {
            return QStringLiteral("psi");
        }
        // Unlike "psi", this setting is accepted in any letter case.
        if (m_pressureUnit.toLower() == QLatin1String("bar")) {
            return QStringLiteral("bar");
        }
        break;
    case QUANTITY_ANGLE:
        return degree();
    case QUANTITY_ANGULAR_RATE:
        return degree() + QStringLiteral("/s");
    case QUANTITY_OTHER:
        break;
    }
    return WorkspaceChannel::getUnit();
}

// Distances are stored in millimetres, so they are scaled in both settings: 5000 gives 5 m, and
// 1609340 gives 1 mi. Speeds, temperatures and pressures are stored in km/h, Celsius and bar, and
// change only when the other unit is set.
double GMLXChannel::convertSample(double value) const
{
    switch (quantity()) {
    case QUANTITY_DISTANCE:
        return m_distanceUnit == QLatin1String("miles") ? distanceToMiles(value) : value / 1000.0;
    case QUANTITY_SPEED:
        return m_distanceUnit == QLatin1String("miles") ? kmhToMph(value) : value;
    case QUANTITY_TEMPERATURE:
        return m_temperatureUnit == fahrenheit() ? celsiusToFahrenheit(value) : value;
    case QUANTITY_PRESSURE:
        return m_pressureUnit == QLatin1String("psi") ? barToPsi(value) : value;
    case QUANTITY_ACCELERATION:
    case QUANTITY_ANGLE:
    case QUANTITY_ANGULAR_RATE:
    case QUANTITY_OTHER:
        break;
    }
    return value;
}

// Undoes convertSample(), apart from rounding, as long as updateUnits() has not changed the
// settings in between: 212 in Fahrenheit gives (212 - 32) / 1.8 = 100. A new conversion there
// needs its inverse here.
double GMLXChannel::unconvertSample(double value) const
{
    switch (quantity()) {
    case QUANTITY_DISTANCE:
        return m_distanceUnit == QLatin1String("miles") ? value * kMillimetresPerMile : value * 1000.0;
    case QUANTITY_SPEED:
        // Miles times millimetres per mile, divided by the 1000000 millimetres in a kilometre,
        // gives km/h again.
        return m_distanceUnit == QLatin1String("miles") ? value * kMillimetresPerMile / 1.0e6 : value;
    case QUANTITY_TEMPERATURE:
        return m_temperatureUnit == fahrenheit() ? (value - 32.0) / kFahrenheitPerCelsius : value;
    case QUANTITY_PRESSURE:
        return m_pressureUnit == QLatin1String("psi") ? value / kPsiPerBar : value;
    case QUANTITY_ACCELERATION:
    case QUANTITY_ANGLE:
    case QUANTITY_ANGULAR_RATE:
    case QUANTITY_OTHER:
        break;
    }
    return value;
}

// Expects the raw sample, not one from convertSample(), because the keys are stored values. The
// stored name decides the form: a whole number, a scaled number, a word from a table, or two
// decimals for a channel in no table.
QString GMLXChannel::getLabel(double value, CarId_t carId) const
{
    const QString name = WorkspaceItem::getName();
    if (isOneOf(name, kQualityChannels)) {
        return QString::number(value, 'f', 0);
    }
    if (isOneOf(name, kScaledChannels)) {
        return QString::number(value * 0.01, 'g', 6);
    }
    int key = 0;
    // The channel names of the tables are all distinct, so the order of the
    // comparisons does not matter.
    if (isOneOf(name, kVdcChannels)) {
        if (!toKey(value, &key)) {
            return QString();
        }
        // The same sample reads differently by vehicle: 1 is "Not Used" for these two models and
        // "Intervention" for the others, and 2 is "Intervention" here but has no label there.
        return carId == CARID_MODEL_4 || carId == CARID_MODEL_6 ? lookUp(kFourStateInterventionLabels, key)
                                                                : lookUp(kInterventionLabels, key);
    }
    const LabelTable* table = nullptr;
    for (const LabelTable& candidate : kLabelTables) {
        if (isOneOf(name, candidate.names, candidate.nameCount)) {
            table = &candidate;
            break;
        }
    }
    if (table == nullptr) {
        return QString::number(value, 'f', 2);
    }
    // Tested only after a table is found, so a sample without a key gives an empty text for
    // enumerations, while plain channels still print their number.
    if (!toKey(value, &key)) {
        return QString();
    }
    // For the gear table, 11.4 becomes key 11 and shows "P"; a key of 9 shows nothing.
    return lookUp(table->labels, table->labelCount, table->translated, key);
}

// One failure line of getTrackLength, prefixed with where it was written.
#define TRACK_LENGTH_FAILURE(text)                                                                           \
    qDebug().nospace().noquote() << __FILE__ << ':' << __LINE__ << ' ' << Q_FUNC_INFO << ": " << (text)

// Finds the session group in the workspace file, takes its path and resolves that path in slot
// archiveIndex. The channel's own path plays no part, so every channel of one manager gives the
// same answer for a slot. Each failure returns -1.0 after a debug line, which callers must tell
// apart from a real length.
qreal GMLXChannel::getTrackLength(int archiveIndex) const
{
    if (m_manager == nullptr) {
        TRACK_LENGTH_FAILURE("Unable to get workspace manager");
        return -1.0;
    }
    fwkArchiveGroupImpl* data = m_manager->getRootItem(DATA_ARCHIVE);
    fwkArchiveGroupImpl* wksGroup = data != nullptr ? data->getGroup(kSessionGroup) : nullptr;
    if (wksGroup == nullptr) {
        TRACK_LENGTH_FAILURE("Unable to get group data");
        return -1.0;
    }
    fwkPath groupPath("", "::");
    const QByteArray pathText = QByteArray(wksGroup->getPath(&groupPath));
    // The 0 asks for the group in the archive slot rather than in the workspace file, as a false
    // `local` does in WorkspaceItem::fwkObjRef().
    fwkArchiveGroupImpl* group = m_manager->getGroup(pathText.constData(), 0, archiveIndex);
    // A closed slot resolves to the workspace's own group, which holds no
    // session's length.
    if (group == nullptr || !m_manager->isArchiveOpen(archiveIndex)) {
        TRACK_LENGTH_FAILURE("Unable to get item");
        return -1.0;
    }
    fwkArchiveAttributeImpl* attribute = group->getAttribute("trackLength");
    if (attribute == nullptr) {
        TRACK_LENGTH_FAILURE("Unable to get Track Length attribute");
        return -1.0;
    }
    fwkVariant value;
    // A text or an empty value holds no length.
    if (attribute->get(&value) != fwkOK || value.length() == 0 || value.depth() == 0 ||
        value.type() == fwkTYPE_CHAR) {
        TRACK_LENGTH_FAILURE("Unable to get Track Length value");
        return -1.0;
    }
    // The first element is returned as stored; the unit settings are not applied to it.
    return value.getAs<double>(0, 0);
}
