/*
 * Mirrors an open workspace as a tree of WorkspaceItem nodes and manages the two archive slots, 0
 * and 1, whose data is viewed through it. Opening a workspace walks the data, derived and user
 * sections recursively and hangs nodes below the root; later edits change the archive or the tree
 * and announce the new rows. Opening or closing an archive leaves the tree alone, but signals its
 * nodes and affects text colour and session values. Path lookups skip whole subtrees, relying on
 * the bookkeeping done whenever a node is adopted. A single GPS track, tied to the last archive
 * opened, is kept beside the tree.
 */
#include "Model/WorkspaceDataModel.h"

#include "Model/FwkText.h"
#include "Model/LayoutStore.h"
#include "Model/SessionInfo.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceWrapper.h"
#include "Model/gmlxWorkspaceModelWrapper.h"
#include "View/KWTR_MessageManager.h"
#include "View/TrackWidget/gpxhandler.h"
#include "fwkArchiveImpl.h"
#include "fwkVariant.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QApplication>
#include <QBrush>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QPixmap>
#include <QStyle>

namespace {

// Group below the data root that holds the session attributes; sessionAttribute() takes its path
// from the workspace and looks that path up in a slot.
constexpr const char* kSessionGroup = "Orvane";

// The node created for every channel while the tree is built.
WorkspaceChannel* newChannelNode(fwkWorkspaceManagerImpl* manager, TreeItem* parent, const QString& path)
{
    // The concrete type matters: updateMeasureUnit() recognises the channels it has to update by
    // casting to GMLXChannel.
    return new GMLXChannel(manager, parent, path);
}

// `path` names a node below the node of path `own` ("::" and more after it).
bool extendsPath(const QString& path, const QString& own)
{
    // The separator check stops a mere name prefix from matching. With own "::A", the path
    // "::A::B" passes, while "::AB::C" fails because the two characters after the prefix are "B:".
    return path.size() > own.size() + 2 && path.startsWith(own) &&
           path.midRef(own.size(), 2) == QLatin1String("::");
}

} // namespace

WorkspaceDataModel::WorkspaceDataModel(QObject* parent)
    : TreeModel(parent), m_wrapper(new WorkspaceWrapper()), m_manager(m_wrapper->getWksRef()),
      m_tooltipHeader(tr("Signals:"))
{
    // The plain root of the base gives way to the node of the archive root.
    delete m_root;
    // The root must be a WorkspaceItem like the other nodes, since adopt() casts a parent to that
    // type to read its path.
    m_root = new WorkspaceItem(m_manager, nullptr, QString());
}

WorkspaceDataModel::~WorkspaceDataModel()
{
    // The base destructor schedules the root as well; Qt deletes an object once however often
    // deleteLater() was called on it.
    m_root->deleteLater();
    m_wrapper->deleteLater();
}

fwkWorkspaceManagerImpl* WorkspaceDataModel::getWksRef() const
{
    return m_manager;
}

// --- workspace ------------------------------------------------------------------

bool WorkspaceDataModel::isWorkspaceOpen() const
{
    return m_manager->isOpen() != 0;
}

QString WorkspaceDataModel::getWorkspaceName() const
{
    return FwkText::fromFwkFile(m_manager->getFileName());
}

// Adds a node for fwkItem below qtItem, then recurses into its children. With flag set, a time
// dimension gets its own node; otherwise its children move up to qtItem. No row signals are sent,
// so the caller must wrap the walk in a model reset. On failure the nodes already added remain.
bool WorkspaceDataModel::appendItems(TreeItem* qtItem, fwkArchiveItemImpl* fwkItem, bool flag)
{
    if (qtItem == nullptr) {
        qDebug() << "Pameter <qtItem> is NULL";
        return false;
    }
    if (fwkItem == nullptr) {
        qDebug() << "Pameter <fwkItem> is NULL";
        return false;
    }
    WorkspaceItem* node = nullptr;
    switch (fwkItem->getKind()) {
    case fwkNetCDFHelper::NODEKIND_GROUP:
    case fwkNetCDFHelper::NODEKIND_FORMULA:
    case fwkNetCDFHelper::NODEKIND_USER:
    case fwkNetCDFHelper::NODEKIND_HIERARCHICAL:
        node = new WorkspaceItem(m_manager, qtItem, LayoutStore::pathOf(fwkItem));
        break;
    case fwkNetCDFHelper::NODEKIND_CHANNEL:
        node = newChannelNode(m_manager, qtItem, LayoutStore::pathOf(fwkItem));
        break;
    case fwkNetCDFHelper::NODEKIND_TIMEDIM:
        if (flag) {
            node = new WorkspaceItem(m_manager, qtItem, LayoutStore::pathOf(fwkItem));
            break;
        }
        {
            // The channels hang directly below the group.
            fwkList<fwkArchiveItemImpl*>* children = fwkItem->getChildren();
            // A missing child list counts as an empty one, so a time dimension without channels
            // still succeeds.
            const int n = children != nullptr ? children->count() : 0;
            for (int i = 0; i < n; ++i) {
                if (!appendItems(qtItem, children->at(i), false)) {
                    qDebug() << "appendItems return FALSE";
                    qDebug() << "Variable <qtNewItem> is NULL";
                    return false;
                }
            }
        }
        // No node was made for the dimension itself, so the adoption and child walk below must be
        // skipped.
        return true;
    // These kinds are left out of the tree on purpose and report success; returning false would
    // stop the walk over their siblings.
    case fwkNetCDFHelper::NODEKIND_PARAMETER:
    case fwkNetCDFHelper::NODEKIND_EVENT:
    case fwkNetCDFHelper::NODEKIND_ARGUMENT:
        return true;
    default:
        qDebug() << "Variable <qtNewItem> is NULL";
        return false;
    }

    // The node is adopted before its children are walked, because adopting a child may have to
    // mark its ancestors up to the root.
    adopt(qtItem, node);
    // Each archive status change is passed on as the node's own dataUpdated, so its listeners need
    // not know the model.
    connect(this, &WorkspaceDataModel::archiveStatusChange, node, &WorkspaceItem::dataUpdated);
    bool result = true;
    fwkList<fwkArchiveItemImpl*>* children = fwkItem->getChildren();
    const int n = children != nullptr ? children->count() : 0;
    for (int i = 0; i < n; ++i) {
        result = appendItems(node, children->at(i), flag);
        if (!result) {
            qDebug() << "appendItems return FALSE";
            break;
        }
    }
    return result;
}

// Returns 0 on success, 2 when opening or building the tree fails, 3 when the file does not exist
// and 4 when the current workspace cannot be closed. The existence check comes first, so a wrong
// path leaves the current workspace open.
int WorkspaceDataModel::openWorkspace(const QString& path)
{
    if (!QFile::exists(path)) {
        return 3;
    }
    // Closing removes rows with its own signals, so it has to be finished before the model reset
    // begins.
    if (isWorkspaceOpen() && !closeWorkspace()) {
        return 4;
    }
    if (m_manager->open(FwkText::toFwkFile(path).constData()) != fwkOK) {
        qDebug() << "WorkspaceFile::open() - Unable to open workspace";
        return 2;
    }
    static const struct {
        ARCHIVES section;
        const char* failure;
    } sections[] = {
        {DATA_ARCHIVE, "WorkspaceFile::open() - Error while appending data archive"},
        {DERIVED_ARCHIVE, "WorkspaceFile::open() - Error while appending derived archive"},
        {USER_ARCHIVE, "WorkspaceFile::open() - Error while appending user archive"},
    };
    int result = 0;
    beginResetModel();
    // The set holds node pointers of the previous tree; adopt() fills it afresh during the walk.
    m_foreignBelow.clear();
    for (const auto& section : sections) {
        // getRootItem() may yield null for a section, which appendItems() reports as a failure.
        if (!appendItems(m_root, m_manager->getRootItem(section.section), false)) {
            qDebug() << section.failure;
            result = 2;
            break;
        }
    }
    // Reached after a failed section too, since a reset that was begun must be ended before views
    // may use the model again.
    endResetModel();
    emit workspaceStatusChange(isWorkspaceOpen());
    return result;
}

// Closes the slots, then the workspace, then empties the tree. If the manager refuses to close,
// the tree stays as it was, but the slots have already been closed.
bool WorkspaceDataModel::closeWorkspace()
{
    // The slots go first, while the nodes still exist to receive the status signal; this also lets
    // closeArchive() remove the derived files.
    for (int slot = 0; slot < 2; ++slot) {
        if (isArchiveOpen(slot)) {
            closeArchive(slot, true);
        }
    }
    if (m_manager->close() != fwkOK) {
        qDebug() << "WorkspaceDataModel::closeWorkspace - Unable to close workspace";
        return false;
    }
    // An empty tree is skipped, so no removal is requested for an empty row range.
    if (rowCount() > 0) {
        removeRows(0, rowCount(), QModelIndex());
    }
    emit workspaceStatusChange(isWorkspaceOpen());
    return true;
}

// Creates a workspace file from an archive and adds the "Graphs" and "Layouts" items to its user
// section. The file is closed again at the end and no nodes are built; showing it takes a separate
// openWorkspace().
bool WorkspaceDataModel::buildWorkspace(const QString& wksPath, const QString& archivePath)
{
    if (isWorkspaceOpen() && !closeWorkspace()) {
        qDebug() << "WorkspaceDataModel::buildWorkspace - Unable to close workspace";
        return false;
    }
    const QByteArray wksName = FwkText::toFwkFile(wksPath);
    if (m_manager->build(wksName.constData(), FwkText::toFwkFile(archivePath).constData()) != fwkOK) {
        qDebug() << "WorkspaceDataModel::buildWorkspace - Unable to build workspace";
        return false;
    }
    if (m_manager->open(wksName.constData()) != fwkOK) {
        qDebug()
            << "WorkspaceDataModel::buildWorkspace() - Unable to open workspace in order to add Graphs and "
               "Layouts user items";
        return false;
    }
    // Stays false until both items exist, so each failing branch only has to log.
    bool ok = false;
    fwkArchiveGroupImpl* user = m_manager->getRootItem(USER_ARCHIVE);
    if (user == nullptr) {
        qDebug() << "WorkspaceDataModel::buildWorkspace() - Unable to get user data item";
    } else if (user->createHierarchicalItem("Graphs", WorkspaceItem::ITEM_GRAPHS) == nullptr) {
        qDebug() << "WorkspaceDataModel::buildWorkspace() - Unable to create Graphs user item";
    } else if (user->createHierarchicalItem("Layouts", WorkspaceItem::ITEM_LAYOUTS) == nullptr) {
        qDebug() << "WorkspaceDataModel::buildWorkspace() - Unable to create LAyouts user item";
    } else {
        ok = true;
    }
    // Runs whether or not the items were created, so a failed build does not leave the workspace
    // open; a failed close turns success into failure.
    if (m_manager->close() != fwkOK) {
        qDebug() << "WorkspaceDataModel::buildWorkspace() - Unable to close workspace";
        ok = false;
    }
    return ok;
}

// --- archive slots --------------------------------------------------------------

int WorkspaceDataModel::openArchive(const QString& dataPath, const QString& derivedFolder, int index,
                                    bool notify)
{
    // The result codes match openWorkspace(): 3 for a missing file, 2 for a failed open and 0 for
    // success.
    if (!QFile::exists(dataPath)) {
        qDebug() << "WorkspaceDataModel::openArchive() - File not exists";
        return 3;
    }
    if (m_manager->openArchive(index, FwkText::toFwkFile(dataPath).constData(),
                               FwkText::toFwkFile(derivedFolder).constData()) != fwkOK) {
        qDebug() << "WorkspaceDataModel::openArchive() - Error while opening archive";
        return 2;
    }
    // The track is loaded before the signal, so listeners already find the new one. Both slots
    // share it: opening slot 1 replaces the track loaded for slot 0.
    openGPX(dataPath);
    if (notify) {
        emit archiveStatusChange(isArchiveOpen(index), index);
    }
    return 0;
}

bool WorkspaceDataModel::closeArchive(int index, bool notify)
{
    // The open state and the derived file name are read before closing, because both describe the
    // slot as it was.
    const bool wasOpen = isArchiveOpen(index);
    // Null for a closed slot, which the framework logs.
    const QString derived = FwkText::fromFwkFile(m_manager->getDerivedArchiveFileName(index));
    if (m_manager->closeArchive(index) != fwkOK) {
        qDebug() << "WorkspaceDataModel::closeArchive - Unable to close archive";
        return false;
    }
    // The slot is closed from here on: a derived file that cannot be deleted
    // is left for the next open of the slot to replace.
    if (!derived.isEmpty() && QFile::exists(derived)) {
        // Only the file the framework built for this slot is deleted: it
        // carries the derived-archive marker and no open slot holds it.
        const int other = 1 - index;
        // The slot number must be 0 or 1: for slot 0 the other is 1 - 0 = 1. Two slots may share
        // one derived file, which then has to outlive the closing of the first.
        const bool heldByOther = isArchiveOpen(other) &&
                                 FwkText::fromFwkFile(m_manager->getDerivedArchiveFileName(other)) == derived;
        const QByteArray name = FwkText::toFwkFile(derived);
        // The sharing test comes first, so the file's marker is not read while the other slot
        // still uses the file.
        if (heldByOther ||
            !fwkArchiveImpl::hasRootAttribute(name.constData(), fwkWorkspaceManagerImpl::DERIVED_MARKER)) {
            qDebug() << "WorkspaceDataModel::closeArchive - Not a derived archive of this slot, kept:"
                     << derived;
        } else {
            QFile::remove(derived);
        }
    }
    // Closing a slot that was not open sends no signal, even when notify is set.
    if (wasOpen && notify) {
        emit archiveStatusChange(isArchiveOpen(index), index);
    }
    return true;
}

bool WorkspaceDataModel::isArchiveOpen(int index) const
{
    return m_manager->isArchiveOpen(index) != 0;
}

bool WorkspaceDataModel::isArchiveOpen() const
{
    return isArchiveOpen(0) || isArchiveOpen(1);
}

QString WorkspaceDataModel::getArchiveName(int index) const
{
    // Null for a closed slot, which the framework logs.
    return FwkText::fromFwkFile(m_manager->getDataArchiveFileName(index));
}

// --- GPS track -------------------------------------------------------------------

bool WorkspaceDataModel::hasGPX()
{
    // Tells only that a handler exists, which openGPX() creates whether or not the track file can
    // be read; isOpenTrack() asks the handler itself.
    return m_track != nullptr;
}

bool WorkspaceDataModel::isOpenTrack()
{
    return m_track != nullptr && m_track->isOpen();
}

QList<GeoCoordinate> WorkspaceDataModel::getMarkers()
{
    return m_track != nullptr ? m_track->getMarkers() : QList<GeoCoordinate>();
}

QList<GeoCoordinateOnTrack> WorkspaceDataModel::getMarkersWithDistance()
{
    return m_track != nullptr ? m_track->getMarkersWithDistance() : QList<GeoCoordinateOnTrack>();
}

void WorkspaceDataModel::reopenGPX()
{
    // After closeGPX() the path is empty, so there is nothing to reopen until another archive is
    // opened.
    if (!m_trackSourcePath.isEmpty()) {
        openGPX(m_trackSourcePath);
    }
}

void WorkspaceDataModel::openGPX(QString archivePath)
{
    // The path is a copy: closing the track clears the member reopenGPX passes.
    closeGPX();
    // Stored after closeGPX(), which would otherwise clear it again.
    m_trackSourcePath = archivePath;
    // The model is the handler's parent and deletes it at the latest with itself; closeGPX() may
    // do so earlier.
    m_track = new GpxHandler(this);
    m_track->openGpx(trackFilePath(archivePath));
}

QString WorkspaceDataModel::trackFilePath(const QString& archivePath)
{
    // The track file lies beside the archive, named after its folder.
    const QFileInfo info(archivePath);
    // For "/data/run7/log.nc" the folder is "/data/run7" and its name "run7", giving
    // "/data/run7/run7.gpx". The archive's own file name plays no part.
    return info.absolutePath() + QLatin1Char('/') + info.absoluteDir().dirName() + QStringLiteral(".gpx");
}

void WorkspaceDataModel::closeGPX()
{
    m_trackSourcePath.clear();
    delete m_track;
    // The getters above test this pointer, so it must not be left pointing at the deleted handler.
    m_track = nullptr;
}

// --- session attributes ----------------------------------------------------------

fwkArchiveAttributeImpl* WorkspaceDataModel::sessionAttribute(int index, const char* name,
                                                              const char* missing) const
{
    // Works in two steps: the session group is found in the workspace's data section, then its
    // path is looked up again in the archive of the given slot. The workspace therefore has to
    // contain the group even though the values come from the slot. The result is null when a step
    // fails, with a log line for each case.
    fwkArchiveGroupImpl* data = m_manager->getRootItem(DATA_ARCHIVE);
    fwkArchiveGroupImpl* wksGroup = data != nullptr ? data->getGroup(kSessionGroup) : nullptr;
    if (wksGroup == nullptr) {
        qDebug() << "Unable to get group data";
        return nullptr;
    }
    // A closed slot is never asked for the group; it takes the same null path as a group that is
    // absent.
    fwkArchiveGroupImpl* group =
        isArchiveOpen(index)
            ? m_manager->getGroup(FwkText::toFwk(LayoutStore::pathOf(wksGroup)).constData(), 0, index)
            : nullptr;
    if (group == nullptr) {
        qDebug() << "Unable to get item";
        return nullptr;
    }
    fwkArchiveAttributeImpl* attribute = group->getAttribute(name);
    if (attribute == nullptr) {
        qDebug() << missing;
    }
    return attribute;
}

// Both failures, a missing attribute and a value that is not a number, give the fallback; the two
// texts only tell them apart in the log.
qreal WorkspaceDataModel::sessionNumber(int index, const char* name, const char* missingAttr,
                                        const char* missingValue, qreal fallback) const
{
    fwkArchiveAttributeImpl* attribute = sessionAttribute(index, name, missingAttr);
    if (attribute == nullptr) {
        return fallback;
    }
    double number = 0.0;
    if (!SessionInfo::attributeNumber(attribute, &number)) {
        qDebug() << missingValue;
        return fallback;
    }
    return number;
}

QString WorkspaceDataModel::sessionText(int index, const char* name, const char* missingAttr,
                                        const char* missingValue) const
{
    fwkArchiveAttributeImpl* attribute = sessionAttribute(index, name, missingAttr);
    if (attribute == nullptr) {
        return QString();
    }
    QString text;
    if (!SessionInfo::attributeText(attribute, &text)) {
        qDebug() << missingValue;
    }
    return text;
}

qreal WorkspaceDataModel::getTrackLength(int index) const
{
    // -1.0 stands for an unknown length, as no real track has a negative one.
    return sessionNumber(index, "trackLength", "Unable to get Track Length attribute",
                         "Unable to get Track Length value", -1.0);
}

int WorkspaceDataModel::getMeteo(int index) const
{
    fwkArchiveAttributeImpl* attribute = sessionAttribute(index, "meteo", "Unable to get Weather attribute");
    if (attribute == nullptr) {
        return -1;
    }
    fwkVariant value;
    // The order matters: the value is inspected only after a successful read, and element (0, 0)
    // is fetched only once length and depth are known not to be zero. Character data is refused
    // rather than converted to a number.
    if (attribute->get(&value) != fwkOK || value.length() == 0 || value.depth() == 0 ||
        value.type() == fwkTYPE_CHAR) {
        qDebug() << "Unable to get Weather value";
        return -1;
    }
    return static_cast<int>(value.getAs<unsigned int>(0, 0));
}

QString WorkspaceDataModel::getDriver(int index) const
{
    return sessionText(index, "driver", "Unable to get Driver attribute", "Unable to get Driver value");
}

QString WorkspaceDataModel::getTime(int index) const
{
    return sessionText(index, "time", "Unable to get Time attribute", "Unable to get Time value");
}

QString WorkspaceDataModel::getCarModel(int index) const
{
    return sessionText(index, "carModel", "Unable to get carModel attribute", "Unable to get carModel value");
}

// --- display ----------------------------------------------------------------------

QString WorkspaceDataModel::toolTipOf(const WorkspaceItem* node) const
{
    // The message is derived from the path alone, so no open archive is needed.
    const KWTR_Message message = KWTR_MessageManager::getMessageFromChannelPath(node->getPath());
    const QStringList names = KWTR_MessageManager::getSignalsFromMessage(message);
    if (names.isEmpty()) {
        return QString();
    }
    // With the default header and the signals A and B the text is "Signals:", "  - A" and "  - B"
    // on three lines, with no newline after the last.
    QString text = m_tooltipHeader + QLatin1Char('\n');
    for (int i = 0; i < names.count(); ++i) {
        text += QStringLiteral("  - ") + names.at(i);
        if (i + 1 < names.count()) {
            text += QLatin1Char('\n');
        }
    }
    return text;
}

QVariant WorkspaceDataModel::iconOf(const WorkspaceItem* node) const
{
    const WorkspaceItem::ITEM_KINDS kind = node->getKind();
    // The kinds handled here need no widget style, so they are settled before the application
    // check.
    switch (kind) {
    case WorkspaceItem::ITEM_NONE:
        return QVariant();
    case WorkspaceItem::ITEM_DATA_ROOT:
        return QIcon(QPixmap(QStringLiteral(":dataarchive")));
    case WorkspaceItem::ITEM_DERIVED_ROOT:
        return QIcon(QPixmap(QStringLiteral(":derivedarchive")));
    case WorkspaceItem::ITEM_USER_ROOT:
        return QIcon(QPixmap(QStringLiteral(":userarchive")));
    default:
        break;
    }
    // The style belongs to a widget application; without one there is none.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr) {
        return QVariant();
    }
    // The closed folder remains for every kind that the switch below does not name.
    QStyle::StandardPixmap icon = QStyle::SP_DirClosedIcon;
    switch (kind) {
    case WorkspaceItem::ITEM_ARCHIVE:
        icon = QStyle::SP_DriveHDIcon;
        break;
    case WorkspaceItem::ITEM_GROUP:
        icon = QStyle::SP_DirIcon;
        break;
    case WorkspaceItem::ITEM_TIMEDIM:
        icon = QStyle::SP_ArrowForward;
        break;
    case WorkspaceItem::ITEM_CHANNEL:
        // Channels that the message manager recognises by path get a different icon from the rest.
        icon = KWTR_MessageManager::isAn_KWTR_Channel(node->getPath()) ? QStyle::SP_FileDialogDetailedView
                                                                       : QStyle::SP_MessageBoxInformation;
        break;
    case WorkspaceItem::ITEM_EVENT:
        icon = QStyle::SP_MessageBoxCritical;
        break;
    case WorkspaceItem::ITEM_USERITEM:
        icon = QStyle::SP_BrowserReload;
        break;
    case WorkspaceItem::ITEM_HIERARCHICAL:
        icon = QStyle::SP_MessageBoxQuestion;
        break;
    case WorkspaceItem::ITEM_HIERARCHICAL_13:
        icon = QStyle::SP_FileIcon;
        break;
    case WorkspaceItem::ITEM_LAYOUTS:
        icon = QStyle::SP_ComputerIcon;
        break;
    case WorkspaceItem::ITEM_LAYOUT:
    case WorkspaceItem::ITEM_SUBWINDOW:
    case WorkspaceItem::ITEM_GRAPH:
    case WorkspaceItem::ITEM_GRAPH_CHANNEL:
        icon = QStyle::SP_MessageBoxInformation;
        break;
    case WorkspaceItem::ITEM_GRAPHS:
        icon = QStyle::SP_DesktopIcon;
        break;
    default:
        break;
    }
    return QApplication::style()->standardIcon(icon);
}

QVariant WorkspaceDataModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid()) {
        qDebug() << "Invalid model index";
        return QVariant();
    }
    // The pointer was stored as a TreeItem*, so it must be cast back to that type before going
    // down to WorkspaceItem; a direct cast from void* would be wrong if the two addresses
    // differed.
    const auto* node = static_cast<const WorkspaceItem*>(static_cast<TreeItem*>(index.internalPointer()));
    switch (role) {
    case Qt::ToolTipRole:
        return toolTipOf(node);
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->data(index.column());
    case Qt::DecorationRole:
        return iconOf(node);
    case Qt::ForegroundRole:
        // Names are grey only while both slots are closed; one open archive is enough to restore
        // the view's default colour.
        if (!isArchiveOpen()) {
            return QBrush(Qt::gray, Qt::SolidPattern);
        }
        return QVariant();
    default:
        return QVariant();
    }
}

Qt::ItemFlags WorkspaceDataModel::flags(const QModelIndex& index) const
{
    Qt::ItemFlags result = TreeModel::flags(index);
    if (!index.isValid()) {
        return result;
    }
    const auto* node = static_cast<const WorkspaceItem*>(static_cast<TreeItem*>(index.internalPointer()));
    const WorkspaceItem::ITEM_KINDS kind = node->getKind();
    if (kind == WorkspaceItem::ITEM_CHANNEL || kind == WorkspaceItem::ITEM_GRAPH) {
        // Only channels and graphs can be dragged; other kinds keep the flags of the base model.
        result |= Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDragEnabled;
    }
    return result;
}

// Takes effect with the next tooltip request, as tooltips are built on demand and not stored.
void WorkspaceDataModel::setTooltipHeader(QString header)
{
    m_tooltipHeader = header;
}

// --- search -----------------------------------------------------------------------

QStringList WorkspaceDataModel::getRates(const QModelIndex& index) const
{
    QStringList result;
    if (!index.isValid()) {
        return result;
    }
    const auto* node = static_cast<const WorkspaceItem*>(static_cast<TreeItem*>(index.internalPointer()));
    // Other kinds of node give an empty list, the same answer as a group without usable time
    // dimensions.
    if (node->getKind() != WorkspaceItem::ITEM_GROUP) {
        return result;
    }
    fwkArchiveGroupImpl* group =
        m_manager->getGroup(FwkText::toFwk(node->getPath()).constData(),
                            fwkWorkspaceManagerImpl::WORKSPACE_ITEM, fwkWorkspaceManagerImpl::WORKSPACE_FILE);
    fwkList<fwkArchiveTimeDimImpl*> dims;
    if (group == nullptr || group->getTimeDims(&dims) == nullptr) {
        return result;
    }
    for (int i = 0; i < dims.count(); ++i) {
        const fwkArchiveTimeDimImpl* dim = dims.at(i);
        // Structural dimensions are left out, so the list can be shorter than the group's own.
        if (dim != nullptr && dim->isStructural() == 0) {
            result.append(FwkText::fromFwk(dim->getName()));
        }
    }
    return result;
}

QList<QModelIndex> WorkspaceDataModel::matchChannelName(const QString& name, const QModelIndex& parent) const
{
    return matchName(name, WorkspaceItem::ITEM_CHANNEL, parent);
}

// Searches depth first, in row order, starting with the parent itself. A node of the wanted kind
// is compared by name and never descended into, so a match nested inside another node of that kind
// is not found. Other kinds are only passed through.
QList<QModelIndex> WorkspaceDataModel::matchName(const QString& name, int kind,
                                                 const QModelIndex& parent) const
{
    QList<QModelIndex> result;
    if (parent.isValid()) {
        const auto* node =
            static_cast<const WorkspaceItem*>(static_cast<TreeItem*>(parent.internalPointer()));
        if (node->getKind() == kind) {
            // Names are compared in column 0, so an index from another column of the row is first
            // moved there.
            const QModelIndex cell = index(parent.row(), 0, parent.parent());
            if (cell.isValid() && data(cell, Qt::DisplayRole).toString() == name) {
                result.append(cell);
            }
            return result;
        }
    }
    const int rows = rowCount(parent);
    for (int i = 0; i < rows; ++i) {
        result.append(matchName(name, kind, index(i, 0, parent)));
    }
    return result;
}

// Searches depth first for a node with exactly this path and returns its column 0 index. The
// invalid index stands for the root, whose own path is not compared; the root can therefore not be
// found by path.
QModelIndex WorkspaceDataModel::findPath(const QString& path, const QModelIndex& parent) const
{
    if (parent.isValid()) {
        const auto* node =
            static_cast<const WorkspaceItem*>(static_cast<TreeItem*>(parent.internalPointer()));
        const QString own = node->getPath();
        if (own == path) {
            return parent.column() == 0 ? parent : index(parent.row(), 0, parent.parent());
        }
        // Every path below such a node extends its own.
        if (!m_foreignBelow.contains(node) && !extendsPath(path, own)) {
            // Drops the whole subtree. When looking for "::A::C", the node "::B" is left at once,
            // while "::A" is searched further. Nodes in m_foreignBelow are exempt, because paths
            // below them need not extend theirs.
            return QModelIndex();
        }
    }
    const int rows = rowCount(parent);
    for (int i = 0; i < rows; ++i) {
        const QModelIndex found = findPath(path, index(i, 0, parent));
        // The first hit in row order wins if two nodes share a path.
        if (found.isValid()) {
            return found;
        }
    }
    return QModelIndex();
}

WorkspaceItem* WorkspaceDataModel::matchPath(const QString& path, const QModelIndex& parent) const
{
    const QModelIndex found = findPath(path, parent);
    // The node still belongs to the tree, so callers must not delete it, and the pointer ends with
    // the node.
    return found.isValid() ? static_cast<WorkspaceItem*>(static_cast<TreeItem*>(found.internalPointer()))
                           : nullptr;
}

QModelIndex WorkspaceDataModel::indexFromPath(const QString& path, const QModelIndex& parent) const
{
    return findPath(path, parent);
}

// --- editing ----------------------------------------------------------------------

void WorkspaceDataModel::adopt(TreeItem* parent, WorkspaceItem* node)
{
    // Every node added here has to pass through this method; appending one directly could hide it
    // from findPath(). Row signals are left to the caller.
    parent->appendChild(node);
    if (!extendsPath(node->getPath(), static_cast<const WorkspaceItem*>(parent)->getPath())) {
        // All ancestors are marked, since the search must get through each of them. If "::X::y" is
        // adopted below "::U::G", then "::U::G", "::U" and the root are all entered.
        for (const TreeItem* p = parent; p != nullptr; p = p->parent()) {
            m_foreignBelow.insert(p);
        }
    }
}

// Adds only the tree node; nothing is created in the archive here.
bool WorkspaceDataModel::addHierarchicalItem(const QString& parentPath, const QString& itemPath)
{
    const QModelIndex parentIndex = indexFromPath(parentPath, QModelIndex());
    if (!parentIndex.isValid()) {
        return false;
    }
    TreeItem* parentNode = static_cast<TreeItem*>(parentIndex.internalPointer());
    // Read before the insertion is announced: with three children the new row is 3, so the
    // announced range is 3 to 3.
    const int n = parentNode->childCount();
    beginInsertRows(parentIndex, n, n);
    adopt(parentNode, new WorkspaceItem(m_manager, parentNode, itemPath));
    endInsertRows();
    return true;
}

bool WorkspaceDataModel::removeHierarchicalItem(const QString& parentPath, const QString& name,
                                                WorkspaceItem::ITEM_KINDS kind)
{
    const QModelIndex parentIndex = indexFromPath(parentPath, QModelIndex());
    if (!parentIndex.isValid()) {
        return false;
    }
    // The node at parentPath is searched too, and if it is of this kind itself, it is the only
    // candidate. Of several matches, just the first is removed.
    const QList<QModelIndex> matches = matchName(name, kind, parentIndex);
    if (matches.isEmpty()) {
        return false;
    }
    const QModelIndex match = matches.first();
    // Parent and row are taken while the node still exists, because its index is useless after the
    // removal.
    const QModelIndex matchParent = match.parent();
    const int r = match.row();
    TreeItem* parentNode = static_cast<TreeItem*>(match.internalPointer())->parent();
    if (parentNode == nullptr) {
        return false;
    }
    beginRemoveRows(matchParent, r, r);
    parentNode->removeChild(r);
    endRemoveRows();
    return true;
}

// Creates the channel in the workspace first and adds a row only when that worked, so a failure up
// to that point leaves the tree unchanged.
bool WorkspaceDataModel::addChannel(const QString& name, const QString& timeDimName, int depth,
                                    const QModelIndex& parent)
{
    if (!parent.isValid()) {
        qDebug() << "WorkspaceDataModel::addChannel() - Invalid parent";
        return false;
    }
    auto* parentNode = static_cast<WorkspaceItem*>(static_cast<TreeItem*>(parent.internalPointer()));
    if (parentNode == nullptr) {
        qDebug() << "WorkspaceDataModel::addChannel() - parentItem is NULL";
        return false;
    }
    // Depth 0 is stored as 1; a negative one would wrap to a huge unsigned depth.
    if (depth < 0) {
        qDebug() << "WorkspaceDataModel::addChannel() - Invalid depth";
        return false;
    }
    fwkArchiveGroupImpl* group =
        m_manager->getGroup(FwkText::toFwk(parentNode->getPath()).constData(),
                            fwkWorkspaceManagerImpl::WORKSPACE_ITEM, fwkWorkspaceManagerImpl::WORKSPACE_FILE);
    if (group == nullptr) {
        qDebug() << "WorkspaceDataModel::addChannel() - Unable to get parent group";
        return false;
    }
    fwkArchiveTimeDimImpl* dim = group->getTimeDim(FwkText::toFwk(timeDimName).constData());
    if (dim == nullptr) {
        qDebug() << "WorkspaceDataModel::addChannel() - Unable to get time dimension";
        return false;
    }
    fwkArchiveChannelImpl* channel = m_manager->createChannel(
        FwkText::toFwk(LayoutStore::pathOf(dim)).constData(), FwkText::toFwk(name).constData(), "",
        fwkTYPE_FLOAT64, static_cast<unsigned long>(depth), 1);
    if (channel == nullptr) {
        qDebug() << "WorkspaceDataModel::addChannel() - wks->createChannel error";
        return false;
    }
    const QString channelPath = LayoutStore::pathOf(channel);
    const int n = parentNode->childCount();
    // Rows hang below column 0 in this model, so an index from another column is replaced by its
    // column 0 neighbour.
    beginInsertRows(parent.column() == 0 ? parent : index(parent.row(), 0, parent.parent()), n, n);
    adopt(parentNode, new WorkspaceChannel(m_manager, parentNode, channelPath));
    bool result = true;
    // Gives the new channel a formula that yields 0. If this fails, the method returns false
    // although the channel and its row remain.
    if (m_manager->setFormulaBody(FwkText::toFwk(channelPath).constData(), "return [expr 0]") != fwkOK) {
        qDebug() << "WorkspaceDataModel::addChannel() - wks->setFormulaBody error";
        result = false;
    }
    // Reached with either result, as each beginInsertRows() needs its matching end.
    endInsertRows();
    return result;
}

bool WorkspaceDataModel::addMacro(const QString& name)
{
    // The group is looked up before the macro is created, so that no macro comes into being
    // without a node to show it under.
    const QList<QModelIndex> matches =
        matchName(QStringLiteral("MACROS"), WorkspaceItem::ITEM_GROUP, QModelIndex());
    if (matches.isEmpty() || !matches.first().isValid()) {
        return false;
    }
    const QModelIndex macros = matches.first();
    fwkArchiveFormulaImpl* formula = m_manager->createMacro(FwkText::toFwk(name).constData(), "tcl", "");
    if (formula == nullptr) {
        qDebug() << "WorkspaceTreeView::addMacro() - wks->createMacro error";
        return false;
    }
    TreeItem* node = static_cast<TreeItem*>(macros.internalPointer());
    const int n = node->childCount();
    beginInsertRows(macros, n, n);
    adopt(node, new WorkspaceItem(m_manager, node, LayoutStore::pathOf(formula)));
    endInsertRows();
    return true;
}

void WorkspaceDataModel::updateMeasureUnit(TreeItem* item)
{
    // Null means the whole tree. The item passed in is not updated itself; only nodes below it
    // are.
    const TreeItem* parent = item != nullptr ? item : m_root;
    const int n = parent->childCount();
    for (int i = 0; i < n; ++i) {
        TreeItem* child = parent->child(i);
        if (auto* channel = qobject_cast<GMLXChannel*>(child)) {
            channel->updateUnits();
        } else if (child != nullptr) {
            // The null check above is essential: passing null here would start again from the root
            // and never end.
            updateMeasureUnit(child);
        }
    }
}

void WorkspaceDataModel::refreshItem(const QString& path)
{
    WorkspaceItem* node = matchPath(path, QModelIndex());
    if (node == nullptr) {
        qDebug() << "WorkspaceFile::refreshItem - Error path not found";
        return;
    }
    node->refreshItem();
}

// --- refresh ----------------------------------------------------------------------

void WorkspaceDataModel::announceRows(const QModelIndex& parent)
{
    const int rows = rowCount(parent);
    // Ends the recursion at leaves; without rows there would be no valid corners for the range.
    if (rows == 0) {
        return;
    }
    const int columns = columnCount(parent);
    // The range runs from the first cell to the last: 4 rows and 2 columns give (0, 0) to (3, 1).
    // At least one column is assumed, so the last column never becomes -1. The empty role list
    // tells views that any role may have changed.
    emit dataChanged(index(0, 0, parent), index(rows - 1, qMax(columns, 1) - 1, parent), QVector<int>());
    for (int i = 0; i < rows; ++i) {
        announceRows(index(i, 0, parent));
    }
}

void WorkspaceDataModel::refresh()
{
    // One announcement per parent: Qt's data-change ranges lie under one parent.
    announceRows(QModelIndex());
}

QModelIndex WorkspaceDataModel::firstIndex() const
{
    // Invalid when the tree is empty.
    return index(0, 0, QModelIndex());
}

QModelIndex WorkspaceDataModel::lastIndex() const
{
    QModelIndex last;
    int rows = rowCount(QModelIndex());
    // Follows the last row of each level until a node has no children, which gives the bottom row
    // of a fully expanded tree. If the last of two top-level rows has three leaves, the third leaf
    // is returned. An empty tree gives the invalid index.
    while (rows > 0) {
        last = index(rows - 1, 0, last);
        rows = rowCount(last);
    }
    return last;
}
