// The user's arrangement of layouts as plain data: what the workspace's
// "Layouts" and "Graphs" trees hold, read and checked before any widget is
// made, and what a save writes. Values are texts; the object restored from
// them converts each to its property's type.
#ifndef GMLX_LAYOUT_ARRANGEMENT_H
#define GMLX_LAYOUT_ARRANGEMENT_H

#include <QList>
#include <QMap>
#include <QString>

using PropertyTexts = QMap<QString, QString>;

// One plotted channel of a saved graph. For a debug-message channel `message`
// and `signal` hold the exact names; both are empty for any other channel.
struct SavedChannel {
    QString name;
    QString path;
    QString message;
    QString signal;
    PropertyTexts info;
};

// One saved gadget, found by name. Sub-windows with one name share one graph.
struct SavedGraph {
    QString name;
    QString type;
    PropertyTexts properties;
    QList<SavedChannel> channels;
};

// One gadget window of a layout: its name and geometry ("x", "y", "height",
// "width").
struct SavedSubWindow {
    QString name;
    PropertyTexts properties;
};

struct SavedLayout {
    QString name;
    QList<SavedSubWindow> subWindows;
};

struct LayoutArrangement {
    // Whether the workspace holds each tree at all.
    bool hasLayouts = false;
    bool hasGraphs = false;
    // The layout manager's own properties ("autoSave", "currentLayout",
    // "hideCaption", "synchroLayouts").
    PropertyTexts managerProperties;
    QList<SavedLayout> layouts;
    // Graphs in the order their names were first written.
    QList<SavedGraph> graphs;

    const SavedGraph* graph(const QString& name) const
    {
        for (const SavedGraph& g : graphs)
            if (g.name == name)
                return &g;
        return nullptr;
    }
};

// Equal when every member is: what a save compares with what the file holds.
// A member added to a struct must be compared here (the sizes below fail the
// build until it is).
inline bool operator==(const SavedChannel& a, const SavedChannel& b)
{
    return a.name == b.name && a.path == b.path && a.message == b.message && a.signal == b.signal &&
           a.info == b.info;
}
inline bool operator==(const SavedGraph& a, const SavedGraph& b)
{
    return a.name == b.name && a.type == b.type && a.properties == b.properties && a.channels == b.channels;
}
inline bool operator==(const SavedSubWindow& a, const SavedSubWindow& b)
{
    return a.name == b.name && a.properties == b.properties;
}
inline bool operator==(const SavedLayout& a, const SavedLayout& b)
{
    return a.name == b.name && a.subWindows == b.subWindows;
}
static_assert(sizeof(SavedChannel) == 4 * sizeof(QString) + sizeof(PropertyTexts), "compare every member");
static_assert(sizeof(SavedGraph) == 2 * sizeof(QString) + sizeof(PropertyTexts) + sizeof(QList<SavedChannel>),
              "compare every member");
static_assert(sizeof(SavedSubWindow) == sizeof(QString) + sizeof(PropertyTexts), "compare every member");
static_assert(sizeof(SavedLayout) == sizeof(QString) + sizeof(QList<SavedSubWindow>), "compare every member");

#endif
