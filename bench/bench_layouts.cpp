// Saving and reading the workspace's layout arrangement (10 layouts x 10
// gadgets x 4 channels) in a workspace of 5,000 channels.
//
// Save: LayoutStore::write (side trees, swap, explorer update, all through a
// copy of the workspace file that replaces it when complete) against the
// same records written through the archive model in one batch with one flush
// (the floor), against that floor plus one copy of the workspace file beside
// it with its fsync (the limit of a crash-safe save), and against the same
// records written one flush per record. Each save writes an arrangement
// other than the stored one; a save of the stored one, as a layout load
// forces it, is timed on its own, and so is building a workspace.
// Read: LayoutStore::read with the 400 channel paths resolved through one
// path hash of the model, against the same read with a tree search per path
// (WorkspaceDataModel::matchPath), and against the records copied out of the
// archive model without any check (the floor).
//
// Temporary files go to a QTemporaryDir; the ratios follow the table.
#include "Model/LayoutStore.h"
#include "Model/WorkspaceDataModel.h"
#include "Model/WorkspaceItem.h"
#include "SyntheticSession.h"

#include "fwkArchiveImpl.h"
#include "fwkFileUtils.h"
#include "fwkUserData.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <string>

namespace {

constexpr int kLayouts = 10;
constexpr int kGadgets = 10;
constexpr int kChannels = 4;
constexpr int kWorkspaceChannels = 5000; // 2 GPS + speed + engine + aux channels

using Clock = std::chrono::steady_clock;

std::map<std::string, double>& means()
{
    static std::map<std::string, double> m;
    return m;
}

void record(const benchmark::State& state, const char* key, double seconds)
{
    if (state.iterations() > 0) {
        means()[key] = seconds / static_cast<double>(state.iterations());
    }
}

const QStringList kTypes = {QStringLiteral("Plot1D")};

struct Data {
    bool ok = false;
    QTemporaryDir dir;
    QString session;
    QString wks;
    WorkspaceDataModel* model = nullptr;
    LayoutArrangement arrangement;
    // The arrangement with one value changed: saves alternate between the
    // two, so that each writes.
    LayoutArrangement other;
    bool otherStored = false;
    QStringList paths; // of the arrangement's channels
};

// The set-up, made once; released by main so that its folder goes.
Data*& dataSlot()
{
    static Data* d = nullptr;
    return d;
}

Data* data()
{
    Data*& slot = dataSlot();
    if (slot != nullptr) {
        return slot;
    }
    slot = [] {
        auto* out = new Data;
        SyntheticSessionOptions o = shortSessionOptions(1);
        o.slowRate = 1.0;
        o.fastRate = 2.0;
        o.extraChannels = kWorkspaceChannels - 4;
        const QString session = out->dir.filePath(QStringLiteral("Circuit/session.hdf5"));
        const QString wks = out->dir.filePath(QStringLiteral("bench.wks"));
        out->session = session;
        out->wks = wks;
        out->model = new WorkspaceDataModel();
        QDir(out->dir.path()).mkpath(QStringLiteral("Circuit"));
        if (writeSyntheticSession(session.toLocal8Bit().constData(), o) != fwkOK ||
            !out->model->buildWorkspace(wks, session) || out->model->openWorkspace(wks) != 0) {
            return out;
        }
        LayoutArrangement& a = out->arrangement;
        a.hasLayouts = a.hasGraphs = true;
        a.managerProperties = {{QStringLiteral("autoSave"), QStringLiteral("false")},
                               {QStringLiteral("currentLayout"), QStringLiteral("0")},
                               {QStringLiteral("hideCaption"), QStringLiteral("false")},
                               {QStringLiteral("synchroLayouts"), QStringLiteral("true")}};
        int k = 0;
        for (int l = 0; l < kLayouts; ++l) {
            SavedLayout layout{QStringLiteral("Layout %1").arg(l), {}};
            for (int g = 0; g < kGadgets; ++g) {
                const QString name = QStringLiteral("Plot_%1").arg(l * kGadgets + g);
                layout.subWindows.append(SavedSubWindow{name,
                                                        {{QStringLiteral("height"), QStringLiteral("300")},
                                                         {QStringLiteral("width"), QStringLiteral("400")},
                                                         {QStringLiteral("x"), QString::number(g * 10)},
                                                         {QStringLiteral("y"), QString::number(g * 20)}}});
                SavedGraph graph{name,
                                 QStringLiteral("Plot1D"),
                                 {{QStringLiteral("displayMode"), QStringLiteral("0")},
                                  {QStringLiteral("timebase"), QStringLiteral("true")}},
                                 {}};
                for (int c = 0; c < kChannels; ++c, ++k) {
                    // Spread over the whole tree: aux channels 12 apart.
                    const std::string aux = SyntheticSession::extraChannelName(k * 12);
                    const QString path = QString::fromLatin1(synthetic::wks::kGroupPath) +
                                         QStringLiteral("::") +
                                         QString::fromStdString(SyntheticSession::timeDimName(o.fastRate)) +
                                         QStringLiteral("::") + QString::fromStdString(aux);
                    out->paths << path;
                    graph.channels.append(
                        SavedChannel{QString::fromStdString(aux),
                                     path,
                                     QString(),
                                     QString(),
                                     {{QStringLiteral("raw"), QStringLiteral("false")},
                                      {QStringLiteral("yAutofit"), QStringLiteral("true")},
                                      {QStringLiteral("yAutoscale"), QStringLiteral("true")},
                                      {QStringLiteral("yScaleMax"), QStringLiteral("100")},
                                      {QStringLiteral("yScaleMin"), QStringLiteral("0")}}});
                }
                a.graphs.append(graph);
            }
            a.layouts.append(layout);
        }
        out->other = a;
        out->other.managerProperties[QStringLiteral("currentLayout")] = QStringLiteral("1");
        out->ok = LayoutStore::nodesByPath(out->model).size() > kWorkspaceChannels &&
                  LayoutStore::write(out->model, a, nullptr);
        return out;
    }();
    return slot;
}

void releaseData()
{
    Data*& slot = dataSlot();
    if (slot != nullptr && slot->model != nullptr) {
        slot->model->closeWorkspace();
        delete slot->model;
    }
    delete slot;
    slot = nullptr;
}

// --- save ----------------------------------------------------------------------

// The arrangement's records written straight through the archive model into
// fresh items below the user root, as a plain writer would: the floor.
void writeRecords(fwkArchiveGroupImpl* root, const LayoutArrangement& a)
{
    auto put = [](fwkArchiveHierarchicalItemImpl* item, const PropertyTexts& texts) {
        for (auto it = texts.cbegin(); it != texts.cend(); ++it) {
            const QByteArray v = it.value().toUtf8();
            const fwkVariant value(fwkTYPE_CHAR, v.constData(), static_cast<unsigned long>(v.size()) + 1);
            item->createRecord(it.key().toUtf8().constData(), &value);
        }
    };
    for (const char* name : {"@bench.Graphs", "@bench.Layouts"}) {
        if (root->getHierarchicalItem(name) != nullptr) {
            root->removeHierarchicalItem(name);
        }
    }
    fwkArchiveHierarchicalItemImpl* graphs = root->createHierarchicalItem("@bench.Graphs", 17);
    fwkArchiveHierarchicalItemImpl* layouts = root->createHierarchicalItem("@bench.Layouts", 14);
    put(layouts, a.managerProperties);
    for (const SavedLayout& l : a.layouts) {
        fwkArchiveHierarchicalItemImpl* li = layouts->createHierarchicalItem(l.name.toUtf8().constData(), 15);
        for (const SavedSubWindow& w : l.subWindows) {
            put(li->createHierarchicalItem(w.name.toUtf8().constData(), 16), w.properties);
        }
    }
    for (const SavedGraph& g : a.graphs) {
        fwkArchiveHierarchicalItemImpl* gi = graphs->createHierarchicalItem(g.name.toUtf8().constData(), 18);
        put(gi, {{QStringLiteral("type"), g.type}});
        put(gi, g.properties);
        for (const SavedChannel& c : g.channels) {
            fwkArchiveHierarchicalItemImpl* ci = gi->createHierarchicalItem(c.name.toUtf8().constData(), 19);
            put(ci, {{QStringLiteral("path"), c.path}});
            put(ci, c.info);
        }
    }
}

// Times `section(data)` once per iteration, then runs `tail(data)` untimed;
// false from the section stops the benchmark with `error`. The mean goes to
// the summary under `key`.
template <class Section, class Tail>
void timedThen(benchmark::State& state, const char* key, const char* error, Section section, Tail tail)
{
    Data* d = data();
    if (!d->ok) {
        state.SkipWithError("set-up failed");
        return;
    }
    double total = 0.0;
    for (auto _ : state) {
        const auto t0 = Clock::now();
        const bool ok = section(d);
        const double s = std::chrono::duration<double>(Clock::now() - t0).count();
        tail(d);
        state.SetIterationTime(s);
        total += s;
        if (!ok) {
            state.SkipWithError(error);
            return;
        }
    }
    record(state, key, total);
}

template <class Section>
void timed(benchmark::State& state, const char* key, const char* error, Section section)
{
    timedThen(state, key, error, section, [](Data*) {});
}

void BM_Save_Store(benchmark::State& state)
{
    timed(state, "save_store", "save failed", [](Data* d) {
        d->otherStored = !d->otherStored;
        return LayoutStore::write(d->model, d->otherStored ? d->other : d->arrangement, nullptr);
    });
}

// The save of what the workspace holds already (the save a layout load forces).
void BM_Save_StoreUnchanged(benchmark::State& state)
{
    timed(state, "save_unchanged", "save failed", [](Data* d) {
        return LayoutStore::write(d->model, d->otherStored ? d->other : d->arrangement, nullptr);
    });
}

QByteArray copyName(const Data* d)
{
    return QFile::encodeName(d->wks) + ".benchcopy";
}

// One copy of the workspace file beside it, flushed to disk. False when it
// fails.
bool copyBeside(const Data* d)
{
    const QByteArray from = QFile::encodeName(d->wks);
    const QByteArray to = copyName(d);
    const int fd = open(to.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = fd >= 0;
    if (ok) {
        close(fd);
        ok = File_copy(from.constData(), to.constData()) == 0;
    }
    const int sync = ok ? open(to.constData(), O_RDONLY | O_CLOEXEC) : -1;
    ok = ok && sync >= 0 && fsync(sync) == 0;
    if (sync >= 0) {
        close(sync);
    }
    return ok;
}

// range(0): 1 one batch with one flush (the floor); 0 one flush per record.
void BM_Save_ArchiveModel(benchmark::State& state)
{
    const bool batched = state.range(0) == 1;
    timed(state, batched ? "save_one_flush" : "save_flush_per_record", "", [batched](Data* d) {
        fwkArchiveGroupImpl* root = d->model->getWksRef()->getRootItem(USER_ARCHIVE);
        if (batched) {
            fwkArchiveDefineSession batch(root);
            writeRecords(root, d->arrangement);
            batch.end();
        } else {
            writeRecords(root, d->arrangement);
        }
        return true;
    });
}

// The floor's save and one copy of the workspace file (File_copy, as the
// store's save copies) with its fsync, in one timed section: what a save
// that keeps the previous file whole until the new one is complete cannot
// go below.
void BM_Save_ArchiveModelWithCopy(benchmark::State& state)
{
    timedThen(
        state, "save_with_copy", "copy failed",
        [](Data* d) {
            fwkArchiveGroupImpl* root = d->model->getWksRef()->getRootItem(USER_ARCHIVE);
            fwkArchiveDefineSession batch(root);
            writeRecords(root, d->arrangement);
            batch.end();
            return copyBeside(d);
        },
        [](Data* d) { unlink(copyName(d).constData()); });
}

// Building a workspace as the main window does: the model builds the file
// from the session, the workspace manager opens it, the arrangement is saved
// into it and it is closed.
void BM_Save_BuildWorkspace(benchmark::State& state)
{
    timed(state, "build_workspace", "build failed", [](Data* d) {
        const QString wks = d->dir.filePath(QStringLiteral("built.wks"));
        WorkspaceDataModel model;
        fwkWorkspaceManagerImpl* workspace = model.getWksRef();
        bool ok = model.buildWorkspace(wks, d->session) &&
                  workspace->open(QFile::encodeName(wks).constData()) == fwkOK;
        // The model closed its workspace for the build and holds no tree, so
        // the graphs are saved without their channels, as in the program.
        QStringList notes;
        ok = ok && LayoutStore::write(&model, d->arrangement, &notes);
        return workspace->close() == fwkOK && ok;
    });
}

// --- read ----------------------------------------------------------------------

// range(0): 1 paths resolved through one hash of the model; 0 one
// matchPath per path; 2 the read alone, paths not resolved.
void BM_Read_Store(benchmark::State& state)
{
    const int mode = static_cast<int>(state.range(0));
    const char* keys[] = {"read_match_path", "read_hash", "read_only"};
    const LayoutStore::TypeCheck known = LayoutStore::typeIn(kTypes);
    timed(state, keys[mode], "read lost channels", [mode, &known](Data* d) {
        QStringList messages;
        const LayoutArrangement a = LayoutStore::read(d->model->getWksRef(), known, &messages);
        int found = 0;
        const QHash<QString, WorkspaceItem*> nodes =
            mode == 1 ? LayoutStore::nodesByPath(d->model) : QHash<QString, WorkspaceItem*>();
        for (const SavedGraph& g : a.graphs) {
            for (const SavedChannel& c : g.channels) {
                const bool hit = mode == 2   ? true
                                 : mode == 1 ? nodes.value(c.path) != nullptr
                                             : d->model->matchPath(c.path, QModelIndex()) != nullptr;
                found += hit ? 1 : 0;
            }
        }
        return found == d->paths.size() && messages.isEmpty();
    });
}

// The floor: every record of both trees copied out as texts, no checks.
void BM_Read_ArchiveModel(benchmark::State& state)
{
    timed(state, "read_raw", "", [](Data* d) {
        fwkArchiveGroupImpl* root = d->model->getWksRef()->getRootItem(USER_ARCHIVE);
        QStringList texts;
        std::function<void(fwkArchiveHierarchicalItemImpl*)> walk =
            [&](fwkArchiveHierarchicalItemImpl* item) {
                fwkList<fwkUserData*>* records = item->getRecords();
                for (int i = 0; i < records->count(); ++i) {
                    texts << QString::fromUtf8(records->at(i)->getKey())
                          << QString::fromUtf8(
                                 static_cast<const char*>(records->at(i)->getValue()->get(0, 0)));
                }
                fwkList<fwkArchiveHierarchicalItemImpl*> children;
                item->getHierarchicalItems(&children);
                for (int i = 0; i < children.count(); ++i) {
                    walk(children.at(i));
                }
            };
        walk(root->getHierarchicalItem("Layouts"));
        walk(root->getHierarchicalItem("Graphs"));
        benchmark::DoNotOptimize(texts.size());
        return true;
    });
}

BENCHMARK(BM_Save_Store)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Save_ArchiveModel)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Save_ArchiveModelWithCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(2.0);
BENCHMARK(BM_Save_StoreUnchanged)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);
// A build of the 5,000-channel workspace takes long: one iteration.
BENCHMARK(BM_Save_BuildWorkspace)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
// About 40 s a save: one iteration.
BENCHMARK(BM_Save_ArchiveModel)->Arg(0)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Read_Store)
    ->Arg(1)
    ->Arg(0)
    ->Arg(2)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->MinTime(1.0);
BENCHMARK(BM_Read_ArchiveModel)->UseManualTime()->Unit(benchmark::kMillisecond)->MinTime(1.0);

void ratio(const char* what, const char* a, const char* b)
{
    const auto& m = means();
    if (m.count(a) != 0 && m.count(b) != 0 && m.at(b) > 0.0) {
        std::printf("%-46s %8.3f ms / %8.3f ms = %6.2f\n", what, m.at(a) * 1e3, m.at(b) * 1e3,
                    m.at(a) / m.at(b));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nratios (mean per iteration)\n");
    ratio("save: store / archive model, one flush", "save_store", "save_one_flush");
    ratio("save: store / archive model and one copy", "save_store", "save_with_copy");
    ratio("save: store, unchanged / archive model, one flush", "save_unchanged", "save_one_flush");
    ratio("save: flush per record / one flush", "save_flush_per_record", "save_one_flush");
    ratio("read: store with path hash / raw records", "read_hash", "read_raw");
    ratio("read: store with matchPath / store with hash", "read_match_path", "read_hash");
    ratio("read: store alone / raw records", "read_only", "read_raw");
    benchmark::Shutdown();
    releaseData();
    return 0;
}
