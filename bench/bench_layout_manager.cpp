// The layout manager against the work it stands for, measured in the same run:
//  - Time: one updateTime through the manager to 10 layouts of 10 gadgets
//    each, against calling the 100 gadgets' updateTime directly;
//  - Load: restoring a saved arrangement of 10 layouts x 10 gadgets x 4
//    channels in a workspace of 5,000 channels, against the same layout and
//    gadget creations with the channels already resolved and the same
//    properties restored;
//  - Save: the forced save of "Save workspace" (the arrangement taken from
//    the gadgets, written into the workspace and shown in the explorer,
//    which is attached as the main window attaches it) of 10 x 10 x 4 and of
//    30 x 20 x 4, absolute.
// Runs offscreen; temporary files go to a temporary folder.
#include "BenchMedian.h"
#include "SyntheticSession.h"
#include "TestGadgets.h"
#include "fwkWorkspaceManagerImpl.h"

#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Explorer/WorkspaceExplorer.h"
#include "View/Gadget/GraphicArea.h"
#include "View/Layouts/LayoutManager.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kLayouts = 10;
constexpr int kGadgets = 10;
constexpr int kChannels = 4;
constexpr int kWorkspaceChannels = 5000;
constexpr int kTicks = 2000;
// The larger arrangement whose save is timed.
constexpr int kBigLayouts = 30;
constexpr int kBigGadgets = 20;

void flushDeferred()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

QString channelPath(int i)
{
    return QStringLiteral("%1::%2::bench%3")
        .arg(QString::fromLatin1(synthetic::wks::kGroupPath), SyntheticSession::timeDimName(100.0).c_str())
        .arg(i, 4, 10, QLatin1Char('0'));
}

QString gadgetName(int layout, int gadget)
{
    return QStringLiteral("G%1_%2").arg(layout).arg(gadget);
}

// `layouts` layouts of `perLayout` gadgets, each showing its own 4 channels.
void buildLayouts(LayoutManager& manager, WorkspaceDataModel* model, int layouts, int perLayout,
                  QList<TestGadget*>* made)
{
    for (int l = 0; l < layouts; ++l) {
        manager.createLayout(QStringLiteral("L%1").arg(l));
        for (int g = 0; g < perLayout; ++g) {
            const QString name = gadgetName(l, g);
            auto* gadget = dynamic_cast<TestGadget*>(manager.newGadget(QStringLiteral("TestGadget"), name));
            QList<WorkspaceChannel*> channels;
            for (int c = 0; c < kChannels; ++c)
                channels.append(dynamic_cast<WorkspaceChannel*>(
                    model->matchPath(channelPath((l * perLayout + g) * kChannels + c), QModelIndex())));
            gadget->addChannelsToPlot(channels);
            gadget->setCaption(name);
            if (made != nullptr)
                made->append(gadget);
        }
    }
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestGadgetPlugin::registerPlugin();
    QTemporaryDir dir;
    const QString session = dir.filePath(QStringLiteral("run.hdf5"));
    const QString wks = dir.filePath(QStringLiteral("bench.wks"));
    SyntheticSessionOptions options = shortSessionOptions(1);
    if (writeSyntheticSession(QFile::encodeName(session).constData(), options) != fwkOK) {
        std::fprintf(stderr, "cannot write the session\n");
        return 1;
    }
    auto* model = new WorkspaceDataModel();
    if (!model->buildWorkspace(wks, session) || model->openWorkspace(wks) != 0) {
        std::fprintf(stderr, "cannot build the workspace\n");
        return 1;
    }
    const QByteArray fast = QStringLiteral("%1::%2")
                                .arg(QString::fromLatin1(synthetic::wks::kGroupPath),
                                     SyntheticSession::timeDimName(100.0).c_str())
                                .toLatin1();
    for (int i = 0; i < kWorkspaceChannels; ++i) {
        const QByteArray name = channelPath(i).section(QStringLiteral("::"), -1).toLatin1();
        model->getWksRef()->createChannel(fast.constData(), name.constData(), "", fwkTYPE_FLOAT32, 1, 0);
    }
    model->closeWorkspace();
    // The explorer as the main window attaches it (the saves update it).
    WorkspaceExplorer explorer;
    explorer.setModel(model);
    explorer.show();
    model->openWorkspace(wks);
    model->openArchive(session, dir.path(), 0, true);

    LayoutManager manager(model, nullptr);
    manager.resize(1200, 800);
    manager.closeAll(false);
    QList<TestGadget*> gadgets;
    buildLayouts(manager, model, kLayouts, kGadgets, &gadgets);

    // Time relay.
    double time = 0.0;
    const double relayed = median([] {},
                                  [&] {
                                      for (int i = 0; i < kTicks; ++i)
                                          manager.updateTime(time += 10.0);
                                  });
    const double direct = median([] {},
                                 [&] {
                                     for (int i = 0; i < kTicks; ++i) {
                                         time += 10.0;
                                         for (TestGadget* gadget : gadgets)
                                             gadget->updateTime(time, false);
                                     }
                                 });

    // Load, against the same creations with resolved channels.
    bool saved = false;
    manager.autoSaveLayout(&saved, nullptr, true);
    if (!saved) {
        std::fprintf(stderr, "cannot save the arrangement\n");
        return 1;
    }
    QList<QList<WorkspaceChannel*>> resolved;
    for (int i = 0; i < kLayouts * kGadgets; ++i) {
        QList<WorkspaceChannel*> channels;
        for (int c = 0; c < kChannels; ++c)
            channels.append(dynamic_cast<WorkspaceChannel*>(
                model->matchPath(channelPath(i * kChannels + c), QModelIndex())));
        resolved.append(channels);
    }
    const QMap<QString, QVariant> frame =
        dynamic_cast<SavableWidget*>(manager.layoutAt(0)->subWindowList().first())->properties();
    const auto clear = [&] {
        manager.closeAll(false);
        flushDeferred();
    };
    const double load = median(
        clear, [&] { manager.loadLayout(); }, 5);
    const double floor = median(
        clear,
        [&] {
            for (int l = 0; l < kLayouts; ++l) {
                manager.createLayout(QStringLiteral("L%1").arg(l));
                for (int g = 0; g < kGadgets; ++g) {
                    AbstractGadget* gadget =
                        manager.newGadget(QStringLiteral("TestGadget"), gadgetName(l, g));
                    gadget->addChannelsToPlot(resolved.at(l * kGadgets + g));
                    gadget->restore({{QStringLiteral("caption"), gadgetName(l, g)}});
                    dynamic_cast<SavableWidget*>(manager.currentArea()->subWindowList().last())
                        ->restore(frame);
                }
            }
        },
        5);

    // Save.
    bool savedAll = true;
    const auto save = [&] {
        bool ok = false;
        manager.autoSaveLayout(&ok, nullptr, true);
        savedAll = savedAll && ok;
        flushDeferred();
    };
    clear();
    buildLayouts(manager, model, kLayouts, kGadgets, nullptr);
    const double saveSmall = median(save, 5);
    clear();
    buildLayouts(manager, model, kBigLayouts, kBigGadgets, nullptr);
    const double saveBig = median(save, 5);
    if (!savedAll) {
        std::fprintf(stderr, "a save failed\n");
        return 1;
    }

    std::printf(
        "updateTime x %d through the manager to %d x %d gadgets: %.3f ms; direct: %.3f ms; ratio %.2fx "
        "(target <= 3x)\n",
        kTicks, kLayouts, kGadgets, relayed * 1e3, direct * 1e3, relayed / direct);
    std::printf(
        "load of %d x %d x %d in %d channels: %.1f ms; creations with channels resolved: %.1f ms; ratio "
        "%.2fx (target <= 1.5x)\n",
        kLayouts, kGadgets, kChannels, kWorkspaceChannels, load * 1e3, floor * 1e3, load / floor);
    std::printf(
        "save (\"Save workspace\", explorer attached) of %d x %d x %d: %.1f ms; of %d x %d x %d: %.1f ms\n",
        kLayouts, kGadgets, kChannels, saveSmall * 1e3, kBigLayouts, kBigGadgets, kChannels, saveBig * 1e3);
    manager.closeAll(false);
    flushDeferred();
    model->closeWorkspace();
    delete model;
    return 0;
}
