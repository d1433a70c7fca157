// crash_flows <flow> <prepare|run|content> <folder>: one step of a flow of
// the crash-safety test (see CrashFlows.h), run in a child process so that
// the test can kill it anywhere.
#include "CrashFlows.h"

#include "ArchiveContent.h"
#include "SyntheticSession.h"

#include "Model/FwkText.h"
#include "Model/LayoutStore.h"
#include "Model/WorkspaceDataModel.h"

#include "fwkWorkspaceManagerImpl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstring>
#include <functional>

namespace {

struct Flow {
    const char* name;
    std::function<bool(const QDir& dir, QString* error)> prepare;
    std::function<bool(const QDir& dir, QString* error)> run;
    // The user's files as text; false with the reason when one does not open whole.
    std::function<bool(const QDir& dir, QString* text, QString* error)> content;
};

// --- layout-save: the layout store's save into the open workspace ---------------

const char kWorkspace[] = "5.wks";

SavedSubWindow window(const QString& name, int x, int y)
{
    return SavedSubWindow{name,
                          {{QStringLiteral("height"), QStringLiteral("300")},
                           {QStringLiteral("width"), QStringLiteral("400")},
                           {QStringLiteral("x"), QString::number(x)},
                           {QStringLiteral("y"), QString::number(y)}}};
}

SavedChannel channel(const char* path)
{
    const QString p = QString::fromLatin1(path);
    return SavedChannel{p.section(QStringLiteral("::"), -1),
                        p,
                        QString(),
                        QString(),
                        {{QStringLiteral("raw"), QStringLiteral("false")}}};
}

// A factory-size arrangement: one layout of three gadgets. `generation` makes
// the saved values differ between the state before and after the flow.
LayoutArrangement arrangement(int generation)
{
    const QString g = QString::number(generation);
    LayoutArrangement a;
    a.hasLayouts = a.hasGraphs = true;
    a.managerProperties = {{QStringLiteral("autoSave"), QStringLiteral("false")},
                           {QStringLiteral("currentLayout"), QStringLiteral("0")},
                           {QStringLiteral("hideCaption"), QStringLiteral("false")},
                           {QStringLiteral("synchroLayouts"), QStringLiteral("true")}};
    const QStringList names = {QStringLiteral("Speed ") + g, QStringLiteral("Engine ") + g,
                               QStringLiteral("Track ") + g};
    SavedLayout layout{QStringLiteral("Workspace"), {}};
    for (int i = 0; i < names.size(); ++i) {
        layout.subWindows.append(window(names.at(i), 10 * generation + 400 * i, 20 * generation));
    }
    a.layouts.append(layout);
    a.graphs.append(SavedGraph{names.at(0),
                               QStringLiteral("Plot1D"),
                               {{QStringLiteral("displayMode"), g}},
                               {channel(synthetic::wks::kSpeedPath), channel(synthetic::wks::kEnginePath)}});
    a.graphs.append(
        SavedGraph{names.at(1), QStringLiteral("Plot1D"), {}, {channel(synthetic::wks::kEnginePath)}});
    a.graphs.append(
        SavedGraph{names.at(2), QStringLiteral("ScatterPlot"), {}, {channel(synthetic::wks::kLatitudePath)}});
    return a;
}

bool saveArrangement(const QDir& dir, int generation, QString* error)
{
    WorkspaceDataModel model;
    QStringList errors;
    const bool opened = model.openWorkspace(dir.filePath(kWorkspace)) == 0;
    const bool saved = opened && LayoutStore::write(&model, arrangement(generation), &errors);
    const bool closed = !opened || model.closeWorkspace();
    if (!opened || !saved || !closed) {
        *error = QStringLiteral("save: opened %1, saved %2 (%3), closed %4")
                     .arg(opened)
                     .arg(saved)
                     .arg(errors.join(QLatin1String("; ")))
                     .arg(closed);
        return false;
    }
    return true;
}

bool prepareLayoutSave(const QDir& dir, QString* error)
{
    const QString session = dir.filePath(QStringLiteral("session.hdf5"));
    if (writeSyntheticSession(FwkText::toFwkFile(session).constData(), shortSessionOptions(2)) != fwkOK) {
        *error = QStringLiteral("unable to write ") + session;
        return false;
    }
    WorkspaceDataModel model;
    const bool built = model.buildWorkspace(dir.filePath(kWorkspace), session);
    QFile::remove(session);
    if (!built) {
        *error = QStringLiteral("unable to build the workspace");
        return false;
    }
    return saveArrangement(dir, 1, error);
}

QString textOf(const PropertyTexts& p)
{
    QStringList out;
    for (auto it = p.begin(); it != p.end(); ++it) {
        out.append(it.key() + QLatin1Char('=') + it.value());
    }
    return out.join(QLatin1Char(','));
}

bool layoutContent(const QDir& dir, QString* text, QString* error)
{
    const QString path = dir.filePath(kWorkspace);
    const std::string whole = ArchiveContent::text(FwkText::toFwkFile(path).toStdString());
    if (whole.rfind("<unreadable", 0) == 0) {
        *error = QString::fromStdString(whole);
        return false;
    }
    WorkspaceDataModel model;
    if (model.openWorkspace(path) != 0) {
        *error = QStringLiteral("the workspace does not open");
        return false;
    }
    QStringList messages;
    const LayoutArrangement a = LayoutStore::read(
        model.getWksRef(), [](const QString&) { return true; }, &messages);
    model.closeWorkspace();
    if (!messages.isEmpty() || !a.hasLayouts || !a.hasGraphs) {
        *error = QStringLiteral("arrangement not whole: ") + messages.join(QLatin1String("; "));
        return false;
    }
    QTextStream out(text);
    out << "manager " << textOf(a.managerProperties) << '\n';
    for (const SavedLayout& l : a.layouts) {
        out << "layout " << l.name << '\n';
        for (const SavedSubWindow& w : l.subWindows) {
            out << "  window " << w.name << ' ' << textOf(w.properties) << '\n';
        }
    }
    for (const SavedGraph& g : a.graphs) {
        out << "graph " << g.name << ' ' << g.type << ' ' << textOf(g.properties) << '\n';
        for (const SavedChannel& c : g.channels) {
            out << "  channel " << c.name << ' ' << c.path << ' ' << textOf(c.info) << '\n';
        }
    }
    return true;
}

// --- derived-build: a slot opened, its derived archive built beside the session ----

const char kSession[] = "session.hdf5";
const char kDerived[] = "5_session.hdf5"; // named after the workspace and the session

bool prepareDerivedBuild(const QDir& dir, QString* error)
{
    const QString session = dir.filePath(kSession);
    if (writeSyntheticSession(FwkText::toFwkFile(session).constData(), shortSessionOptions(2)) != fwkOK) {
        *error = QStringLiteral("unable to write ") + session;
        return false;
    }
    WorkspaceDataModel model;
    if (!model.buildWorkspace(dir.filePath(kWorkspace), session)) {
        *error = QStringLiteral("unable to build the workspace");
        return false;
    }
    return true;
}

// Opens the session into slot 0 with its derived archive in the folder; the
// process then ends with the slot open, so the derived archive stays.
bool openSlot(const QDir& dir, QString* error)
{
    fwkWorkspaceManagerImpl workspace;
    const QByteArray folder = FwkText::toFwkFile(dir.path());
    if (workspace.open(FwkText::toFwkFile(dir.filePath(kWorkspace)).constData()) != fwkOK ||
        workspace.openArchive(0, FwkText::toFwkFile(dir.filePath(kSession)).constData(),
                              folder.constData()) != fwkOK) {
        *error = QStringLiteral("the slot does not open");
        return false;
    }
    return workspace.close() == fwkOK;
}

// Whether a derived archive was left at its name, and that the slot opens
// (its derived archive built anew, then removed again if none was left).
bool derivedContent(const QDir& dir, QString* text, QString* error)
{
    const bool left = QFile::exists(dir.filePath(kDerived));
    if (!openSlot(dir, error)) {
        return false;
    }
    if (!left) {
        QFile::remove(dir.filePath(kDerived));
    }
    *text = QStringLiteral("derived archive left: %1\nslot opens\n").arg(left ? "yes" : "no");
    return true;
}

const Flow kFlowTable[] = {
    {"layout-save", prepareLayoutSave,
     [](const QDir& dir, QString* error) { return saveArrangement(dir, 2, error); }, layoutContent},
    {"derived-build", prepareDerivedBuild, openSlot, derivedContent},
};

const Flow* flowNamed(const char* name)
{
    for (const Flow& f : kFlowTable) {
        if (std::strcmp(f.name, name) == 0) {
            return &f;
        }
    }
    return nullptr;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    for (const char* name : CrashFlows::kFlows) {
        if (flowNamed(name) == nullptr) {
            err << "crash_flows: no entry for the flow " << name << '\n';
            return 3;
        }
    }
    const Flow* flow = argc == 4 ? flowNamed(argv[1]) : nullptr;
    if (flow == nullptr) {
        err << "usage: crash_flows <flow> <prepare|run|content|rerun> <folder>\n";
        return 3;
    }
    const QDir dir(QString::fromLocal8Bit(argv[3]));
    const QString step = QString::fromLatin1(argv[2]);
    QString error;
    if (step == QLatin1String("prepare") || step == QLatin1String("run")) {
        const bool ok =
            step == QLatin1String("prepare") ? flow->prepare(dir, &error) : flow->run(dir, &error);
        if (!ok) {
            err << "crash_flows " << argv[1] << ' ' << step << ": " << error << '\n';
            return 1;
        }
        return 0;
    }
    if (step == QLatin1String("rerun") && !flow->run(dir, &error)) {
        err << "crash_flows " << argv[1] << " rerun: " << error << '\n';
        return 1;
    }
    if (step == QLatin1String("content") || step == QLatin1String("rerun")) {
        QString text;
        if (!flow->content(dir, &text, &error)) {
            QTextStream(stdout) << "not whole: " << error << '\n';
            return 2;
        }
        QTextStream(stdout) << text;
        return 0;
    }
    err << "crash_flows: unknown step " << step << '\n';
    return 3;
}
