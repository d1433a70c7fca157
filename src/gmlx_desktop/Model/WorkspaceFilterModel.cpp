/*
 * Narrows the workspace tree to a fixed catalogue of channels and shows them under friendlier
 * texts. A row passes filterAcceptsRow() when it is accepted itself or has an accepted row
 * somewhere below it, so the way down to a channel stays visible. Accepting and sorting work on
 * the source model's names, while searching and display use the descriptions in channelsDesc. Each
 * instance holds its own channel lists, but the switch for hidden channels is shared by all
 * instances. Drags are traced back to the source items and carry their workspace paths.
 */
#include "Model/WorkspaceFilterModel.h"

#include "Model/ExplorerDragData.h"
#include "Model/TreeItem.h"
#include "Model/WorkspaceItem.h"

#include <QDebug>
#include <QMimeData>
#include <QPixmap>

namespace {

// Joins a channel's exact source name to its display text. Names are unique, descriptions are not:
// "Throttle" and "Brake" each stand for two channels, so a description cannot serve as a key.
struct CatalogueEntry {
    const char* name;
    const char* description;
};

// The channels the explorer may show, with the descriptions the user sees.
constexpr CatalogueEntry kCatalogue[] = {
    {"CumulativeDistance", "Tot. Distance"},
    {"Distance", "Distance"},
    {"GPS_Latitude", "Latitude"},
    {"GPS_Longitude", "Longitude"},
    {"GPS_Quality", "GPS Quality"},
    {"vVehicleIC", "Speed"},
    {"nWheelFL", "WheelFL"},
    {"nWheelFR", "WheelFR"},
    {"nWheelRR", "WheelRR"},
    {"nWheelRL", "WheelRL"},
    {"aSteeringWheelRate", "SteeringWheelRate"},
    {"NGearEngaged", "Gear"},
    {"Index_FrontRefExternalTemp", "Front CCM"},
    {"Index_RearRefExternalTemp", "Rear CCM"},
    {"Index_TempIntFront", "Front tyres"},
    {"Index_TempIntRear", "Rear Tyres"},
    {"Index_EngineTemperature", "Engine"},
    {"StatusIndex", "Car index"},
    {"StatusPerformanceIndex", "Perf. index"},
    {"Index_ESP", "ESP"},
    {"Index_not_valid", "Status valid"},
    {"Performance_Index_not_valid", "Perf. valid"},
    {"TrimdialSts", "Trimdial"},
    {"SuspensionModeSts", "Suspension"},
    {"nEngine", "Engine RPM"},
    {"BrakePedalSts", "Brake Pedal"},
    {"LHRPulseCounter", "LHR Pulse"},
    {"RHRPulseCounter", "RHR Pulse"},
    {"TC_ASRControlSts", "TC ASR"},
    {"VDCIntervention", "VDC"},
    {"TC_ASRIntervention", "ESC"},
    {"VRD_RH", "RRW speed"},
    {"VRD_LH", "LRW speed"},
    {"VRD_RV", "RFW speed"},
    {"VRD_LV", "LFW speed"},
    {"LWS_Angle", "Steer ang."},
    {"LWS_Speed", "Steer speed"},
    {"PositionAcceleratorPedal", "Throttle"},
    {"MasterCylinderPressure", "Brake"},
    {"EngineTorque", "Torque"},
    {"YawRate", "Imbardata"},
    {"EngineOilTemperatureValidData", "Oil temperature valid"},
    {"EngineOilTemperature", "Oil temperature"},
    {"EngineOilPressureValidData", "Oil pressure valid"},
    {"EngineOilPressure", "Oil pressure"},
    {"FrontDiscWear", "Front disc wear"},
    {"RearDiscWear", "Rear disc wear"},
    {"GPS_PositionDOP", "GPS Position DOP"},
    {"GPS_GeometricDOP", "GPS Geometric DOP"},
    {"TCIntervention", "TC Intervention"},
    {"ASRIntervention", "ASR Intervention"},
    {"NGearboxMode", "Gearbox Mode"},
    {"TClutchOil", "Temperature Clucth Oil"},
    {"TOil", "Temperature Oil"},
    {"rFuelLevel", "Fuel Level"},
    {"aPitch", "Pitch"},
    {"aRoll", "Roll"},
    {"aSteeringWheel", "Steering Wheel"},
    {"xRideHeightFL", "Ride Height FL"},
    {"xRideHeightFR", "Ride Height FR"},
    {"xRideHeightRL", "Ride Height RL"},
    {"xRideHeightRR", "Ride Height RR"},
    {"NChassisModeEngaged", "Chassis Mode"},
    {"NPowertrainModeEngaged", "Powertrain Mode"},
    {"pTyreFL", "Pressure Tyre FL"},
    {"pTyreFR", "Pressure Tyre FR"},
    {"pTyreRL", "Pressure Tyre RL"},
    {"pTyreRR", "Pressure Tyre RR"},
    {"TTyreFL", "Temperature Tyre FL"},
    {"TTyreFR", "Temperature Tyre FR"},
    {"TTyreRL", "Temperature Tyre RL"},
    {"TTyreRR", "Temperature Tyre RR"},
    {"gLateral", "Lat. Acc."},
    {"gLongitudinal", "Long. Acc."},
    {"rAccleratorPedal", "Throttle"},
    {"pBrake", "Brake"},
};

// Kept back until the hidden channels are enabled.
constexpr const char* kHidden[] = {
    "CumulativeDistance", "Distance",   "NGearboxMode", "NPowertrainModeEngaged",
    "rFuelLevel",         "TClutchOil", "TOil"};

QMap<QString, QString> catalogue()
{
    QMap<QString, QString> map;
    for (const CatalogueEntry& entry : kCatalogue) {
        map.insert(QString::fromLatin1(entry.name), QString::fromLatin1(entry.description));
    }
    return map;
}

// Only for indexes of the source model, whose internal pointer must be a TreeItem; a proxy index
// stores something else there. Gives null for an invalid index and for nodes that are not
// WorkspaceItems.
WorkspaceItem* itemOf(const QModelIndex& sourceIndex)
{
    return qobject_cast<WorkspaceItem*>(static_cast<TreeItem*>(sourceIndex.internalPointer()));
}

} // namespace

bool WorkspaceFilterModel::hiddenChannelsEnabled = false;

WorkspaceFilterModel::WorkspaceFilterModel(QObject* parent) : QSortFilterProxyModel(parent)
{
    setDynamicSortFilter(true);
    setSortCaseSensitivity(Qt::CaseInsensitive);
    // Sets the sort column once; with dynamic sorting on, rows that arrive later are placed in
    // order too. Rows compare by source name, so "vVehicleIC" sorts under v although it is shown
    // as "Speed".
    sort(0, Qt::AscendingOrder);
    userChannels = getUserChannels(CARID_UNKNOWN);
    channelsDesc = catalogue();
    enableCarSpecificChannels(CARID_UNKNOWN);
}

void WorkspaceFilterModel::enableCarSpecificChannels(CarId_t id)
{
    userChannels = getUserChannels(id);
    hiddenChannels = getHiddenChannels(id);
    // The accept rules read both lists, so rows filtered earlier are stale until this runs.
    invalidateFilter();
}

QStringList WorkspaceFilterModel::getUserChannels(CarId_t)
{
    QStringList names;
    for (const CatalogueEntry& entry : kCatalogue) {
        names.append(QString::fromLatin1(entry.name));
    }
    return names;
}

QStringList WorkspaceFilterModel::getHiddenChannels(CarId_t)
{
    QStringList names;
    for (const char* name : kHidden) {
        names.append(QString::fromLatin1(name));
    }
    return names;
}

QMap<QString, QString> WorkspaceFilterModel::getChannelsDesc()
{
    const QMap<QString, QString> map = catalogue();
    qWarning() << map;
    return map;
}

void WorkspaceFilterModel::enableHiddenChannels()
{
    hiddenChannelsEnabled = true;
}

QVariant WorkspaceFilterModel::data(const QModelIndex& index, int role) const
{
    if (role == Qt::DecorationRole) {
        return QPixmap(QStringLiteral(":/images/plus.png"));
    }
    const QVariant value = QSortFilterProxyModel::data(index, role);
    if (role == Qt::DisplayRole) {
        const QString text = value.toString();
        if (!text.isEmpty()) {
            // A text that is not a catalogued name falls through and is shown unchanged.
            const auto found = channelsDesc.constFind(text);
            if (found != channelsDesc.constEnd()) {
                return found.value();
            }
        }
    }
    return value;
}

QStringList WorkspaceFilterModel::mimeTypes() const
{
    return QStringList{QString::fromLatin1(ExplorerDragData::MIME_TYPE)};
}

QMimeData* WorkspaceFilterModel::mimeData(const QModelIndexList& indexes) const
{
    QStringList paths;
    for (const QModelIndex& index : indexes) {
        const WorkspaceItem* item = itemOf(mapToSource(index));
        if (item != nullptr) {
            paths.append(item->getPath());
        }
    }
    return ExplorerDragData::toMimeData(paths);
}

bool WorkspaceFilterModel::filterAcceptsRow(int sourceRow, const QModelIndex& sourceParent) const
{
    // The proxy hides everything below a rejected row, so a row must also stay when only something
    // deeper matches. Searching for "Speed" keeps the nodes above "vVehicleIC" through the second
    // test.
    return acceptItem(sourceRow, sourceParent) || hasAcceptedChildren(sourceRow, sourceParent);
}

// Judges the row alone, without looking below it. With a search text only channels can pass;
// without one, top rows and other non-structural nodes pass too.
bool WorkspaceFilterModel::acceptItem(int sourceRow, const QModelIndex& sourceParent) const
{
    const QRegExp pattern = filterRegExp();
    const bool accepted = pattern.isEmpty();
    if (!sourceParent.isValid()) {
        return accepted;
    }
    const QAbstractItemModel* source = sourceModel();
    const QModelIndex index = source != nullptr ? source->index(sourceRow, 0, sourceParent) : QModelIndex();
    const WorkspaceItem* item = itemOf(index);
    if (item == nullptr) {
        return accepted;
    }
    // Below the top level a structural node fails even with no search text, so it stays visible
    // only when something accepted lies under it.
    if (item->isStructural()) {
        return false;
    }
    if (item->getKind() != WorkspaceItem::ITEM_CHANNEL) {
        return accepted;
    }
    const QString name = source->data(index, Qt::DisplayRole).toString();
    // An uncatalogued name gets an empty description. A pattern may still match that, but the list
    // tests below then reject the row, because both lists hold only catalogued names.
    const QString desc = channelsDesc.value(name);
    const bool matches = pattern.isEmpty() || desc.contains(pattern);
    if (!matches) {
        return false;
    }
    if (hiddenChannelsEnabled) {
        return userChannels.contains(name) || hiddenChannels.contains(name);
    }
    // Hidden names are in the catalogue as well, so they have to be taken out here: "TOil" is in
    // both lists and shows only when the switch is on.
    return userChannels.contains(name) && !hiddenChannels.contains(name);
}

// Searches depth first and stops at the first accepted row, at whatever depth. A missing source
// model or an invalid index counts as having no children.
bool WorkspaceFilterModel::hasAcceptedChildren(int sourceRow, const QModelIndex& sourceParent) const
{
    const QAbstractItemModel* source = sourceModel();
    if (source == nullptr) {
        return false;
    }
    const QModelIndex index = source->index(sourceRow, 0, sourceParent);
    if (!index.isValid()) {
        return false;
    }
    const int rows = source->rowCount(index);
    for (int i = 0; i < rows; ++i) {
        if (acceptItem(i, index) || hasAcceptedChildren(i, index)) {
            return true;
        }
    }
    return false;
}

// The number is matched against positions within one level and counted from 0 again after a
// descent. For row 1 under the rows A (with children A0 and A1) and B, the scan passes A at
// position 0, descends into it and returns the text of A1.
QString getName(QAbstractItemModel* model, int row, QModelIndex parent)
{
    if (model == nullptr) {
        return QString();
    }
    const int rows = model->rowCount(parent);
    for (int i = 0; i < rows; ++i) {
        const QModelIndex index = model->index(i, 0, parent);
        if (i == row) {
            return model->data(index, Qt::DisplayRole).toString();
        }
        if (model->hasChildren(index)) {
            return getName(model, row, index);
        }
    }
    return QString();
}
