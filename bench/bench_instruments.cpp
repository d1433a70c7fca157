// The dashboard instruments against plain drawing, measured in the same run:
//  - Tick: all twelve instruments at their default sizes, each given a new
//    time (its channels read from a synthetic session) and painted into an
//    image, against plain widgets of the same sizes that only draw their
//    background pictures scaled the same way;
//  - Envelope: the g-force envelopes of both slots over 100,000 samples each,
//    against a plain QPainterPath built, stroked 35 px and filled from the
//    same arrays.
// Runs offscreen; the session goes to a temporary folder.
#include "BenchMedian.h"
#include "SyntheticSession.h"

#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Widget/DashboardGadget.h"
#include "View/Widget/GWidget.h"
#include "View/Widget/Widget_Car_Status.h"
#include "View/Widget/Widget_SpeedGearOrvane.h"
#include "View/Widget/Widget_Trimdial.h"
#include "View/Widget/Widget_VPI.h"
#include "View/Widget/Widget_gaugeOrvane.h"
#include "View/Widget/Widget_pitchOrvane.h"
#include "View/Widget/Widget_powerOrvane.h"
#include "View/Widget/Widget_rpmOrvane.h"
#include "View/Widget/Widget_steeringOrvane.h"
#include "View/Widget/widget_suspensionOrvane.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Builds a temporary session and workspace, connects twelve gadgets to their default channels and
// times them against PlainDial widgets of the same sizes. Both sides render into the same
// preallocated images, so neither pays for allocating them. A second part needs no session: it
// draws generated traces through GWidget::envelopePicture and through a plain painter path. The
// printed targets are for reading only and do not change the exit code.
constexpr int kTicks = 200;
constexpr unsigned long kEnvelopeSamples = 100000;

// The floor of one instrument: its background picture scaled to its size.
class PlainDial : public QWidget {
public:
    // The dial is rendered without ever being shown or laid out, so its size has to be set here.
    PlainDial(const QString& picture, const QSize& size) : m_picture(picture) { resize(size); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        Instruments::drawScaled(&painter, m_picture, size());
    }

private:
    QPixmap m_picture;
};

} // namespace

int main(int argc, char* argv[])
{
    // Has to come before the QApplication, which picks its platform plugin when constructed.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Registers the compiled-in pictures explicitly, since a linker may drop their automatic
    // registration when they sit in a static library.
    Q_INIT_RESOURCE(gmlx_desktop);
    // Silences debug messages, so that logging does not count in the timings.
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    // Deletes the folder when it goes out of scope; declared before the model, it is destroyed
    // after it.
    QTemporaryDir dir;
    const QString session = dir.filePath(QStringLiteral("Circuit/run1.hdf5"));
    // The session is written into this folder, so the folder must exist first.
    QDir().mkpath(dir.filePath(QStringLiteral("Circuit")));
    QDir().mkpath(dir.filePath(QStringLiteral("derived")));
    SyntheticSessionOptions options = shortSessionOptions(2);
    options.vehicleChannels = true;
    options.instrumentChannels = true;
    if (writeSyntheticSession(session.toUtf8().constData(), options) != 0) {
        std::fprintf(stderr, "cannot write the session\n");
        return 1;
    }
    WorkspaceDataModel model;
    const QString wks = dir.filePath(QStringLiteral("1.wks"));
    // The calls depend on each other and stop at the first failure; buildWorkspace reports success
    // as true, the other two as 0.
    if (!model.buildWorkspace(wks, session) || model.openWorkspace(wks) != 0 ||
        model.openArchive(session, dir.filePath(QStringLiteral("derived")), 0, true) != 0) {
        std::fprintf(stderr, "cannot open the workspace\n");
        return 1;
    }

    // The twelve instruments, each with its background for the floor.
    struct Instrument {
        // The widgets have no parent, so this pointer owns them; the gadget interface is reached
        // by a cast where needed.
        std::unique_ptr<QWidget> gadget;
        const char* background;
    };
    std::vector<Instrument> instruments;
    instruments.push_back({std::make_unique<Widget_SpeedGearOrvane>(), ":/images/GearSpeed.png"});
    instruments.push_back({std::make_unique<GWidget>(QStringLiteral("g")), ":/images/gforce_single.png"});
    instruments.push_back({std::make_unique<Widget_rpmOrvane>(), ":/images/StandardRpmBlack.png"});
    instruments.push_back({std::make_unique<Widget_powerOrvane>(), ":/images/powert/Powertrain.png"});
    instruments.push_back({std::make_unique<Widget_steeringOrvane>(), ":/images/steer/back.png"});
    instruments.push_back({std::make_unique<Widget_pitchOrvane>(), ":images/pitch/Pitch.png"});
    instruments.push_back({std::make_unique<Widget_rollOrvane>(), ":images/roll/Roll.png"});
    instruments.push_back(
        {std::make_unique<widget_suspensionOrvane>(), ":/images/suspension/Suspension_background.png"});
    instruments.push_back({std::make_unique<Widget_gaugeOrvane>(), ":/images/gauges/Gauges_new2.png"});
    instruments.push_back({std::make_unique<Widget_Car_Status>(), ":/images/TPMS.png"});
    instruments.push_back({std::make_unique<Widget_Trimdial>(), ":/trimdial/normal/literal/race"});
    instruments.push_back({std::make_unique<Widget_VPI>(), ":/vpi/background"});
    std::vector<std::unique_ptr<QWidget>> floors;
    for (Instrument& instrument : instruments) {
        auto* gadget = qobject_cast<AbstractGadget*>(instrument.gadget.get());
        QList<WorkspaceChannel*> channels;
        // An item that is not a WorkspaceChannel becomes a null entry instead of being left out,
        // so the list keeps one entry per default path, in order.
        for (const QString& path : gadget->getDefaultChannelPaths())
            channels.append(dynamic_cast<WorkspaceChannel*>(model.matchPath(path, QModelIndex())));
        gadget->archiveStatusUpdate(true, 0, QStringLiteral("run1"));
        gadget->addChannelsToPlot(channels);
        // Must come before the floor and the image are made, as both copy this size.
        instrument.gadget->resize(instrument.gadget->minimumSize());
        floors.push_back(
            std::make_unique<PlainDial>(QLatin1String(instrument.background), instrument.gadget->size()));
    }

    // One image per instrument, allocated outside the timing, in the format Qt's raster painting
    // handles fastest.
    std::vector<QImage> images;
    for (const Instrument& instrument : instruments)
        images.emplace_back(instrument.gadget->size(), QImage::Format_ARGB32_Premultiplied);
    // Lives outside the timed function and is never reset, so a repeated run goes on to new times
    // instead of replaying old ones.
    double time = 0;
    const double instrumentsSeconds = median([&]() {
        for (int tick = 0; tick < kTicks; ++tick) {
            time += 100;
            for (size_t i = 0; i < instruments.size(); ++i) {
                // Updating before rendering puts the channel reads inside the measurement and the
                // new values into the picture. render() paints at once, without an event loop.
                qobject_cast<AbstractGadget*>(instruments[i].gadget.get())->updateTime(time, false);
                instruments[i].gadget->render(&images[i]);
            }
        }
    });
    const double floorSeconds = median([&]() {
        for (int tick = 0; tick < kTicks; ++tick)
            for (size_t i = 0; i < floors.size(); ++i)
                floors[i]->render(&images[i]);
    });
    // Time for all twelve instruments in one tick: 0.8 s for 200 ticks is 4 ms, which is then held
    // against a 16 ms frame.
    const double tickMs = instrumentsSeconds / kTicks * 1000.0;
    std::printf(
        "tick: twelve instruments %.3f ms, plain pictures %.3f ms, ratio %.2f (<= 2), frame %s 16 ms\n",
        tickMs, floorSeconds / kTicks * 1000.0, instrumentsSeconds / floorSeconds,
        tickMs < 16.0 ? "inside" : "OUTSIDE");

    // Envelopes: an acceleration trace of 100,000 samples per slot.
    std::vector<double> xs(kEnvelopeSamples);
    std::vector<double> ys(kEnvelopeSamples);
    // The angle runs to about 210 radians, some 33 turns, so the trace crosses itself many times.
    // x stays within 14 and y within 16 either way, which keeps the curve inside the picture.
    for (unsigned long i = 0; i < kEnvelopeSamples; ++i) {
        const double a = i * 0.0021;
        xs[i] = 14.0 * std::sin(a) * std::cos(a * 0.37);
        ys[i] = 16.0 * std::cos(a * 1.3);
    }
    const QSize size(485, 406);
    // Each run draws both colours, so the time is for the two slots together.
    const double envelopeSeconds = median([&]() {
        for (const char* colour : {"#f78300", "#b4b4b4"})
            GWidget::envelopePicture(size, QColor(QLatin1String(colour)), kEnvelopeSamples,
                                     [&](unsigned long i, QPointF* point) {
                                         // The generated arrays hold no NaN, so every sample
                                         // passes, but the test is still part of the measured
                                         // work.
                                         if (std::isnan(xs[i]) || std::isnan(ys[i]))
                                             return false;
                                         *point = GWidget::mapToDial(xs[i], ys[i]);
                                         return true;
                                     });
    });
    const double pathSeconds = median([&]() {
        for (const char* colour : {"#f78300", "#b4b4b4"}) {
            QPixmap picture(size);
            // A new pixmap has undefined content, so it is cleared before painting.
            picture.fill(Qt::transparent);
            QPainterPath path;
            // Centre (241, 200) and 6 px per unit: the first sample, x = 0 and y = 16, lands at
            // (241, 296).
            path.moveTo(241 - 6 * xs[0], 200 + 6 * ys[0]);
            for (unsigned long i = 1; i < kEnvelopeSamples; ++i)
                path.lineTo(241 - 6 * xs[i], 200 + 6 * ys[i]);
            QPainter painter(&picture);
            const QColor c{QLatin1String(colour)};
            // The pen reaches 17.5 px to each side of the line; the fill then covers the enclosed
            // areas, closing the open path implicitly.
            painter.strokePath(path, QPen(QBrush(c), 35, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter.fillPath(path, c);
        }
    });
    // The limit of 0.1 s in the comparison is the 100 ms of the printed text.
    std::printf("envelopes: both slots %.1f ms, plain path %.1f ms, ratio %.2f (<= 1.5), %s 100 ms\n",
                envelopeSeconds * 1000.0, pathSeconds * 1000.0, envelopeSeconds / pathSeconds,
                envelopeSeconds < 0.1 ? "under" : "OVER");
    return 0;
}
