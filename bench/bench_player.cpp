// The player's side of the protocol: the bounded path reader against Qt's own
// QDataStream >> QPainterPath on well-formed outlines, and the dispatch of one
// tick's datagrams (the overlay's text commands and a 499-point outline) into
// the loaded overlay scene against receiving the same datagrams on a bare
// socket. Run it under a display (xvfb-run); the ratios follow the table.
#include "PlayerResources.h"
#include "QMLVideoWrapper.h"
#include "protocol/PlayerProtocol.h"
#include "protocol/ProtocolEndpoint.h"

#include <QDataStream>
#include <QGuiApplication>
#include <QHostAddress>
#include <QPainterPath>
#include <QUdpSocket>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace PlayerProtocol;

namespace {

using Clock = std::chrono::steady_clock;

std::map<std::string, double>& means()
{
    static std::map<std::string, double> m;
    return m;
}

void record(const benchmark::State& state, const std::string& key, double seconds)
{
    if (state.iterations() > 0)
        means()[key] = seconds / static_cast<double>(state.iterations());
}

// A closed outline of the overlay's size on its 180 x 180 canvas.
QByteArray outlineDatagram()
{
    QPainterPath path(QPointF(90, 5));
    for (int i = 1; i < 499; ++i) {
        const double a = i * 2 * M_PI / 499;
        path.lineTo(90 + 85 * std::sin(a), 90 - 85 * std::cos(a) * (0.6 + 0.4 * std::cos(3 * a)));
    }
    QByteArray bytes(1, kPathMarker);
    QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
    out << path;
    return bytes;
}

// What the overlay sends in one 100 ms tick; with `outline`, the track's
// outline too (sent once the track is loaded).
QByteArrayList tickDatagrams(bool outline)
{
    QByteArrayList datagrams{
        commandDatagram(Word::setCurrentLap, "3"),        commandDatagram(Word::setLapTime, "00.01:35.123"),
        commandDatagram(Word::setDeltaTime, "-01.234"),   commandDatagram(Word::setDeltaColor, "#a1fa6f"),
        commandDatagram(Word::setGearMode, "A"),          commandDatagram(Word::setGear, "4"),
        commandDatagram(Word::setSpeed, "162"),           commandDatagram(Word::sendRPM, "6543"),
        commandDatagram(Word::currentPosition, "120#64"), commandDatagram(Word::setTime, "14:30")};
    if (outline)
        datagrams.append(outlineDatagram());
    return datagrams;
}

std::string key(const char* name, const benchmark::State& state)
{
    return std::string(name) + (state.range(0) != 0 ? "_outline" : "");
}

void BM_PathRead_Bounded(benchmark::State& state)
{
    const QByteArray datagram = outlineDatagram();
    const auto begin = Clock::now();
    for (auto _ : state) {
        std::optional<QVector<PathElement>> path = readPath(datagram);
        benchmark::DoNotOptimize(path);
    }
    record(state, "path_bounded", std::chrono::duration<double>(Clock::now() - begin).count());
}
BENCHMARK(BM_PathRead_Bounded);

void BM_PathRead_QDataStream(benchmark::State& state)
{
    const QByteArray datagram = outlineDatagram();
    const auto begin = Clock::now();
    for (auto _ : state) {
        const QByteArray body = QByteArray::fromRawData(datagram.constData() + 1, datagram.size() - 1);
        QDataStream in(body);
        QPainterPath path;
        in >> path;
        benchmark::DoNotOptimize(path);
    }
    record(state, "path_qt", std::chrono::duration<double>(Clock::now() - begin).count());
}
BENCHMARK(BM_PathRead_QDataStream);

// Sends the datagrams from the application's port and runs the event loop
// until `handled` has counted all of them; the seconds it took.
double sendAndDrain(QUdpSocket& sender, const QByteArrayList& datagrams, const int& handled)
{
    const int wanted = handled + datagrams.size();
    const auto begin = Clock::now();
    for (const QByteArray& datagram : datagrams)
        sender.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), kPlayerPort);
    while (handled < wanted)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    return std::chrono::duration<double>(Clock::now() - begin).count();
}

// Times one tick's datagrams per iteration, after a first pass that
// compiles and loads what the receiver needs.
void runTicks(benchmark::State& state, QUdpSocket& sender, const int& handled, const char* name)
{
    const QByteArrayList datagrams = tickDatagrams(state.range(0) != 0);
    sendAndDrain(sender, datagrams, handled);
    std::vector<double> took;
    for (auto _ : state) {
        took.push_back(sendAndDrain(sender, datagrams, handled));
        state.SetIterationTime(took.back());
    }
    // The ratios take the median tick: on shared cores a few ticks wait
    // milliseconds for the scheduler or for a frame of the scene to be synced,
    // which makes the mean (the table's Time) a measure of the load.
    if (!took.empty()) {
        std::nth_element(took.begin(), took.begin() + took.size() / 2, took.end());
        means()[key(name, state)] = took[took.size() / 2];
    }
}

void BM_Dispatch_OverlayScene(benchmark::State& state)
{
    QUdpSocket sender;
    sender.bind(QHostAddress(QHostAddress::LocalHost), kApplicationPort, QUdpSocket::DontShareAddress);
    QMLVideoWrapper player(QStringLiteral("bench"), QUrl(QStringLiteral("qrc:/qml/overlaidVideo.qml")),
                           nullptr);
    auto* endpoint = player.findChild<ProtocolEndpoint*>();
    if (!player.isListening() || endpoint == nullptr) {
        state.SkipWithError("the player's port is taken");
        return;
    }
    int handled = 0;
    // Connected after the wrapper: counts a datagram once it is dispatched.
    QObject::connect(endpoint, &ProtocolEndpoint::datagramReceived, [&handled] { ++handled; });
    runTicks(state, sender, handled, "dispatch_scene");
}
BENCHMARK(BM_Dispatch_OverlayScene)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void BM_Dispatch_BareSocket(benchmark::State& state)
{
    QUdpSocket sender;
    sender.bind(QHostAddress(QHostAddress::LocalHost), kApplicationPort, QUdpSocket::DontShareAddress);
    QUdpSocket receiver;
    if (!receiver.bind(QHostAddress(QHostAddress::LocalHost), kPlayerPort, QUdpSocket::DontShareAddress)) {
        state.SkipWithError("the player's port is taken");
        return;
    }
    int handled = 0;
    QObject::connect(&receiver, &QUdpSocket::readyRead, [&] {
        while (receiver.hasPendingDatagrams()) {
            QByteArray data(int(receiver.pendingDatagramSize()), '\0');
            receiver.readDatagram(data.data(), data.size());
            benchmark::DoNotOptimize(data);
            ++handled;
        }
    });
    runTicks(state, sender, handled, "dispatch_bare");
}
BENCHMARK(BM_Dispatch_BareSocket)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMicrosecond);

void ratio(const char* what, const char* a, const char* b)
{
    const auto& m = means();
    if (m.count(a) != 0 && m.count(b) != 0 && m.at(b) > 0.0) {
        std::printf("%-52s %9.2f us / %9.2f us = %6.2f\n", what, m.at(a) * 1e6, m.at(b) * 1e6,
                    m.at(a) / m.at(b));
    }
}

} // namespace

int main(int argc, char** argv)
{
    initPlayerResources();
    QGuiApplication app(argc, argv);
    registerPlayerFonts();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    std::printf("\nratios (path reader: mean per iteration; dispatch: median tick)\n");
    ratio("499-point outline: bounded reader / QDataStream", "path_bounded", "path_qt");
    ratio("one tick's texts: overlay scene / bare socket", "dispatch_scene", "dispatch_bare");
    ratio("texts and outline: overlay scene / bare socket", "dispatch_scene_outline",
          "dispatch_bare_outline");
    benchmark::Shutdown();
    return 0;
}
