// The overlay video gadget's work per 100 ms playback tick against the work
// it stands for, measured in the same run:
//  - overlay: updateTime (ten channel reads, the telemetry datagrams) and
//    setDisplayTime (the lap time, the hidden difference plot's forced
//    update and its cursor value, the delta datagrams) on a synthetic
//    session open in both slots, lap 1 against lap 0, with its track;
//  - plot: the difference plot's forced update and cursor value alone;
//  - floor: ten std::lower_bound look-ups in arrays of the channels' length
//    and the same datagrams, captured from the overlay, sent on a bare
//    QUdpSocket.
// Runs offscreen and binds the player protocol's ports: run it alone
// (no player and no port-binding test at the same time).
#include "BenchMedian.h"
#include "SyntheticSession.h"
#include "protocol/PlayerProtocol.h"

#include "Model/WorkspaceDataModel.h"
#include "View/DiffTimeWidget/diffTimePlot.h"
#include "View/Layouts/LayoutManager.h"
#include "View/PlotWidget/FixedPicker.h"
#include "View/PlotWidget/PlotGadgets.h"
#include "View/PlotWidget/QwtPlotCurveExt.h"
#include "View/VideoWidget/VideoGadgets.h"
#include "View/VideoWidget/VideoWidgetOverlay.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int kTicks = 600; // one minute of playback
constexpr int kChannels = VideoWidgetOverlay::ChannelCount;
constexpr int kLapTicks = 180; // lap times 0.5 s to 18.4 s of lap 1, over and over
constexpr double kTickMs = 100.0;
constexpr double kSampleMs = 200.0; // the overlay's channels are at 5 Hz

int lapTime(int i)
{
    return int(500 + (i % kLapTicks) * kTickMs);
}

void flushEvents()
{
    for (int i = 0; i < 3; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
}

} // namespace

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    Q_INIT_RESOURCE(gmlx_desktop);
    qRegisterMetaType<uint32_t>("uint32_t");

    QTemporaryDir dir;
    const QString session = dir.filePath(QStringLiteral("Circuit/run1.hdf5"));
    const QString wks = dir.filePath(QStringLiteral("bench.wks"));
    QDir().mkpath(dir.filePath(QStringLiteral("Circuit")));
    SyntheticSessionOptions options = shortSessionOptions(8);
    options.vehicleChannels = true;
    const SyntheticSession synthetic(options);
    const QByteArray sessionPath = QFile::encodeName(session);
    auto* model = new WorkspaceDataModel();
    if (synthetic.write(sessionPath.constData()) != fwkOK ||
        writeSyntheticTrackFile(synthetic, sessionPath.constData()) != fwkOK ||
        !model->buildWorkspace(wks, session) || model->openWorkspace(wks) != 0) {
        std::fprintf(stderr, "cannot write the session or its workspace\n");
        return 1;
    }

    // What the overlay sends, as the player would receive it.
    QUdpSocket player;
    if (!player.bind(QHostAddress(QHostAddress::LocalHost), PlayerProtocol::kPlayerPort,
                     QUdpSocket::DontShareAddress)) {
        std::fprintf(stderr, "the player's port is taken\n");
        return 1;
    }
    const auto drain = [&player] {
        QList<QByteArray> datagrams;
        while (player.waitForReadyRead(5)) {
            while (player.hasPendingDatagrams()) {
                QByteArray data(int(player.pendingDatagramSize()), '\0');
                player.readDatagram(data.data(), data.size());
                datagrams.append(data);
            }
        }
        return datagrams;
    };

    registerVideoGadgets();
    registerPlotGadgets();
    LayoutManager manager(model, nullptr);
    manager.resize(1200, 800);
    model->openArchive(session, dir.path(), 0, true);
    model->openArchive(session, dir.path(), 1, true);
    auto* overlay = dynamic_cast<VideoWidgetOverlay*>(
        manager.newGadget(QStringLiteral("VideoWidgetOverlay"), QStringLiteral("Overlaid Video"), true));
    // Lap 1 against lap 0 as reference.
    const QString group = QStringLiteral("/::SECTION_DATA::Orvane");
    for (int slot : {0, 1})
        manager.setFilterRange("LAP_TRIGGER", QString::number(1 - slot), "LAP_TRIGGER",
                               QString::number(2 - slot), synthetic.lapTriggerMs(1 - slot),
                               synthetic.lapTriggerMs(2 - slot), slot, group);
    auto* plot = manager.findChild<DiffTimePlot*>();
    if (!overlay || !plot || plot->getCurveList().isEmpty() || !plot->picker()->isEnabled()) {
        std::fprintf(stderr, "no overlay gadget with its difference plot and lap filters\n");
        return 1;
    }
    overlay->refLapLoaded(true);
    const double lapBegin = synthetic.lapTriggerMs(1);
    const auto tickTime = [lapBegin](int i) { return lapBegin + lapTime(i); };
    flushEvents();
    drain();

    const auto overlayTick = [&](int i) {
        overlay->updateTime(tickTime(i), false);
        overlay->setDisplayTime(lapTime(i));
    };
    // One untimed pass: the datagrams of each tick for the floor.
    std::vector<QList<QByteArray>> sent(kTicks);
    size_t datagramCount = 0;
    for (int i = 0; i < kTicks; ++i) {
        overlayTick(i);
        sent[i] = drain();
        datagramCount += sent[i].size();
    }
    player.close();

    const double overlaySeconds = median([&] {
        for (int i = 0; i < kTicks; ++i)
            overlayTick(i);
    });
    const WorkspaceCurveData* curve = plot->getCurveList().first()->curveData();
    double sink = 0.0;
    const double plotSeconds = median([&] {
        for (int i = 0; i < kTicks; ++i) {
            plot->updateTime(tickTime(i), true);
            sink += plot->legendPoint(curve).y();
        }
    });

    // The floor: arrays of the channels' length, read by std::lower_bound.
    const size_t samples = size_t(synthetic.durationMs() / kSampleMs) + 1;
    std::vector<double> times(samples);
    std::vector<std::vector<double>> values(kChannels, std::vector<double>(samples));
    for (size_t s = 0; s < samples; ++s) {
        times[s] = s * kSampleMs;
        for (int c = 0; c < kChannels; ++c)
            values[c][s] = double(s * (c + 1));
    }
    QUdpSocket bare;
    const double floorSeconds = median([&] {
        for (int i = 0; i < kTicks; ++i) {
            for (int c = 0; c < kChannels; ++c) {
                const auto at = std::lower_bound(times.begin(), times.end(), tickTime(i));
                sink += values[c][std::min(size_t(at - times.begin()), samples - 1)];
            }
            for (const QByteArray& datagram : sent[i])
                bare.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost),
                                   PlayerProtocol::kPlayerPort);
        }
    });

    const double perTick = 1e6 / kTicks;
    std::printf("ticks: %d of 100 ms, %.1f datagrams a tick (sink %g)\n", kTicks,
                double(datagramCount) / kTicks, sink > 0 ? 1.0 : 0.0);
    std::printf("overlay tick:             %9.1f us\n", overlaySeconds * perTick);
    std::printf("  of which the plot:      %9.1f us (%.0f %%)\n", plotSeconds * perTick,
                100.0 * plotSeconds / overlaySeconds);
    std::printf("floor (lower_bound+UDP):  %9.1f us\n", floorSeconds * perTick);
    std::printf("ratio overlay / floor:    %9.2f\n", overlaySeconds / floorSeconds);
    std::printf("target under 10 ms a tick: %s\n", overlaySeconds * perTick < 10000.0 ? "met" : "missed");

    manager.closeAll(false);
    flushEvents();
    return 0;
}
