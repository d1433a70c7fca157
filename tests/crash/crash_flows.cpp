// crash_flows <flow> <prepare|run|content> <folder>: one step of a flow of
// the crash-safety test (see CrashFlows.h), run in a child process so that
// the test can kill it anywhere.
#include "CrashFlows.h"

#include "ArchiveContent.h"
#include "CsvGenerator.h"
#include "SyntheticSession.h"
#include "fwkArchiveExporterImpl_csv.h"
#include "fwkArchiveImpl.h"
#include "fwkArchiveImporterImpl_csv.h"
#include "fwkWorkspaceManagerImpl.h"

#include "Model/FwkText.h"
#include "Model/LayoutStore.h"
#include "Model/WorkspaceDataModel.h"

#include "Unprivileged.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <sys/stat.h>

#include <cstring>
#include <functional>

namespace {

// A flow's steps share nothing but the files in the folder, since the driver runs one step per
// process. A false from `prepare` or `run` ends the driver with 1, a false from `content` with 2.
struct Flow {
    const char* name;
    std::function<bool(const QDir& dir, QString* error)> prepare;
    // The rerun step calls this on the folder as it stands, without `prepare` before it, so it has
    // to cope with whatever an interrupted run left there.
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
    // The channel's name is the last part of its path: "a::b::c" gives "c", and a path without
    // "::" gives itself.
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
    // These names serve twice, as the names of the windows and, by the same index, of the graphs,
    // so both lists have to change together. The generation is part of them: "Speed 1" before the
    // flow, "Speed 2" after it.
    const QStringList names = {QStringLiteral("Speed ") + g, QStringLiteral("Engine ") + g,
                               QStringLiteral("Track ") + g};
    SavedLayout layout{QStringLiteral("Workspace"), {}};
    for (int i = 0; i < names.size(); ++i) {
        // The step of 400 is the width that window() sets, so the three stand side by side:
        // generation 2 puts them at x 20, 420 and 820, all at y 40.
        layout.subWindows.append(window(names.at(i), 10 * generation + 400 * i, 20 * generation));
    }
    a.layouts.append(layout);
    a.graphs.append(SavedGraph{names.at(0),
                               QStringLiteral("Plot1D"),
                               {{QStringLiteral("displayMode"), g}},
                               {channel(synthetic::wks::kSpeedPath), channel(synthetic::wks::kEnginePath)}});
    a.graphs.append(
        SavedGraph{names.at(1), QStringLiteral("Plot1D"), {}, {channel(synthetic::wks::kEnginePath)}});
    // A graph of a second type, so that reading the arrangement back covers more than Plot1D.
    a.graphs.append(
        SavedGraph{names.at(2), QStringLiteral("ScatterPlot"), {}, {channel(synthetic::wks::kLatitudePath)}});
    return a;
}

// Opens the folder's workspace, saves the arrangement and closes it again. All three have to
// succeed: a close that fails makes the flow fail even when the save reported success.
bool saveArrangement(const QDir& dir, int generation, QString* error)
{
    WorkspaceDataModel model;
    QStringList errors;
    const bool opened = model.openWorkspace(dir.filePath(kWorkspace)) == 0;
    const bool saved = opened && LayoutStore::write(&model, arrangement(generation), &errors);
    // A workspace that opened is closed whether or not the save went through. One that did not
    // open counts as closed, so that the message blames the open alone.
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
    // The session is needed only to build the workspace. It is removed before the result is looked
    // at, so it goes after a failed build too, and the layout saves then work without it.
    QFile::remove(session);
    if (!built) {
        *error = QStringLiteral("unable to build the workspace");
        return false;
    }
    // Generation 1 is the state before the flow; the run step saves generation 2 over it.
    return saveArrangement(dir, 1, error);
}

// Joins the properties as "x=10,y=20", in the order the container iterates them.
QString textOf(const PropertyTexts& p)
{
    QStringList out;
    for (auto it = p.begin(); it != p.end(); ++it) {
        out.append(it.key() + QLatin1Char('=') + it.value());
    }
    return out.join(QLatin1Char(','));
}

// Judges the workspace twice: first the archive has to be readable throughout, then the layout
// store has to read a complete arrangement from it. Only the arrangement goes into the text; the
// archive's own text serves the first check alone.
bool layoutContent(const QDir& dir, QString* text, QString* error)
{
    const QString path = dir.filePath(kWorkspace);
    const std::string whole = ArchiveContent::text(FwkText::toFwkFile(path).toStdString());
    // With position 0, rfind can match only at the very start, so this is a prefix test. The same
    // words further inside the archive's text do not count.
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
    // The predicate answers true whatever it is asked, so neither of the two graph types saved by
    // arrangement() is turned away.
    const LayoutArrangement a = LayoutStore::read(
        model.getWksRef(), [](const QString&) { return true; }, &messages);
    model.closeWorkspace();
    // A file that opens can still hold half an arrangement, so one message from the reader, or a
    // missing layouts or graphs part, is enough to call it not whole.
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

// --- csv-export: an archive group exported over an earlier export --------------

const char kExport[] = "export.csv";
const unsigned long kSlots = 1500;

// An archive of one group "g": A and B at 100 Hz over 1,500 slots.
bool writeExportSource(const std::string& path)
{
    fwkArchiveImpl archive;
    if (archive.build(path.c_str()) != fwkOK || archive.open(path.c_str()) != fwkOK) {
        return false;
    }
    fwkArchiveGroupImpl* group = archive.createGroup("g");
    fwkArchiveTimeDimImpl* dim = group != nullptr ? group->createTimeDim("100Hz", 100, kSlots) : nullptr;
    // From here on `ok` also stands for "dim is not null": the loop below touches `dim` only while
    // it is true.
    bool ok = dim != nullptr && dim->addSlots(0, kSlots, 1) == 0;
    for (const char* name : {"A", "B"}) {
        fwkArchiveChannelImpl* channel = ok ? dim->createChannel(name, "", fwkTYPE_FLOAT64, 1) : nullptr;
        fwkVariant values(fwkTYPE_FLOAT64, nullptr, kSlots);
        for (unsigned long k = 0; ok && k < kSlots; ++k) {
            // A rises from 0 to 374.75 in steps of 0.25, and B falls from 1000000 to 998501, so
            // the two columns differ in every row.
            ok = values.setAs<double>(name[0] == 'A' ? k * 0.25 : 1e6 - k, k, 0) == fwkOK;
        }
        ok = ok && channel != nullptr && channel->write(0, kSlots, &values) == fwkOK;
    }
    // The close stands first so that it runs even when a write has failed; with `ok` in front, the
    // short circuit would skip it.
    return archive.close() == fwkOK && ok;
}

// Generation 1 separates with ";", generation 2 with ", "; `rows` (all when
// 0) of the 100 Hz slots are exported.
bool exportGeneration(const QDir& dir, int generation, QString* error, unsigned long rows = 0)
{
    fwkArchiveExporterImpl_csv exporter;
    // Both generations export the same source, so the separator is what tells a new export from
    // the earlier one.
    exporter.setOption_columnSeparator(generation == 1 ? ";" : ", ");
    if (rows > 0) {
        // Slots at 100 Hz are 10 ms apart, and the range ends on the time of the last wanted slot:
        // 500 rows give 0 to 4990. The test for 0 above also keeps `rows - 1` from wrapping round.
        exporter.setOption_timeRange(0, static_cast<unsigned int>(10 * (rows - 1)));
    }
    const _fwkCODE code =
        exporter.exportFile(FwkText::toFwkFile(dir.filePath(QStringLiteral("source.hdf5"))).constData(), "g",
                            FwkText::toFwkFile(dir.filePath(kExport)).constData());
    if (code != fwkOK) {
        *error = QStringLiteral("export: code %1").arg(code);
        return false;
    }
    return true;
}

// The source archive and the earlier export of `rows` of its slots (all
// when 0).
bool prepareCsvExport(const QDir& dir, QString* error, unsigned long rows)
{
    if (!writeExportSource(FwkText::toFwkFile(dir.filePath(QStringLiteral("source.hdf5"))).toStdString())) {
        *error = QStringLiteral("unable to write the source archive");
        return false;
    }
    return exportGeneration(dir, 1, error, rows);
}

// The export whole: every line ended, each with as many separators as the
// heading line.
bool exportContent(const QDir& dir, QString* text, QString* error)
{
    QFile file(dir.filePath(kExport));
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("no export");
        return false;
    }
    const QByteArray bytes = file.readAll();
    // An empty file or one cut inside a line fails here. A file cut just after a line end gets
    // past this test, and the line count in the text below is what shows it.
    if (bytes.isEmpty() || !bytes.endsWith('\n')) {
        *error = QStringLiteral("the export ends inside a line (%1 bytes)").arg(bytes.size());
        return false;
    }
    // The final line end is taken off first. Otherwise split() would add an empty last line, which
    // has no separators and would fail the column check.
    const QList<QByteArray> lines = bytes.left(bytes.size() - 1).split('\n');
    // Counting both characters lets one check judge either generation: "a;b;c" and "a, b, c" both
    // count 2.
    const int columns = lines.first().count(';') + lines.first().count(',');
    for (int i = 0; i < lines.size(); ++i) {
        if (lines.at(i).count(';') + lines.at(i).count(',') != columns) {
            *error = QStringLiteral("line %1 has other columns than the heading").arg(i + 1);
            return false;
        }
    }
    QTextStream(text) << kExport << ": " << lines.size() << " lines, " << lines.first() << ", digest "
                      << ArchiveContent::digest(bytes.toStdString()) << '\n';
    return true;
}

// --- csv-export-in-place: the export over a file the user may write in a
// folder they may not, where no copy can be renamed over it ----------------

bool exportInPlace(const QDir& dir, QString* error)
{
    const QByteArray folder = FwkText::toFwkFile(dir.path());
    struct stat st;
    // The stat comes first because its mode is what is put back at the end. Mode 0555 lets
    // everyone read and enter the folder and takes the write permission from all, the owner
    // included.
    if (stat(folder.constData(), &st) != 0 || chmod(folder.constData(), 0555) != 0) {
        *error = QStringLiteral("the folder cannot be made read-only");
        return false;
    }
    bool ok = false;
    {
        // The export has to run while `checks` is alive, and the inner block ends it before the
        // folder's mode is put back.
        PermissionChecks checks;
        if (!checks.active()) {
            *error = QStringLiteral("the permission bits cannot be made to apply");
        } else {
            ok = exportGeneration(dir, 2, error);
        }
    }
    // Reached whether or not the export succeeded. st_mode also holds the file type, which the
    // mask takes off: 040755 becomes 0755.
    chmod(folder.constData(), st.st_mode & 07777);
    return ok;
}

// --- import: a CSV recording imported over an earlier archive ------------------

const char kImported[] = "run.hdf5";

bool writeRecording(const QDir& dir, const char* name, unsigned long lines)
{
    CsvShape shape;
    shape.lines = lines;
    shape.columns = 4;
    // importRecording() sets the same rate of 50 on the importer, so the two values belong
    // together.
    shape.timeRate = 50;
    return CsvGenerator(shape).write(
        FwkText::toFwkFile(dir.filePath(QString::fromLatin1(name))).toStdString());
}

// The output is the same file whichever recording is read, so the import of the run step meets the
// archive that the prepare step made.
bool importRecording(const QDir& dir, const char* name, QString* error)
{
    fwkArchiveImporterImpl_csv importer;
    importer.setOption_hasHeadings(1);
    importer.setOption_columnTimestamp(0);
    importer.setOption_rate(50);
    const _fwkCODE code =
        importer.importFile(FwkText::toFwkFile(dir.filePath(QString::fromLatin1(name))).constData(),
                            FwkText::toFwkFile(dir.filePath(kImported)).constData());
    if (code != fwkOK) {
        *error = QStringLiteral("import: code %1").arg(code);
        return false;
    }
    return true;
}

// The earlier archive from 600 lines; the recording the flow imports has 800.
bool prepareImport(const QDir& dir, QString* error)
{
    // The order matters: the earlier recording becomes the archive and is then removed, which
    // leaves the archive and new.csv in the folder for the run step.
    if (!writeRecording(dir, "earlier.csv", 600) || !importRecording(dir, "earlier.csv", error) ||
        !QFile::remove(dir.filePath(QStringLiteral("earlier.csv"))) || !writeRecording(dir, "new.csv", 800)) {
        // Only importRecording() fills in a reason of its own. The other links of the chain leave
        // the text empty, and this general one stands in for them.
        if (error->isEmpty()) {
            *error = QStringLiteral("unable to write the recordings");
        }
        return false;
    }
    return true;
}

bool importContent(const QDir& dir, QString* text, QString* error)
{
    // The digest is taken over the archive's content as text, not over the file's bytes, so two
    // files written differently can still compare equal.
    const std::string whole = ArchiveContent::text(FwkText::toFwkFile(dir.filePath(kImported)).toStdString());
    if (whole.rfind("<unreadable", 0) == 0) {
        *error = QString::fromStdString(whole);
        return false;
    }
    QTextStream(text) << kImported << ": digest " << ArchiveContent::digest(whole) << '\n';
    return true;
}

// --- derived-build: a slot opened, its derived archive built beside the session ----

const char kSession[] = "session.hdf5";
// Made of "5" from 5.wks, an underscore and the session's file name. If either name changes, this
// one has to follow, or derivedContent() looks for a file that is never made.
const char kDerived[] = "5_session.hdf5"; // named after the workspace and the session

// Unlike in the layout-save flow, the session stays in the folder, because the run step opens it.
// No slot is opened here, so the flow starts without a derived archive.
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

// The session's bytes, which a slot only reads; whether a derived archive was
// left at its name, and that the slot opens (its derived archive built anew,
// then removed again if none was left).
bool derivedContent(const QDir& dir, QString* text, QString* error)
{
    QFile session(dir.filePath(kSession));
    if (!session.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("unable to read ") + session.fileName();
        return false;
    }
    const QByteArray bytes = session.readAll();
    session.close();
    // This has to be asked before openSlot(), which builds the derived archive itself; asked
    // afterwards, the answer would no longer tell what the run had left.
    const bool left = QFile::exists(dir.filePath(kDerived));
    if (!openSlot(dir, error)) {
        return false;
    }
    // Removes only what this check has made, so that looking at the folder does not change the
    // answer of a later look.
    if (!left) {
        QFile::remove(dir.filePath(kDerived));
    }
    *text = QStringLiteral("session bytes: %1\nderived archive left: %2\nslot opens\n")
                .arg(ArchiveContent::digest(bytes.toStdString()))
                .arg(left ? "yes" : "no");
    return true;
}

// Entries are found by name, so their order is free, but each name in CrashFlows::kFlows needs one
// here: main() refuses to run otherwise.
const Flow kFlowTable[] = {
    {"layout-save", prepareLayoutSave,
     [](const QDir& dir, QString* error) { return saveArrangement(dir, 2, error); }, layoutContent},
    {"csv-export", [](const QDir& dir, QString* error) { return prepareCsvExport(dir, error, 0); },
     [](const QDir& dir, QString* error) { return exportGeneration(dir, 2, error); }, exportContent},
    // The earlier export a third of the new one, so that a full disk is met
    // while the new text is written.
    {"csv-export-in-place",
     [](const QDir& dir, QString* error) { return prepareCsvExport(dir, error, kSlots / 3); }, exportInPlace,
     exportContent},
    {"import", prepareImport,
     [](const QDir& dir, QString* error) { return importRecording(dir, "new.csv", error); }, importContent},
    {"derived-build", prepareDerivedBuild, openSlot, derivedContent},
};

// Gives a pointer into the static table, which nobody has to free, or null for an unknown name.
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

// Exit codes: 0 for success, 1 when preparing or running reports a failure, 2 when the content is
// not whole, and 3 when the driver itself is called wrongly or lacks a flow.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    // This runs on every call, before the arguments are looked at, so a name without an entry
    // shows at once, whichever flow was asked for.
    for (const char* name : CrashFlows::kFlows) {
        if (flowNamed(name) == nullptr) {
            err << "crash_flows: no entry for the flow " << name << '\n';
            return 3;
        }
    }
    // Four counts the program's own name and the three arguments. A wrong count and an unknown
    // flow both end in the usage text.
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
    // A rerun that succeeds falls through to the content step below. One that fails ends with 1
    // and prints no content.
    if (step == QLatin1String("rerun") && !flow->run(dir, &error)) {
        err << "crash_flows " << argv[1] << " rerun: " << error << '\n';
        return 1;
    }
    if (step == QLatin1String("content") || step == QLatin1String("rerun")) {
        QString text;
        if (!flow->content(dir, &text, &error)) {
            // The reason goes to stdout, where the content would otherwise stand; the exit code
            // tells the two apart.
            QTextStream(stdout) << "not whole: " << error << '\n';
            return 2;
        }
        QTextStream(stdout) << text;
        return 0;
    }
    err << "crash_flows: unknown step " << step << '\n';
    return 3;
}
