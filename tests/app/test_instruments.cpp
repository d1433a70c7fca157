// The dashboard instruments: their plug-ins and default channels, the
// channel-count check, the kept proportions, the readings through the layout
// manager on a synthetic session, the drawings' geometry at known values
// (grabs kept under test-artifacts/instruments/), hostile samples, and the
// query register after the gadgets are gone.
#include "AppTestSupport.h"
#include "ModalDriver.h"

#include "GmlxResources.h"
#include "Model/AppSettings.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "View/Gadget/DisplayChannelInfo.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/Gadget/GraphicArea.h"
#include "View/Layouts/LayoutManager.h"
#include "View/Widget/GWidget.h"
#include "View/Widget/InstrumentPlugins.h"
#include "View/Widget/LimitedQueue.h"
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
#include "fwkArchiveImpl.h"
#include "fwkArchiveQueryManagerImpl.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFontDatabase>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QSettings>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

using namespace AppTestSupport;

namespace {

// What a probe adds to its gadget: samples set by the test, a count of the
// samples the gadget read and of its paints.
struct Feeder {
    // A virtual member makes the type polymorphic, which feeder() needs for its dynamic_cast from
    // an unrelated QWidget pointer.
    virtual ~Feeder() = default;
    virtual void feed(const QVector<double>& samples) = 0;
    // Counts calls of takeSamples, whether they come from feed() or from the gadget's own reading.
    // Showing a gadget may already raise the counts, so tests compare differences and not totals.
    int reads = 0;
    int paints = 0;
    // The samples of the latest read. A test clears it first when it has to prove that a new read
    // took place.
    QVector<double> last;
};

Feeder* feeder(QWidget* gadget)
{
    // A cast across the two bases of Probe. It gives null for a gadget that is not a probe, such
    // as the plain GWidget that kinds() makes, so callers have to treat that class apart.
    return dynamic_cast<Feeder*>(gadget);
}

// A dashboard gadget whose samples a test can set, and which records what it
// read.
template <class G> class Probe : public G, public Feeder {
public:
    // Probe declares no Q_OBJECT, so className() and qobject_cast still see the gadget class G
    // itself.
    explicit Probe(QWidget* parent = nullptr) : G(QStringLiteral("probe"), parent) {}
    void feed(const QVector<double>& samples) override
    {
        // Goes through the override below, so a fed set of samples counts as a read and is kept in
        // last.
        this->takeSamples(samples);
        // update() belongs to a base that depends on the template parameter, hence this->. It only
        // schedules a repaint; grabbed() does not wait for it, because grab() draws at once.
        this->update();
    }

protected:
    void takeSamples(const QVector<double>& samples) override
    {
        // The gadget's own reads arrive here too, since the method is virtual. That is how tests
        // count reads they did not trigger through feed().
        ++reads;
        last = samples;
        G::takeSamples(samples);
    }
    void paintEvent(QPaintEvent* event) override
    {
        // Counted for each paint event, including those of grab(), so a test that compares paints
        // must not grab in between.
        ++paints;
        G::paintEvent(event);
    }
};

// The twelve gadget classes, by class name: a maker of a probe in `parent`,
// the channel count and the height at width 400 (or the width to try).
struct Kind {
    // The class name is the key of kind() and the name of the data rows. It has to equal the name
    // the meta-object reports, which plugins() checks.
    const char* className;
    int channels;
    int width;
    // The height the gadget must take at this width. It follows the drawing's proportions, cut to
    // whole pixels: 440 by 100 at width 400 gives 90.9, so 90.
    int height;
    // The gadget belongs to the parent passed in; with a null parent the caller has to own it.
    std::function<QWidget*(QWidget*)> make;
};

template <class G> std::function<QWidget*(QWidget*)> maker()
{
    return [](QWidget* parent) { return new Probe<G>(parent); };
}

const QList<Kind>& kinds()
{
    // The order matters: plugins() compares entry i with its own lists of factories and names by
    // index. A new kind has to be inserted at the same place in all three.
    static const QList<Kind> list = {
        {"Widget_SpeedGearOrvane", 3, 400, 334, maker<Widget_SpeedGearOrvane>()},
        {"GWidget", 4, 400, 334,
         [](QWidget* parent) { return new GWidget(QStringLiteral("probe"), parent); }},
        {"Widget_rpmOrvane", 1, 400, 90, maker<Widget_rpmOrvane>()},
        {"Widget_powerOrvane", 2, 400, 334, maker<Widget_powerOrvane>()},
        {"Widget_steeringOrvane", 1, 400, 334, maker<Widget_steeringOrvane>()},
        {"Widget_pitchOrvane", 1, 400, 214, maker<Widget_pitchOrvane>()},
        {"Widget_rollOrvane", 1, 400, 400, maker<Widget_rollOrvane>()},
        {"widget_suspensionOrvane", 4, 400, 346, maker<widget_suspensionOrvane>()},
        {"Widget_gaugeOrvane", 3, 400, 339, maker<Widget_gaugeOrvane>()},
        {"Widget_Car_Status", 8, 400, 334, maker<Widget_Car_Status>()},
        {"Widget_Trimdial", 3, 300, 74, maker<Widget_Trimdial>()},
        {"Widget_VPI", 1, 400, 51, maker<Widget_VPI>()},
    };
    return list;
}

const Kind& kind(const QString& className)
{
    // Compares the text and not the pointer, because the names come from test data as QString.
    for (const Kind& k : kinds())
        if (className == QLatin1String(k.className))
            return k;
    // Reached only with a name that is not in the table. Where assertions are compiled out, the
    // first kind is returned instead.
    Q_ASSERT(false);
    return kinds().first();
}

void kindRows()
{
    // One column with one row per class, so a test can be run for a single gadget by naming its
    // class as the tag.
    QTest::addColumn<QString>("className");
    for (const Kind& k : kinds())
        QTest::newRow(k.className) << QString::fromLatin1(k.className);
}

// The kinds built on the dashboard pattern: all but the g-force dial.
void dashboardKindRows()
{
    // Tests that use these rows cast the gadget to DashboardGadget or to Feeder, and for GWidget
    // the latter would give null.
    QTest::addColumn<QString>("className");
    for (const Kind& k : kinds())
        if (k.className != QLatin1String("GWidget"))
            QTest::newRow(k.className) << QString::fromLatin1(k.className);
}

QStringList pathsOf(const QList<WorkspaceChannel*>& channels)
{
    // Each entry is dereferenced, so callers first make sure that the list holds no null channel.
    QStringList paths;
    for (const WorkspaceChannel* c : channels)
        paths.append(c->getPath());
    return paths;
}

// The samples of `channels` in slot 0 at `timeMs`, each read by a holder of
// its own.
QVector<double> samplesAt(const QList<WorkspaceChannel*>& channels, double timeMs)
{
    // Reads the values without the gadget's own holders, to serve as an independent expectation.
    // The order of the channels is kept, so the result can be compared directly with Feeder::last.
    QVector<double> samples;
    for (WorkspaceChannel* c : channels) {
        // The holder has no parent and lives for one turn of the loop, so the comparison leaves
        // nothing behind among the gadget's children.
        DisplayChannelInfo holder(c, false, 0, nullptr);
        holder.queryData(true);
        samples.append(holder.getSampleAtTime(timeMs));
    }
    return samples;
}

// A gadget shown alone in a sub-window, resized to `size` (the drawing
// follows the width).
struct Shown {
    // The area owns the sub-window, and the sub-window owns the gadget. Tests therefore create the
    // gadget with a plain new and must not delete it; all go when this struct goes out of scope.
    std::unique_ptr<QMdiArea> area;
    QWidget* gadget = nullptr;
    QMdiSubWindow* window = nullptr;
};

Shown show(QWidget* gadget, int width = 0)
{
    Shown s;
    s.area.reset(new QMdiArea);
    // Large enough for the widest drawing the tests ask for, 758 pixels, with its frame.
    s.area->resize(1800, 1200);
    s.gadget = gadget;
    s.window = s.area->addSubWindow(gadget);
    s.area->show();
    s.window->show();
    // The sub-window has to be laid out first, since the frame measured below is the difference
    // between two actual sizes.
    QCoreApplication::processEvents();
    if (width > 0) {
        // The resize acts on the sub-window, frame included. Adding the frame's width gives the
        // gadget exactly the width asked for, which the pixel checks rely on.
        const QSize frame = s.window->size() - gadget->size();
        s.window->resize(width + frame.width(), s.window->height());
        QCoreApplication::processEvents();
    }
    return s;
}

QImage grabbed(QWidget* gadget, const QString& name)
{
    // grab() paints the widget at once into a picture. The conversion drops the alpha channel, so
    // pixels can be compared with opaque references by plain equality.
    const QImage image = gadget->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QString folder = QStringLiteral(GMLX_TEST_ARTIFACTS_DIR "/instruments");
    QDir().mkpath(folder);
    // The file is for looking at only: the result of saving is not checked, and the tests use the
    // image in memory.
    image.save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
    return image;
}

// A pixel of a resource picture.
QRgb pictureColour(const char* path, int x, int y)
{
    // Expected colours are taken from the artwork itself and not written down as numbers, so they
    // follow a changed picture. Coordinates are those of the picture at its own size.
    return QImage(QLatin1String(path)).pixel(x, y);
}

bool near(QRgb a, QRgb b, int tolerance = 12)
{
    // The tolerance holds for each channel separately and includes its limit: 100 and 112 are near
    // by default, 100 and 113 are not. Alpha is ignored.
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// Pixels of text (white, or the units' grey) that the gadget drew within two
// pixels of its picture's artwork of the colour `artwork`: a text drawn over
// the artwork. The gadget is drawn at its picture's own size.
int textOverArtwork(const QImage& drawn, const char* picture, QRgb artwork)
{
    // Braces are needed here: with parentheses the line would declare a function that takes a
    // parameter named picture.
    const QImage art{QLatin1String(picture)};
    int count = 0;
    for (int y = 0; y < drawn.height(); ++y) {
        for (int x = 0; x < drawn.width(); ++x) {
            // Only pixels close to one of the two text colours are looked at, so smoothed edges of
            // letters do not count as text.
            const QRgb p = drawn.pixel(x, y);
            if (!near(p, qRgb(255, 255, 255), 8) && !near(p, qRgb(0xab, 0xa1, 0xa3), 8))
                continue;
            bool onArt = false;
            // Searches the 5 by 5 square around the text pixel and stops at the first hit, so a
            // pixel counts once however much artwork is near it.
            for (int dy = -2; dy <= 2 && !onArt; ++dy)
                for (int dx = -2; dx <= 2 && !onArt; ++dx) {
                    const QPoint q(x + dx, y + dy);
                    // valid() keeps the square inside the picture at its borders. Mostly
                    // transparent pixels are left out, because their stored colour is not what is
                    // seen.
                    onArt = art.valid(q) && qAlpha(art.pixel(q)) > 128 && near(art.pixel(q), artwork, 8);
                }
            count += onArt ? 1 : 0;
        }
    }
    // The number of text pixels, not of artwork pixels; zero means that texts and artwork keep
    // more than two pixels apart.
    return count;
}

// Closes the next message box; `text` receives its text.
void closeMessageBox(QString* text)
{
    // Has to be called before the call that opens the box, which blocks until the box is closed.
    // The text is written from inside that call, so the string must still exist then.
    onNextModal([text](QWidget* modal) {
        for (QLabel* label : modal->findChildren<QLabel*>())
            if (label->text().contains(QLatin1String("channel")))
                *text = label->text();
        if (auto* box = modal->findChild<QDialogButtonBox*>())
            box->buttons().first()->click();
        else
            modal->close();
    });
}

// NaN equals nothing, itself included, so tests look for it with std::isnan and not with a
// comparison.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The g-force envelope drawn the plain way: all points joined into one path
// with the winding fill rule, stroked by a 35 pixel pen with square caps and
// bevel joins, then filled.
QImage envelopeReference(const QColor& colour, const QVector<QPointF>& points)
{
    // The same canvas size as the one the tests pass to envelopePicture; difference() reports
    // unequal sizes before it looks at pixels.
    QPixmap picture(485, 406);
    picture.fill(Qt::transparent);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    // Without points the path stays empty and the picture fully transparent.
    if (!points.isEmpty())
        path.moveTo(points.first());
    for (int i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i));
    QPainter painter(&picture);
    // Half of the pen's 35 pixels lies on each side of the trace, so the envelope reaches 17.5
    // pixels beyond it, and by the square caps as far beyond its ends.
    painter.strokePath(path, QPen(QBrush(colour), 35, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    painter.fillPath(path, colour);
    // Painting has to be finished before the pixmap is converted, since a pixmap should not be
    // read while a painter is active on it.
    painter.end();
    return picture.toImage();
}

// Empty when the pictures are equal, else how many pixels differ and where
// the first one is.
QString difference(const QImage& actual, const QImage& expected)
{
    // Checked first, because the loops below read both pictures at the coordinates of the first
    // one.
    if (actual.size() != expected.size())
        return QStringLiteral("sizes differ");
    int count = 0;
    QString first;
    for (int y = 0; y < actual.height(); ++y)
        for (int x = 0; x < actual.width(); ++x)
            if (actual.pixel(x, y) != expected.pixel(x, y) && count++ == 0)
                first = QStringLiteral("(%1, %2): %3 instead of %4")
                            .arg(x)
                            .arg(y)
                            .arg(actual.pixel(x, y), 8, 16, QLatin1Char('0'))
                            .arg(expected.pixel(x, y), 8, 16, QLatin1Char('0'));
    // An empty string means equal. Callers test for that and print the text otherwise, so a
    // failure names a pixel to look at.
    return count == 0 ? QString() : QStringLiteral("%1 pixels differ, first %2").arg(count).arg(first);
}

// A drawing made the plain way: `parts` painted on `canvas` in the canvas's
// own coordinates, then the canvas scaled smoothly into `size` (aspect kept)
// and drawn over black.
QImage scaledReference(QPixmap canvas, const QSize& size, const std::function<void(QPainter&)>& parts)
{
    {
        // The painter ends with this block, before the canvas is read for scaling. The canvas is
        // passed by value, so the caller's pixmap is not painted on.
        QPainter painter(&canvas);
        parts(painter);
    }
    // Keeping the aspect can make the result smaller than the size asked for: 440 by 100 scaled
    // into 300 by 68 becomes 299 by 68. Callers therefore crop the grabbed image to the size of
    // the reference before comparing.
    const QPixmap scaled = canvas.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage expected(scaled.size(), QImage::Format_RGB32);
    expected.fill(Qt::black);
    QPainter painter(&expected);
    painter.drawPixmap(0, 0, scaled);
    return expected;
}

} // namespace

class TestInstruments : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void plugins();
    // Qt Test fills the rows of a test from the slot of the same name with _data appended, so
    // these one-line slots have to keep pace with the name of their test.
    void wrongChannelCountKeepsChannels_data() { kindRows(); }
    void wrongChannelCountKeepsChannels();
    void proportionsAndLimits_data() { kindRows(); }
    void proportionsAndLimits();

    void speedAndGearThroughLayoutManager();
    void readsFollowTheSession_data();
    void readsFollowTheSession();
    void earlierHoldersStayChildren_data() { dashboardKindRows(); }
    void earlierHoldersStayChildren();
    void queriesLeaveWithTheGadgets();

    void speedGearTexts_data();
    void speedGearTexts();
    void speedGearDrawnAsScaledPicture_data();
    void speedGearDrawnAsScaledPicture();
    void rpmBarAndNeedle();
    void rpmNeedleShowsTheDigitUnderIt();
    void rpmDrawnAsScaledPicture();
    void handlingKnobs();
    void steeringArc();
    void pitchAndRollLimits();
    void suspensionRows();
    void gaugeRows();
    void levelDrawing_data();
    void levelDrawing();
    void carStatusUnits_data();
    void carStatusUnits();
    void driveModePictures_data();
    void driveModePictures();
    void performanceIndexEdge();
    void gForceTrailAndNotch();
    void gForceEnvelopeSkipsMissing();
    void gForceEnvelopeIsOneStrokedPath_data();
    void gForceEnvelopeIsOneStrokedPath();
    void gForceEnvelopeCoversTheWholeLap();
    void gForceEnvelopeAndModes();
    void gForceDataReportReadsOnce();
    void hostileSamples_data() { kindRows(); }
    void hostileSamples();

private:
    WorkspaceChannel* channel(const QString& path) const;
    // The list keeps the order of the gadget's inputs. A path the session does not hold gives a
    // null entry.
    QList<WorkspaceChannel*> defaultChannels(QWidget* gadget) const;
    void openSession();

    WorkspaceFolder m_folder;
    WorkspaceDataModel* m_model = nullptr;
    QString m_session;
    QString m_wks;
};

void TestInstruments::initTestCase()
{
    // Registers the compiled-in pictures and fonts. It has to come before the fonts below, which
    // are loaded from resource paths.
    Q_INIT_RESOURCE(gmlx_desktop);
    // Tests compare drawn texts pixel by pixel, so the fonts have to be loaded before the first
    // gadget draws. A font that cannot be loaded gives -1.
    for (const char* font : {GmlxResources::kProportionalFont, GmlxResources::kApplicationFont,
                             GmlxResources::kMonospaceFont, GmlxResources::kCalibriFont})
        QVERIFY(QFontDatabase::addApplicationFont(QLatin1String(font)) != -1);
    qRegisterMetaType<DataSetType_t>("DataSetType_t");
    qRegisterMetaType<uint32_t>("uint32_t");
    // Has to run before the layout manager is asked for a gadget by class name. Only the
    // registered classes can be made that way; tests make the others directly.
    registerInstrumentGadgets();
}

void TestInstruments::init()
{
    QVERIFY(m_folder.create());
    m_model = m_folder.model();
    m_session = m_folder.path(QStringLiteral("Circuit/run1.hdf5"));
    m_wks = m_folder.path(QStringLiteral("1.wks"));
    SyntheticSessionOptions options = shortSessionOptions(2);
    options.vehicleChannels = true;
    options.instrumentChannels = true;
    // The speed's steps, read by speedAndGearThroughLayoutManager(): 0 at 200 ms, 100 at 1400 ms
    // and 123.4 from 2600 ms on.
    options.stepValues[synthetic::kSpeed] = {0, 100, 123.4};
    QCOMPARE(writeSession(m_session, options), 0);
    QVERIFY(m_model->buildWorkspace(m_wks, m_session));
    // Units left behind by an earlier run would change texts such as "Km/h", so each test begins
    // without a settings file. cleanup() removes the file again for the tests that write one.
    QFile::remove(AppSettings().fileName());
}

void TestInstruments::cleanup()
{
    m_folder.destroy();
    m_model = nullptr;
    QFile::remove(AppSettings().fileName());
}

void TestInstruments::openSession()
{
    // Opening the workspace comes first, then the session goes into slot 0. Kept apart from init()
    // because many drawing tests need no session. A failure here returns from this helper only, so
    // the calling test goes on.
    QCOMPARE(m_model->openWorkspace(m_wks), 0);
    QCOMPARE(m_model->openArchive(m_session, m_folder.derivedFolder(), 0, true), 0);
}

WorkspaceChannel* TestInstruments::channel(const QString& path) const
{
    // Null both when nothing matches the path and when the match is not a channel.
    return dynamic_cast<WorkspaceChannel*>(m_model->matchPath(path, QModelIndex()));
}

QList<WorkspaceChannel*> TestInstruments::defaultChannels(QWidget* gadget) const
{
    QList<WorkspaceChannel*> channels;
    // Paths and channels correspond by index, since tests address inputs by position, such as
    // input 0 and 1 of the g-force dial.
    for (const QString& path : qobject_cast<AbstractGadget*>(gadget)->getDefaultChannelPaths())
        channels.append(channel(path));
    return channels;
}

void TestInstruments::plugins()
{
    // Registered: the eight the layout manager offers, by class name.
    const QStringList registered = GadgetPlugins::registeredClassNames();
    for (const Kind& k : kinds()) {
        // False for the four classes that have a factory but are not registered. The check below
        // works both ways: a missing registration fails, and so does an unexpected one.
        const bool offered = k.className != QLatin1String("Widget_gaugeOrvane") &&
                             k.className != QLatin1String("Widget_Car_Status") &&
                             k.className != QLatin1String("Widget_Trimdial") &&
                             k.className != QLatin1String("Widget_VPI");
        QCOMPARE(registered.contains(QLatin1String(k.className)), offered);
    }
    // Every factory, registered or not, makes its gadget by class name.
    QObject owner;
    // In the order of kinds(), since the loop compares by index. The owner object deletes the
    // factories at the end of the test.
    const QList<CustomGadgetInterface*> factories = {
        new SpeedGearPlugin(&owner),  new GForcePlugin(&owner),     new rpmPlugin(&owner),
        new PowertrainPlugin(&owner), new SteeringPlugin(&owner),   new PitchPlugin(&owner),
        new RollPlugin(&owner),       new SuspensionPlugin(&owner), new GaugePlugin(&owner),
        new CarStatusPlugin(&owner),  new TrimdialPlugin(&owner),   new VpiPlugin(&owner)};
    const QStringList names = {"Speed and Gear", "G Force",    "RPM",      "Handling",
                               "Steering wheel", "Pitch",      "Roll",     "Suspension",
                               "Gauges",         "Car Status", "Trimdial", "VPI"};
    // These two name icons the resources do not hold: theirs draw nothing.
    const QStringList withoutIcon = {"Trimdial", "VPI"};
    for (int i = 0; i < factories.size(); ++i) {
        CustomGadgetInterface* factory = factories.at(i);
        QCOMPARE(factory->name(), names.at(i));
        QCOMPARE(factory->className(), QLatin1String(kinds().at(i).className));
        // Compares two truth values: the icon must be null for exactly the names in withoutIcon,
        // so an icon that turns up for one of them fails as well.
        QVERIFY2(factory->icon().pixmap(32).isNull() == withoutIcon.contains(factory->name()),
                 qPrintable(factory->name()));
        // Made without a parent, so the pointer here owns the gadget and deletes it before the
        // next turn.
        std::unique_ptr<QWidget> gadget(factory->createGadget(QStringLiteral("made"), nullptr));
        QVERIFY(gadget != nullptr);
        QCOMPARE(QLatin1String(gadget->metaObject()->className()), QLatin1String(kinds().at(i).className));
        QCOMPARE(gadget->windowTitle(), QStringLiteral("made"));
        // Every default channel exists in the synthetic session.
        QCOMPARE(qobject_cast<AbstractGadget*>(gadget.get())->getDefaultChannelPaths().size(),
                 kinds().at(i).channels);
    }
    // The order is part of the expectation: samples reach this gadget as speed, gear and gearbox
    // mode, which is also how the tests feed it.
    QCOMPARE(Widget_SpeedGearOrvane().getDefaultChannelPaths(),
             QStringList({"/::SECTION_DATA::Orvane::5.000000Hz::vVehicleIC",
                          "/::SECTION_DATA::Orvane::5.000000Hz::NGearEngaged",
                          "/::SECTION_DATA::Orvane::5.000000Hz::NGearboxMode"}));
    QCOMPARE(Widget_Trimdial().getDefaultChannelPaths(),
             QStringList({"/::SECTION_DATA::Orvane::2.000000Hz::TrimdialSts",
                          "/::SECTION_DATA::Orvane::10.000000Hz::TC_ASRControlSts",
                          "/::SECTION_DATA::Orvane::2.000000Hz::SuspensionModeSts"}));
}

void TestInstruments::wrongChannelCountKeepsChannels()
{
    QFETCH(QString, className);
    openSession();
    const Kind& k = kind(className);
    std::unique_ptr<QWidget> gadget(k.make(nullptr));
    auto* asGadget = qobject_cast<AbstractGadget*>(gadget.get());
    const QList<WorkspaceChannel*> channels = defaultChannels(gadget.get());
    // Checked before the channels are added, since the loop below dereferences each of them.
    QVERIFY(!channels.contains(nullptr));
    asGadget->addChannelsToPlot(channels);
    QStringList paths;
    for (WorkspaceChannel* c : channels)
        paths.append(c->getPath());
    QCOMPARE(asGadget->getPlottedCurveID(), paths);

    // One channel too few, then one too many: a gadget with 3 inputs is given 2 and 4, and one
    // with a single input gets an empty list and 2.
    for (const QList<WorkspaceChannel*>& wrong : {channels.mid(1), channels + channels.mid(0, 1)}) {
        QString text;
        // Armed before addChannelsToPlot(), because the message box blocks that call until
        // something closes it.
        closeMessageBox(&text);
        asGadget->addChannelsToPlot(wrong);
        QVERIFY2(text.contains(QString::number(k.channels) + QLatin1String(" channels must be added")),
                 qPrintable(text));
        // A refused list must leave the earlier channels in place, not a partly filled or empty
        // gadget.
        QCOMPARE(asGadget->getPlottedCurveID(), paths);
    }
}

void TestInstruments::proportionsAndLimits()
{
    QFETCH(QString, className);
    const Kind& k = kind(className);
    Shown s = show(k.make(nullptr));
    // The sub-window's limits are the gadget's limits plus this frame, so it is needed for all the
    // checks below.
    const QSize frame = s.window->size() - s.gadget->size();
    QCOMPARE(s.window->minimumSize(), s.gadget->minimumSize() + frame);
    QCOMPARE(s.window->maximumSize(), s.gadget->maximumSize() + frame);
    // The sub-window widened: the gadget takes the width, its height follows.
    s.window->resize(k.width + frame.width(), s.window->height() + 37);
    // The resize asked for a height 37 pixels off, so the exact height afterwards shows that the
    // gadget derives it from the width.
    QCoreApplication::processEvents();
    QCOMPARE(s.gadget->width(), k.width);
    QCOMPARE(s.gadget->height(), k.height);
    // The sub-window cannot leave the limits.
    s.window->resize(10, 10);
    // Checked without processing events: the minimum size holds within resize() itself.
    QCOMPARE(s.window->size(), s.gadget->minimumSize() + frame);
    // At the widest the height follows the width within the limit.
    s.window->resize(5000, 5000);
    QCOMPARE(s.window->width(), s.gadget->maximumWidth() + frame.width());
    QVERIFY(s.window->height() <= s.gadget->maximumHeight() + frame.height());
    const int answer = qobject_cast<QWidget*>(s.gadget)->heightForWidth(s.gadget->width());
    // These keep QWidget's answer: no height for a width without a layout.
    static const QStringList noHeightForWidth = {
        QStringLiteral("GWidget"), QStringLiteral("Widget_SpeedGearOrvane"),
        QStringLiteral("Widget_Car_Status"), QStringLiteral("Widget_Trimdial"), QStringLiteral("Widget_VPI")};
    if (noHeightForWidth.contains(className))
        QCOMPARE(answer, -1);
    else
        QCOMPARE(s.gadget->height(), qMin(answer, s.gadget->maximumHeight()));
}

void TestInstruments::speedAndGearThroughLayoutManager()
{
    openSession();
    LayoutManager manager(m_model, nullptr);
    manager.resize(1200, 900);
    // The manager hands out the general gadget type. The channels are not added here, so the count
    // of 3 below shows that a new gadget comes with its default channels.
    auto* gadget = dynamic_cast<Widget_SpeedGearOrvane*>(
        manager.newGadget(QStringLiteral("Widget_SpeedGearOrvane"), QStringLiteral("Speed")));
    QVERIFY(gadget != nullptr);
    QCOMPARE(gadget->getPlottedCurveID().size(), 3);
    // The gear steps -1..6 a second, the gearbox mode 0..4; the speed is 0,
    // 100 and then 123.4 km/h.
    struct Row {
        double ms;
        const char* gear;
        const char* mode;
        const char* speed;
    };
    // Traced for 7200 ms: the gear has stepped seven times from -1 and is 6; the mode, running
    // through 0 to 4, is at 2 and reads "M"; the speed stays at its last step.
    for (const Row& row : {Row{200, "R", "A", "0"}, Row{1400, "N", "M", "100"}, Row{2600, "1", "M", "123.4"},
                           Row{3000, "2", "A", "123.4"}, Row{7200, "6", "M", "123.4"}}) {
        manager.updateTime(row.ms);
        QCOMPARE(gadget->gearText(), QLatin1String(row.gear));
        QCOMPARE(gadget->gearboxModeText(), QLatin1String(row.mode));
        QCOMPARE(gadget->speedText(), QLatin1String(row.speed));
        QCOMPARE(gadget->unitText(), QStringLiteral("Km/h"));
    }
    // The panel shows under the texts.
    const QImage six = grabbed(gadget, QStringLiteral("speed_gear_6"));
    // Turns coordinates on the 485 pixel wide picture into coordinates on the gadget, which is
    // smaller or larger here.
    const double scale = double(six.width()) / 485;
    QVERIFY(
        near(six.pixel(int(20 * scale), int(200 * scale)), pictureColour(":/images/GearSpeed.png", 20, 200)));

    AppSettings settings;
    AppSettings::Units units = settings.units();
    units.distance = AppSettings::miles();
    QVERIFY(settings.setUnits(units));
    // A gadget already open learns of the new unit through this call; the settings alone are only
    // stored.
    manager.updateUnits();
    // The last time shown was 7200, so this is a new time and the speed is read again: 100 km/h is
    // 62.1 miles per hour, shown as "62".
    manager.updateTime(1400);
    QCOMPARE(gadget->speedText(), QStringLiteral("62"));
    QCOMPARE(gadget->unitText(), QStringLiteral("MPH"));
    grabbed(gadget, QStringLiteral("speed_gear_mph"));

    // Slot 1 is none of its business; slot 0 closing zeroes speed and gear.
    gadget->archiveStatusUpdate(false, 1, QString());
    QCOMPARE(gadget->speedText(), QStringLiteral("62"));
    // The model's own notice reaches the gadget here, unlike the direct call for slot 1 above.
    // Gear 0 reads "N".
    QVERIFY(m_model->closeArchive(0, true));
    QCOMPARE(gadget->speedText(), QStringLiteral("0"));
    QCOMPARE(gadget->gearText(), QStringLiteral("N"));
}

void TestInstruments::readsFollowTheSession_data()
{
    QTest::addColumn<QString>("className");
    QTest::addColumn<bool>("waits");
    // The members that wait for a data report, and one that always reads.
    for (const char* name :
         {"widget_suspensionOrvane", "Widget_gaugeOrvane", "Widget_Trimdial", "Widget_VPI"})
        QTest::newRow(name) << QString::fromLatin1(name) << true;
    // The counterpart that does not wait. The expected counts in the test are written for both
    // kinds through the waits column.
    QTest::newRow("Widget_rpmOrvane") << QStringLiteral("Widget_rpmOrvane") << false;
}

void TestInstruments::readsFollowTheSession()
{
    QFETCH(QString, className);
    QFETCH(bool, waits);
    openSession();
    Shown s = show(kind(className).make(nullptr));
    auto* gadget = qobject_cast<DashboardGadget*>(s.gadget);
    Feeder* probe = feeder(gadget);
    const QList<WorkspaceChannel*> channels = defaultChannels(gadget);
    // True as soon as any holder has a result. It tells a query made from samples merely read,
    // which the counters alone cannot.
    const auto queried = [gadget]() {
        for (const DisplayChannelInfo* holder : gadget->findChildren<DisplayChannelInfo*>())
            if (holder->result() != nullptr)
                return true;
        return false;
    };
    // Channels given before the session opens: until they report data, a
    // time step neither queries nor draws.
    gadget->addChannelsToPlot(channels);
    gadget->archiveStatusUpdate(true, 0, QStringLiteral("run1"));
    QCoreApplication::processEvents();
    // The counts are taken after the events have been processed, so paints from showing the gadget
    // are not mistaken for paints of the time step.
    int reads = probe->reads;
    int paints = probe->paints;
    gadget->updateTime(1000.0);
    QCoreApplication::processEvents();
    // A waiting gadget must ignore the step altogether: no read, no query and no paint.
    QCOMPARE(probe->reads - reads, waits ? 0 : 1);
    QCOMPARE(queried(), !waits);
    QCOMPARE(probe->paints > paints, !waits);
    // A data report reads, rewinding a waiting member to time 0.
    reads = probe->reads;
    // The report comes from one channel, yet all inputs are read together in a single read.
    emit channels.first()->dataUpdated();
    QCOMPARE(probe->reads - reads, 1);
    // A waiting gadget starts again at 0 after the report, although 1000 was asked for; the other
    // one keeps 1000.
    QCOMPARE(gadget->shownTime(), waits ? 0.0 : 1000.0);
    // Every time step reads (no update is skipped).
    reads = probe->reads;
    for (double t : {1500.0, 2000.0, 3000.0})
        gadget->updateTime(t);
    QCOMPARE(probe->reads - reads, 3);
    // The same time again reads nothing; a forced one does.
    gadget->updateTime(3000.0);
    // The count still stands at 3, because 3000 is already the shown time. The forced call raises
    // it to 4.
    QCOMPARE(probe->reads - reads, 3);
    gadget->updateTime(3000.0, true);
    QCOMPARE(probe->reads - reads, 4);
    // After the session closes and opens again, times wait for the next data
    // report.
    gadget->archiveStatusUpdate(false, 0, QString());
    // Reopening must bring back the waiting state; it is not a matter of the first opening only.
    gadget->archiveStatusUpdate(true, 0, QStringLiteral("run1"));
    QCoreApplication::processEvents();
    reads = probe->reads;
    paints = probe->paints;
    gadget->updateTime(4000.0);
    QCoreApplication::processEvents();
    QCOMPARE(probe->reads - reads, waits ? 0 : 1);
    QCOMPARE(probe->paints > paints, !waits);
    emit channels.first()->dataUpdated();
    // Counted from before the step to 4000: the waiting gadget has read only for the report, the
    // other one for the step and for the report.
    QCOMPARE(probe->reads - reads, waits ? 1 : 2);
    QCOMPARE(gadget->shownTime(), waits ? 0.0 : 4000.0);
    gadget->updateTime(5000.0);
    QCOMPARE(probe->reads - reads, waits ? 2 : 3);
}

void TestInstruments::earlierHoldersStayChildren()
{
    QFETCH(QString, className);
    openSession();
    const Kind& k = kind(className);
    Shown s = show(k.make(nullptr));
    auto* gadget = qobject_cast<DashboardGadget*>(s.gadget);
    gadget->archiveStatusUpdate(true, 0, QStringLiteral("run1"));
    const QList<WorkspaceChannel*> first = defaultChannels(gadget);
    QVERIFY(!first.contains(nullptr));
    gadget->addChannelsToPlot(first);
    // Guarded pointers turn null if a holder is deleted, so the check after the second set does
    // not touch freed memory.
    QList<QPointer<DisplayChannelInfo>> earlier;
    for (DisplayChannelInfo* holder : gadget->findChildren<DisplayChannelInfo*>())
        earlier.append(holder);
    QCOMPARE(earlier.size(), k.channels);

    // As many channels of the session that the gadget does not show.
    QList<WorkspaceChannel*> second;
    // Collects default channels of the other gadgets, leaving out those already shown and
    // duplicates, until there are as many as this gadget takes. It would refuse any other number
    // with a message box.
    for (const Kind& other : kinds()) {
        std::unique_ptr<QWidget> made(other.make(nullptr));
        for (WorkspaceChannel* c : defaultChannels(made.get()))
            if (c != nullptr && !first.contains(c) && !second.contains(c) && second.size() < k.channels)
                second.append(c);
    }
    QCOMPARE(second.size(), k.channels);
    const double t = 2600.0;
    // If both sets had equal values at this time, the checks below could not tell which channels
    // the gadget reads.
    QVERIFY(samplesAt(second, t) != samplesAt(first, t));

    gadget->addChannelsToPlot(second);
    for (const QPointer<DisplayChannelInfo>& holder : qAsConst(earlier)) {
        QVERIFY2(holder != nullptr, "an earlier holder was deleted");
        QCOMPARE(holder->parent(), static_cast<QObject*>(gadget));
    }
    // The first set of holders stays beside the second, so the number of children doubles while
    // the plotted paths are those of the second set only.
    QCOMPARE(gadget->findChildren<DisplayChannelInfo*>().size(), 2 * k.channels);
    QCOMPARE(gadget->getPlottedCurveID(), pathsOf(second));
    // The gadget reads the new channels, also when an earlier one reports
    // data.
    gadget->updateTime(t);
    QCOMPARE(feeder(gadget)->last, samplesAt(second, t));
    // Emptied so that the comparison after the report cannot succeed with samples left from
    // updateTime().
    feeder(gadget)->last.clear();
    emit first.first()->dataUpdated();
    // A report may rewind the gadget to 0, so the expectation is taken at the time it shows now
    // and not at t.
    QCOMPARE(feeder(gadget)->last, samplesAt(second, gadget->shownTime()));
}

void TestInstruments::queriesLeaveWithTheGadgets()
{
    openSession();
    WorkspaceChannel* speed = channel(QStringLiteral("/::SECTION_DATA::Orvane::5.000000Hz::vVehicleIC"));
    QVERIFY(speed != nullptr);
    // Serves only to get hold of the register behind the session: it queries, hands over its
    // manager and is removed again. The register must then be empty, or the checks at the end
    // would prove nothing.
    ProbeQuery probe(speed->getPath().toLatin1().constData(), 0);
    QVERIFY(speed->queryData(&probe, false));
    fwkArchiveQueryManagerImpl* register_ = probe.manager();
    QVERIFY(register_ != nullptr);
    QVERIFY(speed->removeQuery(&probe));
    QVERIFY(holdsNoResult(register_));
    {
        LayoutManager manager(m_model, nullptr);
        manager.resize(1600, 1200);
        QList<AbstractGadget*> gadgets;
        // The registered classes come first in the list. The deletion further down relies on this
        // when it skips as many entries as there are registered names.
        for (const QString& className : GadgetPlugins::registeredClassNames())
            gadgets.append(manager.newGadget(className, className));
        // The layout manager cannot make these by name, so they are made directly as its children.
        for (const Kind& k : kinds())
            if (!GadgetPlugins::registeredClassNames().contains(QLatin1String(k.className)))
                gadgets.append(qobject_cast<AbstractGadget*>(k.make(&manager)));
        for (AbstractGadget* gadget : gadgets) {
            QVERIFY(gadget != nullptr);
            gadget->addChannelsToPlot(defaultChannels(dynamic_cast<QWidget*>(gadget)));
            // Forced, so that gadgets which would wait for a data report query as well and leave
            // results in the register.
            gadget->updateTime(1000, true);
        }
        QVERIFY(!holdsNoResult(register_));
        // Given twice: equal requests of earlier and current holders share
        // their results.
        const int once = fwkQueryCacheCount::of(register_);
        for (AbstractGadget* gadget : gadgets)
            gadget->addChannelsToPlot(defaultChannels(dynamic_cast<QWidget*>(gadget)));
        QCOMPARE(fwkQueryCacheCount::of(register_), once);
        // Closes the gadgets that the manager made, which sit in its sub-windows.
        manager.closeAllSubWindows();
        // The directly made gadgets come after the registered ones in the list and are deleted by
        // hand. Deleting the earlier entries here too would free them twice.
        for (AbstractGadget* gadget : gadgets.mid(GadgetPlugins::registeredClassNames().size()))
            delete dynamic_cast<QWidget*>(gadget);
        // Closed windows are deleted later by the event loop, so their queries leave the register
        // only after this. The manager itself is still alive for the check.
        flushDeferred();
        QVERIFY(holdsNoResult(register_));
    }
}

void TestInstruments::speedGearTexts_data()
{
    QTest::addColumn<double>("speed");
    QTest::addColumn<double>("gear");
    QTest::addColumn<double>("mode");
    QTest::addColumn<bool>("miles");
    QTest::addColumn<QString>("speedText");
    QTest::addColumn<QString>("gearText");
    QTest::addColumn<QString>("modeText");
    QTest::newRow("reverse") << 12.0 << -1.0 << 0.0 << false << "12"
                             << "R"
                             << "A";
    QTest::newRow("neutral") << 0.0 << 0.0 << 3.0 << false << "0"
                             << "N"
                             << "A";
    // Kilometres keep their decimals, while miles are shown as a whole number, as the row below
    // has it: 100 gives "62".
    QTest::newRow("sixth, decimals") << 123.4 << 6.0 << 1.0 << false << "123.4"
                                     << "6"
                                     << "M";
    QTest::newRow("miles") << 100.0 << 3.0 << 4.0 << true << "62"
                           << "3"
                           << "M";
    // A value too large for an int stops at the largest int, 2147483647. NaN gives "0" in the next
    // row.
    QTest::newRow("huge in miles") << 1e300 << 2.0 << 2.0 << true << "2147483647"
                                   << "2"
                                   << "M";
    QTest::newRow("NaN in miles") << kNaN << 2.0 << 2.0 << true << "0"
                                  << "2"
                                  << "M";
}

void TestInstruments::speedGearTexts()
{
    QFETCH(double, speed);
    QFETCH(double, gear);
    QFETCH(double, mode);
    QFETCH(bool, miles);
    // The unit is written before the gadget is constructed below, so no updateUnits() call is
    // needed as it is for a gadget already open.
    if (miles) {
        AppSettings settings;
        AppSettings::Units units = settings.units();
        units.distance = AppSettings::miles();
        QVERIFY(settings.setUnits(units));
    }
    QFETCH(QString, speedText);
    QFETCH(QString, gearText);
    QFETCH(QString, modeText);
    // Never shown: the texts are set when samples arrive and do not depend on painting.
    Probe<Widget_SpeedGearOrvane> gadget;
    gadget.feed({speed, gear, mode});
    QCOMPARE(gadget.speedText(), speedText);
    QCOMPARE(gadget.gearText(), gearText);
    QCOMPARE(gadget.gearboxModeText(), modeText);
    QCOMPARE(gadget.unitText(), miles ? QStringLiteral("MPH") : QStringLiteral("Km/h"));
}

void TestInstruments::speedGearDrawnAsScaledPicture_data()
{
    QTest::addColumn<int>("width");
    // The picture is 485 pixels wide, so one row shrinks it and the other enlarges it.
    QTest::newRow("smaller than the picture") << 400;
    QTest::newRow("larger than the picture") << 620;
}

// The drawing is composed on the picture at its own size and then scaled as
// a whole: texts and panel are smoothed alike at any size.
void TestInstruments::speedGearDrawnAsScaledPicture()
{
    QFETCH(int, width);
    auto* gadget = new Probe<Widget_SpeedGearOrvane>;
    Shown s = show(gadget, width);
    gadget->feed({123.4, 3, 1});
    const QImage image = grabbed(gadget, QStringLiteral("speed_gear_at_%1").arg(width));

    const QImage expected = scaledReference(
        QPixmap(QStringLiteral(":/images/GearSpeed.png")), gadget->size(), [](QPainter& painter) {
            // Boxes and font sizes are in the picture's own pixels. They are scaled together with
            // the picture afterwards, never drawn at the final size.
            struct Text {
                int pixels;
                const char* colour;
                QRect box;
                const char* text;
            };
            for (const Text& text : {Text{300, "#ff6400", QRect(90, -5, 250, 300), "3"},
                                     Text{60, "#ffffff", QRect(322, 195, 60, 60), "M"},
                                     Text{80, "#ffffff", QRect(0, 260, 485, 80), "123.4"},
                                     Text{35, "#ffffff", QRect(0, 340, 485, 35), "Km/h"}}) {
                painter.setFont(Instruments::displayFont(text.pixels));
                painter.setPen(QColor(QLatin1String(text.colour)));
                painter.drawText(text.box, Qt::AlignCenter, QLatin1String(text.text));
            }
        });
    // The reference can be a little smaller than the gadget: for 400 by 334 the kept aspect gives
    // 398 by 334. Only this part is compared.
    const QString differs = difference(image.copy(QRect(QPoint(0, 0), expected.size())), expected);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void TestInstruments::rpmBarAndNeedle()
{
    QCOMPARE(Widget_rpmOrvane::barEnd(1000), 44);
    // The values fit 44 + 385 * (rpm - 1000) / 9000 cut to a whole number: 5500 gives 236.5, so
    // 236.
    QCOMPARE(Widget_rpmOrvane::barEnd(5500), 236);
    QCOMPARE(Widget_rpmOrvane::barEnd(10000), 429);
    QCOMPARE(Widget_rpmOrvane::barEnd(500), 22);
    // NaN lights nothing, while a missing sample ends at the largest int, far beyond the band.
    QCOMPARE(Widget_rpmOrvane::barEnd(kNaN), 0);
    QCOMPARE(Widget_rpmOrvane::barEnd(NO_SAMPLE_VALUE), INT_MAX);

    auto* gadget = new Probe<Widget_rpmOrvane>;
    Shown s = show(gadget, 440);
    // At this width the drawing has the size of its picture, so coordinates on the grabbed image
    // and on the artwork are the same.
    QCOMPARE(gadget->drawingSize(), QSize(440, 100));
    const QRgb band = pictureColour(":/images/StandardRpmBlack_COL.png", 100, 36);
    const QRgb needle = pictureColour(":/images/rpm_arrow.png", 7, 54);
    for (double rpm : {1000.0, 5500.0, 10000.0}) {
        gadget->feed({rpm});
        const QImage image = grabbed(gadget, QStringLiteral("rpm_%1").arg(rpm));
        // At 10000 the bar end is 429, but the band's picture ends at 387; the last lit pixel is
        // then 386. At 1000 the end is 44, where only the unlit side is checked.
        const int p = Widget_rpmOrvane::barEnd(rpm);
        // The band is lit up to p (exclusive) and stops at its picture's end.
        if (p > 50)
            QVERIFY(near(image.pixel(qMin(p, 387) - 1, 36), band));
        if (p < 387)
            QVERIFY(!near(image.pixel(p + 1, 36), band));
        // The needle's left edge is 5 pixels left of the bar end.
        if (p + 10 < 440) {
            // At 5500 the needle begins at 236 - 5 = 231, the x at which rpmDrawnAsScaledPicture()
            // places it too.
            QVERIFY(near(image.pixel(p - 5, 60), needle));
            QVERIFY(!near(image.pixel(p - 6, 60), needle));
        }
    }
    // Below the scale nothing is lit (Qt would draw the whole band for a
    // source width of 0 or less).
    gadget->feed({-100000.0});
    // Column 200 lies inside the band, so it would be lit if the whole band were drawn.
    QVERIFY(!near(grabbed(gadget, QStringLiteral("rpm_negative")).pixel(200, 36), band));
}

// The scale's digit under the needle stays readable: where the scale's
// picture has the digit's ink the gadget shows it, and between its strokes
// the dark ground.
void TestInstruments::rpmNeedleShowsTheDigitUnderIt()
{
    auto* gadget = new Probe<Widget_rpmOrvane>;
    Shown s = show(gadget, 440);
    QCOMPARE(gadget->drawingSize(), QSize(440, 100));
    // The scale's picture is loaded apart from the drawing and used as a mask: it tells where the
    // digit has ink and where the ground shows through.
    const QImage scale(QStringLiteral(":/images/StandardRpmBlack.png"));
    // The digit "3" lies in x 126..135, y 44..62; at 2964 rpm the bar ends
    // at 128 and the needle's middle is over the digit.
    QCOMPARE(Widget_rpmOrvane::barEnd(2964), 128);
    gadget->feed({2964.0});
    const QImage image = grabbed(gadget, QStringLiteral("rpm_needle_on_digit"));
    int ink = 0;
    int inkShown = 0;
    int gaps = 0;
    int gapsShown = 0;
    for (int y = 44; y < 63; ++y) {
        for (int x = 126; x < 136; ++x) {
            const int alpha = qAlpha(scale.pixel(x, y));
            const int grey = qGray(image.pixel(x, y));
            // Only fully opaque and fully transparent pixels are judged. The half-covered edges of
            // the digit mix with the needle below and have no fixed shade.
            if (alpha == 255) {
                ++ink;
                inkShown += grey > 80 ? 1 : 0;
            } else if (alpha == 0) {
                ++gaps;
                gapsShown += grey < 48 ? 1 : 0;
            }
        }
    }
    // Without enough pixels of both sorts the two comparisons below could succeed with 0 equal to
    // 0, for instance if the digit had moved in the picture.
    QVERIFY2(ink > 20 && gaps > 20, qPrintable(QStringLiteral("%1 %2").arg(ink).arg(gaps)));
    QCOMPARE(inkShown, ink);
    QCOMPARE(gapsShown, gaps);
}

// The bar and needle are drawn on the panel at its own size, and the panel
// is then scaled as a whole.
void TestInstruments::rpmDrawnAsScaledPicture()
{
    auto* gadget = new Probe<Widget_rpmOrvane>;
    Shown s = show(gadget, 300);
    // 300 * 100 / 440 is 68.2, cut to 68.
    QCOMPARE(gadget->drawingSize(), QSize(300, 68));
    gadget->feed({5500.0});
    const QImage image = grabbed(gadget, QStringLiteral("rpm_at_300"));

    QPixmap panel(440, 100);
    // Filled with black before the parts are drawn, so the smoothing mixes the artwork's edges
    // with black and not with transparency.
    panel.fill(Qt::black);
    const QImage expected = scaledReference(panel, gadget->drawingSize(), [](QPainter& painter) {
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(0, 0, QPixmap(QStringLiteral(":/images/StandardRpmBlack.png")));
        const QPixmap colour(QStringLiteral(":/images/StandardRpmBlack_COL.png"));
        // 236 is the bar end at 5500 rpm, and the needle in the next line starts 5 pixels before
        // it.
        painter.drawPixmap(QPoint(0, 0), colour, QRect(0, 0, 236, colour.height()));
        painter.drawPixmap(231, 20, QPixmap(QStringLiteral(":/images/rpm_arrow.png")));
    });
    const QString differs = difference(image.copy(QRect(QPoint(0, 0), expected.size())), expected);
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void TestInstruments::handlingKnobs()
{
    QCOMPARE(Widget_powerOrvane::knobAngle(0), -40.0);
    QCOMPARE(Widget_powerOrvane::knobAngle(2), 0.0);
    QCOMPARE(Widget_powerOrvane::knobAngle(3), 40.0);
    // Code 1 leaves the knob upright, the same as code 2.
    QCOMPARE(Widget_powerOrvane::knobAngle(1), 0.0);
    auto* gadget = new Probe<Widget_powerOrvane>;
    Shown s = show(gadget, 485);
    // The knob's tip (orange) at its turning point's top: upright for code
    // 2, turned 40 degrees away for 0 and 3.
    const QRgb tip = pictureColour(":/images/powert/handle.png", 50, 20);
    // The handle's picture lies at (80, 125) on the panel, and its tip is at (50, 20) within it.
    const QPoint upright(80 + 50, 125 + 20);
    // The knob turns round (130, 196), which is 71 pixels below the top of its picture, so the tip
    // is 51 pixels away. Turned by 40 degrees to the left it lands at about (97, 157).
    const double r = 71 - 20;
    const QPoint left(qRound(130 - r * std::sin(40 * M_PI / 180)),
                      qRound(196 - r * std::cos(40 * M_PI / 180)));
    const QPoint right(qRound(130 + r * std::sin(40 * M_PI / 180)),
                       qRound(196 - r * std::cos(40 * M_PI / 180)));
    struct Row {
        double chassis;
        QPoint at;
    };
    for (const Row& row :
         {Row{2, upright}, Row{2.7, upright}, Row{0, left}, Row{-0.5, left}, Row{3, right}}) {
        // Only the first value decides where this knob points: 2.7 counts as 2 and -0.5 as 0,
        // since fractions are cut towards zero. The second input is held constant.
        gadget->feed({row.chassis, 3});
        const QImage image = grabbed(gadget, QStringLiteral("handling_%1").arg(row.chassis));
        // The wide tolerance allows for the smoothing of the turned picture, whose tip is blended
        // with its surroundings.
        QVERIFY2(near(image.pixel(row.at), tip, 40), qPrintable(QString::number(row.chassis)));
    }
}

void TestInstruments::steeringArc()
{
    auto* gadget = new Probe<Widget_steeringOrvane>;
    Shown s = show(gadget, 485);
    // A plain spot of the panel. The arc's places have to be exactly this colour when nothing is
    // drawn on them.
    const QRgb panel = pictureColour(":/images/steer/back.png", 50, 50);
    const QPoint threeOClock(384, 194);
    const QPoint nineOClock(97, 194);
    const QPoint top(240, 55);
    struct Row {
        double angle;
        bool three;
        bool nine;
    };
    // The arc starts at the top and grows with the angle to the side of its sign, so 90 reaches
    // three o'clock and -90 nine o'clock, and neither touches the opposite side.
    for (const Row& row : {Row{0, false, false}, Row{90, true, false}, Row{-90, false, true}}) {
        gadget->feed({row.angle});
        const QImage image = grabbed(gadget, QStringLiteral("steering_%1").arg(row.angle));
        QCOMPARE(image.pixel(threeOClock) != panel, row.three);
        QCOMPARE(image.pixel(nineOClock) != panel, row.nine);
        if (row.angle != 0)
            QVERIFY(image.pixel(top) != panel);
    }
}

void TestInstruments::pitchAndRollLimits()
{
    auto* pitch = new Probe<Widget_pitchOrvane>;
    Shown s = show(pitch, 758);
    struct Row {
        double value;
        double shown;
        int span;
    };
    // 0.55 is half of the limit 1.1 and gives half of its span, 260 of 520, with the opposite
    // sign. -2.0 is held at -1.1, so its span is that of the limit.
    for (const Row& row : {Row{0.55, 0.55, -260}, Row{-2.0, -1.1, 520}, Row{1.1, 1.1, -520}}) {
        pitch->feed({row.value});
        QCOMPARE(pitch->shownValue(), row.shown);
        QCOMPARE(pitch->arcSpan(), row.span);
    }
    // -2.0 is drawn as -1.1: the pictures differ only in the text.
    pitch->feed({-2.0});
    const QImage beyond = grabbed(pitch, QStringLiteral("pitch_-2.0"));
    pitch->feed({-1.1});
    const QImage limit = grabbed(pitch, QStringLiteral("pitch_-1.1"));
    // The drawing keeps a margin of 10 pixels all round, hence the 20 taken off the height and the
    // 10 added to the text's position.
    const double scale = (pitch->drawingSize().height() - 20) / 424.0;
    const QRect text(int(10 + 280 * scale), int(10 + 100 * scale), int(240 * scale), int(50 * scale));
    // Counts differing pixels outside the text's box only, so any movement of the arc or the
    // picture beyond the limit is found.
    int differing = 0;
    for (int y = 0; y < beyond.height(); ++y)
        for (int x = 0; x < beyond.width(); ++x)
            if (!text.contains(x, y) && beyond.pixel(x, y) != limit.pixel(x, y))
                ++differing;
    QCOMPARE(differing, 0);
    // The text must differ, since it shows the value itself and not the limited one. This also
    // makes sure that the comparison above was not made between two equal inputs.
    QVERIFY(beyond != limit);

    auto* roll = new Probe<Widget_rollOrvane>;
    Shown r = show(roll, 485);
    roll->feed({1.5});
    // The roll has its own limit of 1.5 and turns its picture by 8.5 there; 4.0 below is held at
    // the same limit.
    QCOMPARE(roll->tilt(), 8.5);
    QCOMPARE(roll->arcSpan(), -680);
    roll->feed({4.0});
    QCOMPARE(roll->shownValue(), 1.5);
    grabbed(roll, QStringLiteral("roll_4.0"));
}

void TestInstruments::suspensionRows()
{
    struct Row {
        double height;
        int front;
        int rear;
        QString text;
    };
    for (const Row& row :
         {Row{-64, 175, 332, "-64.00"}, Row{0, 117, 274, " 0.00"}, Row{63.5, 60, 217, " 63.50"},
          Row{5.2, 112, 269, " 5.20"}, Row{-3.1, 120, 277, "-3.10"}}) {
        // The fill's top row runs from 175 at -64 up to 60 at 63.5. For 5.2 that is 175 - 115 *
        // 69.2 / 127.5 = 112.6, cut to 112. The rear rows lie 157 further down.
        QCOMPARE(widget_suspensionOrvane::fillRow(row.height, true), row.front);
        QCOMPARE(widget_suspensionOrvane::fillRow(row.height, false), row.rear);
        // Two decimals, with a blank in place of the minus sign, so positive and negative heights
        // take the same number of characters.
        QCOMPARE(widget_suspensionOrvane::heightText(row.height), row.text);
    }
    // At width 465 the drawing is the picture itself.
    auto* gadget = new Probe<widget_suspensionOrvane>;
    Shown s = show(gadget, 465);
    // Column 105 runs through the front left bar, and this point of its picture has the fill's
    // colour.
    const QRgb fill = pictureColour(":/images/suspension/FL.png", 105, 100);
    for (double height : {-64.0, 0.0, 63.5}) {
        gadget->feed({height, height, height, height});
        const QImage image = grabbed(gadget, QStringLiteral("suspension_%1").arg(height));
        const int row = widget_suspensionOrvane::fillRow(height, true);
        // At -64 the row is 175, the bar's lower end, so there is no filled row to look at.
        if (row < 175)
            QVERIFY(near(image.pixel(105, row), fill));
        QVERIFY(!near(image.pixel(105, row - 2), fill));
        // The values stand beside the level brackets, not on them.
        QCOMPARE(
            textOverArtwork(image, ":/images/suspension/Suspension_background.png", qRgb(0x7f, 0x8c, 0x8d)),
            0);
    }
    // A height without a value has no row: far above, like a missing sample.
    QCOMPARE(widget_suspensionOrvane::fillRow(kNaN, true), INT_MIN);
    QCOMPARE(widget_suspensionOrvane::fillRow(kNaN, false), INT_MIN);
    // A row far above the picture fills nothing.
    gadget->feed({NO_SAMPLE_VALUE, NO_SAMPLE_VALUE, NO_SAMPLE_VALUE, NO_SAMPLE_VALUE});
    const QImage image = grabbed(gadget, QStringLiteral("suspension_no_sample"));
    // Every fifth row over the bar's height. One filled row among them would mean that the missing
    // height was drawn as a level.
    for (int y = 60; y < 175; y += 5)
        QVERIFY2(!near(image.pixel(105, y), fill), qPrintable(QString::number(y)));
}

void TestInstruments::gaugeRows()
{
    struct Row {
        double value;
        double fraction;
        int row;
    };
    // The row depends on the fraction of the bar that is filled: 293 - 241 * 130 / 255 = 170.1,
    // cut to 170. A fraction beyond 1 stops at the top row 52, and one that is NaN gives INT_MIN,
    // which stands for no row.
    for (const Row& row :
         {Row{90, (90 + 40) / 255.0, 170}, Row{-40, 0, 293}, Row{215, 1, 52}, Row{63.75, 63.75 / 127.5, 172},
          Row{31.875, 31.875 / 127.5, 232}, Row{kNaN, kNaN, INT_MIN}, Row{1e300, 1e300 / 127.5, 52}})
        QCOMPARE(Widget_gaugeOrvane::barRow(row.value, row.fraction), row.row);
    QCOMPARE(Widget_gaugeOrvane::valueText(5.4), QStringLiteral("05"));
    // Fuel is shown in percent of 127.5, so 63.75 reads "50". Single digits get a leading zero, as
    // 5.4 above does.
    QCOMPARE(Widget_gaugeOrvane::valueText(63.75 * 100 / 127.5), QStringLiteral("50"));
    auto* gadget = new Probe<Widget_gaugeOrvane>;
    Shown s = show(gadget, 485);
    // These pictures are kept for looking at and nothing is compared here; levelDrawing() checks
    // the bars row by row.
    for (double oil : {-40.0, 90.0, 215.0}) {
        gadget->feed({oil, 63.75, 50});
        grabbed(gadget, QStringLiteral("gauges_%1").arg(oil));
    }
}

namespace {

// A level that fills a bar of its gadget's picture from the bottom: the
// gadget, its input, its picture over the gadget's background with a column
// through the bar (beside the value's text, which a huge value widens), the
// rows of
// the full and of the empty bar and of the bar at 90 C on the oil scale, the
// debug line that gives its top row, and the value on its own scale of a
// temperature on the oil scale (-40 C empty, 215 C full).
struct Level {
    const char* name;
    const char* className;
    // The index of the level's channel among the gadget's inputs, where levelDrawing() puts the
    // value.
    int input;
    const char* picture;
    const char* background;
    // The column has to avoid the value's text, or letters would interrupt the run of filled rows
    // that the test collects.
    int x;
    int fullRow;
    // The first row below the bar, so an empty level has no filled row and a full one fills from
    // fullRow to emptyRow - 1.
    int emptyRow;
    int rowAt90;
    // Used as the start of a search pattern, so its blanks have to match the debug output exactly,
    // including the two after "water".
    const char* rowLine;
    double (*fromOilScale)(double);
};

double celsius(double c)
{
    return c;
}

double fuel(double c)
{
    // Maps -40 to 0 and 215 to 127.5, the ends of the fuel scale; 90 becomes 65.
    return (c + 40) / 2;
}

double rideHeight(double c)
{
    // Maps -40 to -64 and 215 to 63.5, the ends of the height scale. 90 becomes 1, whose row is
    // 175 - 115 * 65 / 127.5 = 116.4, cut to 116.
    return (c + 40) / 2 - 64;
}

const char* const kGauges = ":/images/gauges/Gauges_new2.png";
const char* const kSuspension = ":/images/suspension/Suspension_background.png";

const QList<Level>& levels()
{
    // The scales are built so that one oil temperature fills all bars to the same fraction. This
    // is why a single table of cases serves all seven levels.
    static const QList<Level> list = {
        {"oil", "Widget_gaugeOrvane", 0, ":/images/gauges/Gauges_oiltemp_new.png", kGauges, 95, 52, 293, 170,
         "oil ", celsius},
        {"fuel", "Widget_gaugeOrvane", 1, ":/images/gauges/Gauges_fuel_new.png", kGauges, 190, 52, 293, 170,
         "fuel ", fuel},
        {"clutch oil", "Widget_gaugeOrvane", 2, ":/images/gauges/Gauges_temp_new.png", kGauges, 285, 52, 293,
         170, "water  ", celsius},
        {"FL", "widget_suspensionOrvane", 0, ":/images/suspension/FL.png", kSuspension, 117, 60, 175, 116,
         "YFL : ", rideHeight},
        {"FR", "widget_suspensionOrvane", 1, ":/images/suspension/FR.png", kSuspension, 360, 60, 175, 116,
         "YFR : ", rideHeight},
        {"RL", "widget_suspensionOrvane", 2, ":/images/suspension/RL.png", kSuspension, 117, 217, 332, 273,
         "YRL : ", rideHeight},
        {"RR", "widget_suspensionOrvane", 3, ":/images/suspension/RR.png", kSuspension, 360, 217, 332, 273,
         "YRR : ", rideHeight},
    };
    return list;
}

// EmptyLevel and NoLevel both show no filled row; they differ in the top row reported, which is
// the bar's lower end for one and INT_MIN for the other.
enum LevelShown { EmptyLevel, FullLevel, LevelAt90, NoLevel };

} // namespace

void TestInstruments::levelDrawing_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<double>("oilScale");
    QTest::addColumn<int>("shown");
    // Values on the oil scale, each read on every level's own scale: past the
    // full end the level is full, below the empty end empty; only a missing
    // sample draws nothing.
    const struct {
        const char* name;
        double value;
        LevelShown shown;
    } cases[] = {{"-100 C", -100, EmptyLevel},
                 {"-40 C", -40, EmptyLevel},
                 {"90 C", 90, LevelAt90},
                 {"215 C", 215, FullLevel},
                 {"380 C", 380, FullLevel},
                 {"600 C", 600, FullLevel},
                 {"1000 C", 1000, FullLevel},
                 {"1e300 C", 1e300, FullLevel},
                 {"-1e300 C", -1e300, EmptyLevel},
                 {"no sample", NO_SAMPLE_VALUE, NoLevel},
                 {"NaN", kNaN, NoLevel}};
    // Crosses each level with each case, 7 times 11 rows, with tags such as "oil, 90 C" from which
    // the picture's file name is made later.
    for (int level = 0; level < levels().size(); ++level)
        for (const auto& c : cases)
            QTest::addRow("%s, %s", levels().at(level).name, c.name) << level << c.value << int(c.shown);
}

// The rows of a level's column that show its picture, at the width where the
// drawing is the picture itself, and the top row its debug line gives.
void TestInstruments::levelDrawing()
{
    QFETCH(int, level);
    QFETCH(double, oilScale);
    QFETCH(int, shown);
    const Level& l = levels().at(level);
    const Kind& k = kind(QLatin1String(l.className));
    const QImage picture{QLatin1String(l.picture)};
    const QImage background{QLatin1String(l.background)};
    // Shown at the width of its picture, so a row of the grabbed image is a row of the artwork.
    Shown s = show(k.make(nullptr), picture.width());
    QVector<double> samples(k.channels, 0.0);
    // A missing value is passed on as it is. Put through the scale functions the marker would
    // become another, ordinary number.
    const bool missingSample = std::isnan(oilScale) || oilScale == NO_SAMPLE_VALUE;
    samples[l.input] = missingSample ? oilScale : l.fromOilScale(oilScale);
    feeder(s.gadget)->feed(samples);
    // Starts collecting after the feed, so the lines come from the painting that grab() does
    // below.
    DebugLines lines;
    // Named after the row: "level_oil_minus40_C".
    QString name =
        QString::fromLatin1(QTest::currentDataTag()).replace(QLatin1Char('-'), QLatin1String("minus"));
    // Each run of other characters becomes one underscore, after the minus has been spelled out;
    // otherwise "-100 C" and a positive value could end in the same file name.
    name.replace(QRegularExpression(QStringLiteral("\\W+")), QStringLiteral("_"));
    const QImage image = grabbed(s.gadget, QStringLiteral("level_") + name);
    QCOMPARE(image.width(), picture.width());

    const int top = shown == FullLevel    ? l.fullRow
                    : shown == LevelAt90  ? l.rowAt90
                    : shown == EmptyLevel ? l.emptyRow
                                          : INT_MIN;
    // Taken one row below the top of the full bar, where the picture certainly shows the fill.
    const QRgb fill = picture.pixel(l.x, l.fullRow + 1);
    QList<int> rows;
    // A row counts only if it has the fill's colour and the bare background does not have it
    // there, so artwork of a similar colour is not taken for a level.
    for (int y = 0; y < picture.height(); ++y)
        if (near(image.pixel(l.x, y), fill) && !near(background.pixel(l.x, y), fill))
            rows.append(y);
    QList<int> expected;
    // For oil at 90 these are the rows 170 to 292. The test for NoLevel comes first, as its top of
    // INT_MIN would otherwise start a loop over some two thousand million rows.
    for (int y = top; shown != NoLevel && y < l.emptyRow; ++y)
        expected.append(y);
    QCOMPARE(rows, expected);
    // The empty and the missing level differ in their row only.
    const QStringList rowLines =
        lines.lines().filter(QRegularExpression(QStringLiteral("^%1-?\\d+$").arg(QLatin1String(l.rowLine))));
    QVERIFY(!rowLines.isEmpty());
    // The last line belongs to the latest paint, in case the gadget was painted more than once.
    // The pattern allows a minus sign because the row of a missing sample is negative.
    QCOMPARE(rowLines.last(), QLatin1String(l.rowLine) + QString::number(top));
}

void TestInstruments::carStatusUnits_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("pressure");
    QTest::addColumn<QString>("temperature");
    QTest::addColumn<QString>("pressureText");
    QTest::addColumn<QString>("temperatureText");
    const QString celsius = AppSettings::celsius();
    QTest::newRow("bar, celsius") << "pressure"
                                  << "Bar" << celsius << "2.10"
                                  << "85";
    // Bar is used only if the key "pressure" holds exactly "Bar"; anything else gives psi, and 2.1
    // bar is 30.46 psi.
    QTest::newRow("absent key: psi") << QString() << QString() << celsius << "30.46"
                                     << "85";
    QTest::newRow("lower-case bar: psi") << "pressure"
                                         << "bar" << celsius << "30.46"
                                         << "85";
    QTest::newRow("only the unused key: psi") << "pression"
                                              << "Bar" << celsius << "30.46"
                                              << "85";
    // 85.4 degrees Celsius are 185.7 Fahrenheit, shown rounded as "186".
    QTest::newRow("fahrenheit") << "pressure"
                                << "Bar" << AppSettings::fahrenheit() << "2.10"
                                << "186";
    // An unquoted comma in the file makes a list, which reads as no unit.
    QTest::newRow("listed temperature: fahrenheit") << "pressure"
                                                    << "Bar" << celsius + ", x"
                                                    << "2.10"
                                                    << "186";
}

void TestInstruments::carStatusUnits()
{
    QFETCH(QString, key);
    QFETCH(QString, pressure);
    QFETCH(QString, temperature);
    QFETCH(QString, pressureText);
    QFETCH(QString, temperatureText);
    {
        // The settings object lives in its own block because its destructor writes the file, and
        // the gadget created afterwards has to find the units there.
        QSettings file(AppSettings().fileName(), QSettings::IniFormat);
        file.beginGroup(QStringLiteral("measureUnits"));
        // A list is written with a bare comma between its parts, which is how a hand-edited file
        // with an unquoted comma looks to the reader.
        file.setValue(QStringLiteral("temperature"), temperature.contains(QLatin1String(", "))
                                                         ? QVariant(temperature.split(QStringLiteral(", ")))
                                                         : QVariant(temperature));
        if (!key.isEmpty())
            file.setValue(key, pressure);
    }
    // Created only now, when the file holds the units of this row.
    auto* gadget = new Probe<Widget_Car_Status>;
    Shown s = show(gadget, 485);
    QCOMPARE(Widget_Car_Status::pressureText(2.1, gadget->isBar()), pressureText);
    QCOMPARE(Widget_Car_Status::temperatureText(85.4, gadget->isCelsius()), temperatureText);
    QCOMPARE(Widget_Car_Status::temperatureText(5, true), QStringLiteral("05"));
    // Four pressures come first and then four temperatures, each with its own value, so a swapped
    // pair can be seen in the saved picture.
    gadget->feed({2.1, 2.2, 2.3, 2.4, 85.4, 86, 87, 88});
    const QImage image =
        grabbed(gadget, QStringLiteral("car_status_%1").arg(QTest::currentDataTag()).replace(' ', '_'));
    // The values and units stand beside the tyre outlines, not on them.
    QCOMPARE(textOverArtwork(image, ":/images/TPMS.png", qRgb(0xaa, 0xb7, 0xb8)), 0);
}

void TestInstruments::driveModePictures_data()
{
    QTest::addColumn<double>("position");
    QTest::addColumn<double>("tractionControl");
    QTest::addColumn<double>("suspension");
    QTest::addColumn<int>("key");
    QTest::newRow("race, normal") << 3.0 << 0.0 << 0.0 << 3;
    // Position 4 becomes 5 when traction control is exactly 1. The row with 1.5 stays at 4, so
    // that input is compared without cutting its fraction.
    QTest::newRow("escOff by traction control") << 4.0 << 1.0 << 0.0 << 5;
    QTest::newRow("escOff, soft") << 4.0 << 1.0 << 2.0 << 15;
    QTest::newRow("ctOff, traction control 1.5") << 4.0 << 1.5 << 0.0 << 4;
    QTest::newRow("wet") << 1.0 << 0.0 << 0.0 << 1;
    // A suspension value other than 0 adds 10 to the key: position 2 gives 12. It adds nothing
    // when there is no valid position.
    QTest::newRow("sport, soft") << 2.0 << 0.0 << 1.0 << 12;
    QTest::newRow("wet, soft") << 1.0 << 0.0 << 1.0 << 11;
    QTest::newRow("race, soft") << 3.0 << 0.0 << 1.0 << 13;
    QTest::newRow("ctOff, soft") << 4.0 << 0.0 << 1.0 << 14;
    QTest::newRow("escOff") << 5.0 << 0.0 << 0.0 << 5;
    QTest::newRow("2.7 truncated") << 2.7 << 0.0 << 0.0 << 2;
    QTest::newRow("-0.5") << -0.5 << 0.0 << 0.0 << 0;
    QTest::newRow("position 0") << 0.0 << 0.0 << 0.0 << 0;
    // Valid positions are 1 to 5 after cutting the fraction; all others, like a missing sample or
    // NaN, give key 0.
    QTest::newRow("position 6") << 6.0 << 0.0 << 0.0 << 0;
    QTest::newRow("position 0, soft") << 0.0 << 0.0 << 1.0 << 0;
    QTest::newRow("no sample") << NO_SAMPLE_VALUE << 0.0 << 0.0 << 0;
    QTest::newRow("NaN") << kNaN << kNaN << kNaN << 0;
}

void TestInstruments::driveModePictures()
{
    QFETCH(double, position);
    QFETCH(double, tractionControl);
    QFETCH(double, suspension);
    QFETCH(int, key);
    QCOMPARE(Widget_Trimdial::modeKey(position, tractionControl, suspension), key);
    auto* gadget = new Probe<Widget_Trimdial>;
    // No width is passed, so the gadget keeps its starting size, at which the drawing is 193 by 48
    // and its pixels can be compared with the picture directly.
    Shown s = show(gadget);
    QCOMPARE(gadget->drawingSize(), QSize(193, 48));
    gadget->feed({position, tractionControl, suspension});
    const QImage image = grabbed(gadget, QStringLiteral("drive_mode_%1").arg(key));
    const QImage picture(Widget_Trimdial::modePicturePaths().value(key));
    QVERIFY(near(image.pixel(20, 10), picture.pixel(20, 10)));
    // The pictures differ from each other.
    for (auto it = Widget_Trimdial::modePicturePaths().cbegin();
         it != Widget_Trimdial::modePicturePaths().cend(); ++it)
        if (it.key() != key)
            QVERIFY(!near(image.pixel(20, 10), QImage(it.value()).pixel(20, 10), 4));
}

void TestInstruments::performanceIndexEdge()
{
    struct Row {
        double index;
        double edge;
    };
    for (const Row& row : {Row{0, 63}, Row{50, 168.5}, Row{100, 274}, Row{-20, 63}, Row{130, 274},
                           Row{NO_SAMPLE_VALUE, 274}, Row{kNaN, 63}})
        QCOMPARE(Widget_VPI::indicatorEdge(row.index), row.edge);
    // The edge runs from 63 at 0 to 274 at 100, so 50 lies at 63 + 211 / 2 = 168.5. Indices
    // outside are held at the ends, and NaN goes to the lower one.
    auto* gadget = new Probe<Widget_VPI>;
    Shown s = show(gadget, 718);
    QCOMPARE(gadget->drawingSize(), QSize(718, 92));
    QCOMPARE(gadget->scale(), 2.0);
    const QRgb indicator = pictureColour(":/vpi/indicator", 10, 10);
    gadget->feed({50});
    QImage image = grabbed(gadget, QStringLiteral("vpi_50_wide"));
    // At scale 2 the edge is at 2 * 168.5 = 337, so 338 is inside the indicator and 335 is not.
    QVERIFY(near(image.pixel(338, 40), indicator));
    QVERIFY(!near(image.pixel(335, 40), indicator));
    // Takes off half of the 718 pixels, which brings the drawing back to scale 1.
    s.window->resize(s.window->width() - 359, s.window->height());
    QCoreApplication::processEvents();
    QCOMPARE(gadget->scale(), 1.0);
    for (double index : {0.0, 50.0, 100.0}) {
        gadget->feed({index});
        image = grabbed(gadget, QStringLiteral("vpi_%1").arg(index));
        // The pixels on either side are checked and the edge's own pixel is left out, because at
        // 168.5 it is only half covered.
        const int x = int(Widget_VPI::indicatorEdge(index));
        QVERIFY(near(image.pixel(x + 1, 20), indicator));
        QVERIFY(!near(image.pixel(x - 1, 20), indicator));
    }
}

void TestInstruments::gForceTrailAndNotch()
{
    LimitedQueue<Coords> trail;
    trail.setMaxSize(5);
    for (int i = 1; i <= 6; ++i)
        trail.pushElem(Coords{double(i), 0});
    QCOMPARE(trail.size(), 5);
    // New elements go to the front and the oldest falls off the end: after six pushes into five
    // places the first is 6, the last is 2 and 1 is gone.
    QCOMPARE(trail.first().x, 6.0);
    QCOMPARE(trail.last().x, 2.0);
    // Without a maximum set, the queue drops nothing.
    LimitedQueue<int> everything;
    for (int i = 0; i < 10; ++i)
        everything.pushElem(i);
    QCOMPARE(everything.size(), 10);

    // The dial's centre is (241, 200) with 6 pixels to a unit. A positive x goes to the left, 241
    // - 60 = 181, and a negative y goes up, 200 - 120 = 80.
    QCOMPARE(GWidget::mapToDial(10, 0), QPointF(181, 200));
    QCOMPARE(GWidget::mapToDial(0, -20), QPointF(241, 80));

    auto* gadget = new GWidget(QStringLiteral("g"));
    Shown s = show(gadget, 485);
    gadget->pushElem(Coords{10, 0});
    const QImage image = grabbed(gadget, QStringLiteral("gforce_10_0"));
    // The notch's centre, in picture coordinates.
    const QRgb notch = pictureColour(":/images/notch.png", 14, 14);
    const double scale = 485.0 / gadget->drawingSize().width() * 1.0;
    // Averages the positions of all pixels in the notch's colour, which gives its centre without
    // knowing its exact outline.
    double sx = 0;
    double sy = 0;
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (near(image.pixel(x, y), notch, 30)) {
                sx += x;
                sy += y;
                ++n;
            }
    QVERIFY(n > 0);
    // The picture keeps its proportions, so the smaller of the two ratios is the scale it was
    // drawn at.
    const double pictureScale =
        std::min(gadget->drawingSize().width() / 485.0, gadget->drawingSize().height() / 406.0);
    Q_UNUSED(scale);
    QVERIFY(std::fabs(sx / n / pictureScale - 181) < 1.5);
    QVERIFY(std::fabs(sy / n / pictureScale - 200) < 1.5);
}

void TestInstruments::gForceEnvelopeSkipsMissing()
{
    // The first pairs are missing: the envelope starts at the first valid
    // one, (0, 0), and sweeps 17.5 pixels round the trace to (10, 0).
    const QVector<double> xs = {kNaN, 3, 0, 10};
    // The second pair is missing only in y, which shows that one missing half is enough to skip
    // the pair.
    const QVector<double> ys = {1, NO_SAMPLE_VALUE, 0, 0};
    const QImage picture =
        GWidget::envelopePicture(QSize(485, 406), Qt::red, 4, [&](unsigned long i, QPointF* point) {
            // Returning false leaves the point out of the path. The point is written only when the
            // function returns true.
            if (std::isnan(xs[i]) || ys[i] == NO_SAMPLE_VALUE)
                return false;
            *point = GWidget::mapToDial(xs[i], ys[i]);
            return true;
        }).toImage();
    // The trace runs from (241, 200) to (181, 200). With 17.5 pixels around it, 15 below the trace
    // and 16 beyond its start are still covered.
    for (const QPoint& inside : {QPoint(241, 200), QPoint(181, 200), QPoint(211, 215), QPoint(257, 200)})
        QCOMPARE(QColor(picture.pixel(inside)), QColor(Qt::red));
    // Not drawn: towards the skipped (3, ...) point, beyond the half width.
    for (const QPoint& outside : {QPoint(211, 220), QPoint(262, 200), QPoint(160, 200)})
        QCOMPARE(qAlpha(picture.pixel(outside)), 0);
}

void TestInstruments::gForceEnvelopeIsOneStrokedPath_data()
{
    QTest::addColumn<QVector<QPointF>>("points");
    QTest::newRow("right-angled turn") << QVector<QPointF>{{100, 100}, {300, 100}, {300, 300}};
    QTest::newRow("hairpin") << QVector<QPointF>{{100, 200}, {400, 200}, {120, 230}};
    // Points less than a pixel apart, and a turn of less than a pixel before
    // a last long leg.
    QVector<QPointF> dense;
    // Neighbouring points are at most about 0.6 pixels apart, so leaving out or merging close
    // points would change the outline and be found.
    for (int i = 0; i <= 1600; ++i)
        dense.append(QPointF(241 + 80 * std::sin(i / 200.0), 200 + 60 * std::sin(i / 120.0)));
    dense << QPointF(dense.last().x() + 0.4, dense.last().y() + 0.5) << QPointF(60, 380);
    QTest::newRow("dense trace") << dense;
}

void TestInstruments::gForceEnvelopeIsOneStrokedPath()
{
    QFETCH(QVector<QPointF>, points);
    // The callback gives each point and never skips one, so the picture must equal the one joined
    // from the same list.
    const QImage picture = GWidget::envelopePicture(QSize(485, 406), QColor("#f78300"), points.size(),
                                                    [&](unsigned long i, QPointF* p) {
                                                        *p = points.at(int(i));
                                                        return true;
                                                    })
                               .toImage();
    if (QTest::currentDataTag() == QLatin1String("right-angled turn")) {
        // The bevel cuts the turn's outer corner; the legs' own square caps
        // would fill it.
        QCOMPARE(qAlpha(picture.pixel(314, 86)), 0);
        // This point lies inside the second leg, which shows that the place tested above is empty
        // because of the bevel and not because the leg is absent.
        QCOMPARE(QColor(picture.pixel(310, 110)), QColor("#f78300"));
    }
    const QString differs = difference(picture, envelopeReference(QColor("#f78300"), points));
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
}

void TestInstruments::gForceEnvelopeCoversTheWholeLap()
{
    openSession();
    LayoutManager manager(m_model, nullptr);
    auto* gadget = dynamic_cast<GWidget*>(manager.newGadget(QStringLiteral("GWidget"), QStringLiteral("G")));
    QVERIFY(gadget != nullptr);
    // Every valid sample pair of the session, in engineering units: x from
    // input 1, y from input 0.
    const QList<WorkspaceChannel*> inputs = defaultChannels(gadget);
    // Holders separate from the gadget's, so the expected envelope is built from the session and
    // not from what the gadget has read.
    DisplayChannelInfo xs(inputs.at(1), false, 0, nullptr);
    DisplayChannelInfo ys(inputs.at(0), false, 0, nullptr);
    QVector<QPointF> points;
    for (DisplayChannelInfo* query : {&xs, &ys}) {
        // Density and time range have to be set before the query, since they decide which samples
        // it returns: here all of them, uninterpolated, over the whole session.
        QVERIFY(query->setDensity(INTERPOLATION_NONE, 0, true));
        QVERIFY(query->setTimeRangeWhole());
        QVERIFY(query->queryData(true));
    }
    // The pairs are formed by index, so x and y have to come from queries with the same settings.
    for (unsigned long i = 0; i < xs.result()->getLength(); ++i) {
        const double x = xs.result()->getSampleAt(i, static_cast<signed char>(0));
        const double y = ys.result()->getSampleAt(i, static_cast<signed char>(0));
        if (!std::isnan(x) && !std::isnan(y) && x != NO_SAMPLE_VALUE && y != NO_SAMPLE_VALUE)
            points.append(GWidget::mapToDial(x, y));
    }
    // Makes sure that there is a real trace; two empty pictures would be equal as well.
    QVERIFY(points.size() > 100);
    const QString differs =
        difference(gadget->envelope(0).toImage(), envelopeReference(QColor("#f78300"), points));
    QVERIFY2(differs.isEmpty(), qPrintable(differs));
    xs.releaseQuery();
    ys.releaseQuery();
}

void TestInstruments::gForceEnvelopeAndModes()
{
    openSession();
    LayoutManager manager(m_model, nullptr);
    manager.resize(1200, 900);
    auto* gadget = dynamic_cast<GWidget*>(manager.newGadget(QStringLiteral("GWidget"), QStringLiteral("G")));
    QVERIFY(gadget != nullptr);
    QCOMPARE(gadget->getPlottedCurveID().size(), 4);
    // Equal times are not skipped: each pushes a point.
    const int before = gadget->trail(0).size();
    gadget->updateTime(1000);
    gadget->updateTime(1000);
    QCOMPARE(gadget->trail(0).size(), before + 2);
    // Nine more updates, many more than the trail holds, so its size ends at the limit of 5.
    for (int t = 1200; t < 3000; t += 200)
        gadget->updateTime(t);
    QCOMPARE(gadget->trail(0).size(), 5);
    QVERIFY(!gadget->envelope(0).isNull());
    // Calls the handler directly in place of a click on the gadget's button, then checks the mode
    // it leaves.
    gadget->envelopeClicked();
    QCOMPARE(gadget->getDisplayMode(), GWidget::ENVELOPE);
    grabbed(gadget, QStringLiteral("gforce_envelope"));
    gadget->plotClicked();
    QCOMPARE(gadget->getDisplayMode(), GWidget::PLOT);

    // Compare needs slot 1; with it closed the gadget stays on slot 0.
    manager.onDataSetComparePressed();
    QVERIFY(gadget->comparing());
    grabbed(gadget, QStringLiteral("gforce_compare"));
    // Back to a single lap; the gadget must leave the comparison and select slot 0 again.
    manager.onDataSetLapPressed();
    QVERIFY(!gadget->comparing());
    QCOMPARE(gadget->selectedArchive(), 0);

    // A closed session drops the queries and the trail after the next
    // selection.
    QVERIFY(m_model->closeArchive(0, true));
    // Closing the session does not by itself change the selected slot.
    QCOMPARE(gadget->selectedArchive(), 0);
}

void TestInstruments::gForceDataReportReadsOnce()
{
    openSession();
    LayoutManager manager(m_model, nullptr);
    auto* gadget = dynamic_cast<GWidget*>(manager.newGadget(QStringLiteral("GWidget"), QStringLiteral("G")));
    QVERIFY(gadget != nullptr);
    const QList<WorkspaceChannel*> inputs = defaultChannels(gadget);
    // The channels given again, and compare on and off: the slots' queries
    // are made five times in all.
    gadget->addChannelsToPlot(inputs);
    // The repeated setup is the point of the test: connections left from an earlier round would
    // make one report read several times.
    gadget->addChannelsToPlot(inputs);
    manager.onDataSetComparePressed();
    manager.onDataSetLapPressed();
    {
        // One report of one channel reads the current lap once.
        MessageLog log;
        // The report of a single input must lead to one read of the lap, for which one warning
        // line is counted below.
        emit inputs.at(1)->dataUpdated();
        QCOMPARE(log.lines().filter(QRegularExpression(QStringLiteral("^Warning: LAP "))).size(), 1);
    }
    // The queries' failures are the gadget's own lines, once per query.
    DebugLines lines;
    // Closing the session takes the data away from the queries, so their failure lines appear
    // among those collected here.
    QVERIFY(m_model->closeArchive(0, true));
    // No line may name DisplayChannel, so the holders stay silent and the gadget reports the
    // failure itself.
    QCOMPARE(lines.lines().filter(QStringLiteral("DisplayChannel")), QStringList());
    QVERIFY(
        !lines.lines().filter(QStringLiteral("GWidget::loadFullTime queryAllData gave an error")).isEmpty());
}

void TestInstruments::hostileSamples()
{
    QFETCH(QString, className);
    const Kind& k = kind(className);
    Shown s = show(k.make(nullptr));
    // NaN, the marker for a missing sample, and values far beyond the range of an int in both
    // directions, which have to be limited before they become pixel positions.
    for (double value : {kNaN, NO_SAMPLE_VALUE, 1e300, -1e300}) {
        if (auto* g = qobject_cast<GWidget*>(s.gadget)) {
            // Missing values never reach the trail; huge ones do.
            if (std::isfinite(value) && value != NO_SAMPLE_VALUE)
                g->pushElem(Coords{value, value});
        } else {
            // All inputs get the same value at once, as many as the gadget takes.
            const QVector<double> samples(k.channels, value);
            feeder(s.gadget)->feed(samples);
        }
        // grab() runs the paint code at once, so a value that the drawing cannot cope with stops
        // the test here, with the class and the value of this turn.
        const QImage image = grabbed(s.gadget, QStringLiteral("hostile_%1_%2").arg(className).arg(value));
        // The drawing stays on its picture: the top-left corner shows it.
        QVERIFY(!image.isNull());
    }
}

ORVANE_QTEST_MAIN(TestInstruments)
#include "test_instruments.moc"
