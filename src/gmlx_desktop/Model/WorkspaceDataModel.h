// The application's handle on the framework: owns the one workspace manager
// (through WorkspaceWrapper) and shows the open workspace file as a tree of
// WorkspaceItem nodes below the three section rows SECTION_DATA,
// SECTION_DERIVED and SECTION_USER. Opens, builds and closes workspaces, opens
// and closes the two archive slots, and finds nodes by name, kind and path.
#ifndef GMLX_WORKSPACE_DATA_MODEL_H
#define GMLX_WORKSPACE_DATA_MODEL_H

#include "Model/TreeModel.h"
#include "Model/WorkspaceItem.h"
#include "View/TrackWidget/geographicutils.h"

#include <QList>
#include <QModelIndex>
#include <QSet>
#include <QString>
#include <QStringList>

class GpxHandler;
class WorkspaceChannel;
class WorkspaceWrapper;
class fwkArchiveAttributeImpl;
class fwkArchiveItemImpl;
class fwkWorkspaceManagerImpl;

class WorkspaceDataModel : public TreeModel {
    Q_OBJECT

public:
    explicit WorkspaceDataModel(QObject* parent = nullptr);
    // Schedules the root and the wrapper (with the manager) for deferred
    // deletion.
    ~WorkspaceDataModel() override;

    fwkWorkspaceManagerImpl* getWksRef() const;

    // --- workspace ------------------------------------------------------------
    bool isWorkspaceOpen() const;
    QString getWorkspaceName() const;
    // 0 opened; 2 the file did not open or a section could not be shown;
    // 3 no file at path; 4 the open workspace could not be closed.
    int openWorkspace(const QString& path);
    bool closeWorkspace();
    // Creates a workspace file from a data archive and leaves it closed.
    bool buildWorkspace(const QString& wksPath, const QString& archivePath);

    // --- archive slots (0 the session, 1 the reference) -----------------------
    // 0 opened; 2 the framework refused; 3 no file at dataPath.
    int openArchive(const QString& dataPath, const QString& derivedFolder, int index, bool notify);
    // Closes the slot and deletes the derived archive the framework made for
    // it; false only when the slot did not close (a failed deletion is logged).
    bool closeArchive(int index, bool notify);
    bool isArchiveOpen(int index) const;
    bool isArchiveOpen() const;
    QString getArchiveName(int index) const;

    // --- GPS track of the circuit of the last opened archive ------------------
    bool hasGPX();
    bool isOpenTrack();
    QList<GeoCoordinate> getMarkers();
    QList<GeoCoordinateOnTrack> getMarkersWithDistance();
    // Reads and parses the track file of the stored archive path again.
    void reopenGPX();
    // Loads the circuit's track file beside the archive.
    void openGPX(QString archivePath);
    // The circuit's track file of an archive: "<folder>/<folder name>.gpx".
    static QString trackFilePath(const QString& archivePath);
    void closeGPX();

    // --- session attributes of a slot's data archive --------------------------
    qreal getTrackLength(int index) const;
    int getMeteo(int index) const;
    QString getDriver(int index) const;
    QString getTime(int index) const;
    QString getCarModel(int index) const;

    // --- display --------------------------------------------------------------
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    void setTooltipHeader(QString header);

    // --- search ---------------------------------------------------------------
    virtual QStringList getRates(const QModelIndex& index) const;
    virtual QList<QModelIndex> matchChannelName(const QString& name, const QModelIndex& parent) const;
    // Nodes of `kind` whose display text is `name`, in pre-order; never
    // descends below a node of that kind.
    virtual QList<QModelIndex> matchName(const QString& name, int kind, const QModelIndex& parent) const;
    // The first node, in pre-order from parent, whose path is `path`.
    virtual WorkspaceItem* matchPath(const QString& path, const QModelIndex& parent) const;
    QModelIndex indexFromPath(const QString& path, const QModelIndex& parent) const;

    // --- editing --------------------------------------------------------------
    bool addHierarchicalItem(const QString& parentPath, const QString& itemPath);
    bool removeHierarchicalItem(const QString& parentPath, const QString& name,
                                WorkspaceItem::ITEM_KINDS kind);
    bool addChannel(const QString& name, const QString& timeDimName, int depth, const QModelIndex& parent);
    bool addMacro(const QString& name);
    // Has every channel node below item (the root for null) re-read the unit
    // settings.
    void updateMeasureUnit(TreeItem* item);

    // --- refresh --------------------------------------------------------------
    // Makes the attached views repaint every row; the data does not change.
    void refresh();
    QModelIndex firstIndex() const;
    QModelIndex lastIndex() const;

public slots:
    void refreshItem(const QString& path);

signals:
    void workspaceStatusChange(bool isOpen);
    void archiveStatusChange(bool isOpen, int archiveIndex);

private:
    // Puts a node for fwkItem below qtItem and recurses into its children;
    // with `flag` false time dimensions get no node of their own.
    bool appendItems(TreeItem* qtItem, fwkArchiveItemImpl* fwkItem, bool flag);
    // The index of the node found by path, searched from `parent`.
    QModelIndex findPath(const QString& path, const QModelIndex& parent) const;
    // Appends `node` to `parent` (see m_foreignBelow).
    void adopt(TreeItem* parent, WorkspaceItem* node);
    // Attribute `name` of the session group in slot `index`'s data archive;
    // null with the debug line `missing` (or the common ones) when absent.
    fwkArchiveAttributeImpl* sessionAttribute(int index, const char* name, const char* missing) const;
    qreal sessionNumber(int index, const char* name, const char* missingAttr, const char* missingValue,
                        qreal fallback) const;
    QString sessionText(int index, const char* name, const char* missingAttr, const char* missingValue) const;
    QString toolTipOf(const WorkspaceItem* node) const;
    QVariant iconOf(const WorkspaceItem* node) const;
    void announceRows(const QModelIndex& parent);

    QString m_trackSourcePath;
    GpxHandler* m_track = nullptr;
    WorkspaceWrapper* m_wrapper;
    fwkWorkspaceManagerImpl* m_manager;
    QString m_tooltipHeader;
    // Nodes with a node below them whose path does not extend its parent's
    // ("::" and a name): only below these can a path search find a path that
    // does not extend the node's own. May name nodes since deleted.
    QSet<const TreeItem*> m_foreignBelow;
};

#endif
