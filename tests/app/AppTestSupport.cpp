/*
 * Turns unexpected warnings into test failures, measures text in pictures and builds workspace
 * fixtures in temporary folders. exec puts checkingHandler on top of Qt Test's handler; from then
 * on a warning or critical message goes to the open MessageLogs, is compared with the allow-list
 * and then the expectations, and at last reaches Qt Test. An expectation must be registered before
 * its message and in the same test function. Expectations and open logs share one mutex, since
 * messages may come from other threads. The picture helpers compare relative luminance, while
 * TextRecorder catches texts in a paint engine and reads no pixels.
 */
#include "AppTestSupport.h"

#include "Model/TreeItem.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "Model/WorkspaceItem.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QMutex>
#include <QMutexLocker>
#include <QPaintEngine>
#include <QRegularExpression>
#include <QSet>
#include <QThread>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>

namespace AppTestSupport {

// --- messages -----------------------------------------------------------------

// Adds a warning or critical message to every open MessageLog.
void logMessage(QtMsgType type, const QString& message);

namespace {

// Warnings the application writes on purpose while it works normally.
struct AllowedMessage {
    QtMsgType type;
    const char* pattern; // matched against the whole message
};

const AllowedMessage kAllowedMessages[] = {
    // WorkspaceFilterModel::getChannelsDesc() logs the whole catalogue on
    // every call.
    {QtWarningMsg, R"(QMap\(\(".*)"},
    // QwtPlotExt::addCompareCurve names the channel of every reference curve.
    {QtWarningMsg, R"(NAME ".*")"},
    // The g-force gadget logs the session lap's pedals at every time it reads.
    {QtWarningMsg, R"(LAP  \S+ \S+)"},
    // Not the application's: the offscreen platform of the tests, whenever a
    // window is shown.
    {QtWarningMsg, R"(This plugin does not support propagateSizeHints\(\))"},
    // The delta plot's plug-in writes its class name between two rules
    // whenever it is asked for it.
    {QtWarningMsg, R"(-{22}|DiffTimePlot)"},
    // The layout manager writes each gadget action whenever it sets the
    // video actions (slot 0 opened or closed).
    {QtWarningMsg, R"(QAction\(0x[0-9a-f]+.*\))"},
    // The main window writes the family of each font it registers at start
    // (the compiled-in fonts are DejaVu and Carlito).
    {QtWarningMsg, R"((DejaVu Sans( Condensed| Mono)?|Carlito))"},
};

// Covers one message: takeExpectation removes it on its first match, so a warning written twice
// needs two. Tied to its test function, one left unmet cannot excuse a message of a later
// function.
struct Expectation {
    QtMsgType type;
    QRegularExpression pattern;
    QByteArray function; // the test function that expects it
};

QtMessageHandler testlibHandler = nullptr;
// Guards expectations, openLog and the lines of the logs. It is not recursive, so code holding it
// must not write a warning: checkingHandler would wait for the same lock.
QMutex expectationsLock;
QList<Expectation> expectations;
// Atomic because the handler runs on whichever thread writes the message.
QAtomicInt unexpectedCount;
// The innermost open MessageLog (guarded by expectationsLock).
MessageLog* openLog = nullptr;

// Empty while no test function runs, so an expectation made there meets only messages written in
// that state.
QByteArray runningFunction()
{
    const char* function = QTest::currentTestFunction();
    return function != nullptr ? QByteArray(function) : QByteArray();
}

// Takes the expectation of the running test function that `message` meets.
bool takeExpectation(QtMsgType type, const QString& message)
{
    QMutexLocker locker(&expectationsLock);
    const QByteArray function = runningFunction();
    for (int i = 0; i < expectations.size(); ++i) {
        const Expectation& e = expectations.at(i);
        // The match is not anchored here: a regular expression may meet part of the message, while
        // expectMessage anchors plain text itself.
        if (e.type == type && e.function == function && e.pattern.match(message).hasMatch()) {
            // `e` refers into the list and is invalid after the removal, hence the immediate
            // return.
            expectations.removeAt(i);
            return true;
        }
    }
    return false;
}

void checkingHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    const bool checked = type == QtWarningMsg || type == QtCriticalMsg;
    if (checked)
        logMessage(type, message);
    // The order of the tests matters: an allowed message never uses up an expectation, and
    // takeExpectation, which changes the list, runs only for the rest.
    const bool unexpected = checked && !isAllowedMessage(type, message) && !takeExpectation(type, message);
    // Qt Test logs the message, or swallows one the test ignores.
    testlibHandler(type, context, message);
    if (!unexpected) {
        return;
    }
    unexpectedCount.ref();
    // qFail marks the running test function, so it is kept to the application's thread. A message
    // from a worker thread goes to stderr and fails the program through unexpectedCount in exec.
    // The application object must exist by now.
    const bool inTestFunction = QThread::currentThread() == QCoreApplication::instance()->thread() &&
                                QTest::currentTestFunction() != nullptr;
    const QByteArray report =
        QByteArray(type == QtWarningMsg ? "Unexpected warning: " : "Unexpected critical: ") +
        message.toUtf8() +
        " (expect it with AppTestSupport::expectMessage, or allow it in "
        "AppTestSupport::isAllowedMessage when the application writes it by design)";
    if (inTestFunction) {
        // Qt may supply no source position with a message; the failure then points at this file.
        if (context.file != nullptr) {
            QTest::qFail(report.constData(), context.file, context.line);
        } else {
            QTest::qFail(report.constData(), __FILE__, __LINE__);
        }
    } else {
        std::fprintf(stderr, "%s\n", report.constData());
    }
}

void expect(QtMsgType type, const QRegularExpression& pattern)
{
    QMutexLocker locker(&expectationsLock);
    expectations.append(Expectation{type, pattern, runningFunction()});
}

} // namespace

bool isAllowedMessage(QtMsgType type, const QString& message)
{
    for (const AllowedMessage& allowed : kAllowedMessages) {
        // The pattern has to cover the whole message, and the dot also matches line breaks: the
        // QMap entry accepts a dump over several lines, but not one with text before "QMap".
        if (allowed.type == type &&
            QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(allowed.pattern)),
                               QRegularExpression::DotMatchesEverythingOption)
                .match(message)
                .hasMatch()) {
            return true;
        }
    }
    return false;
}

int exec(QObject* testObject, int argc, char** argv)
{
    // Qt Test installs its handler when it starts logging and does not pass
    // warnings on: the checking handler goes on top of it.
    QTest::qInit(testObject, argc, argv);
    testlibHandler = qInstallMessageHandler(checkingHandler);
    int failures = QTest::qRun();
    // Undone in reverse order, so that Qt Test's cleanup finds its own handler installed.
    qInstallMessageHandler(testlibHandler);
    QTest::qCleanup();
    // Messages from other threads or between test functions failed no function. With two of them
    // and no other failure the result becomes 1 here.
    if (failures == 0 && unexpectedCount.loadAcquire() > 0) {
        std::fprintf(stderr, "FAIL: %d unexpected warning(s) outside the test functions\n",
                     unexpectedCount.loadAcquire());
        failures = 1;
    }
    return failures;
}

// Both registrations are needed: ignoreMessage makes Qt Test swallow the message, and fail the
// function if it never comes, while expect keeps checkingHandler from reporting it.
void expectMessage(QtMsgType type, const char* message)
{
    QTest::ignoreMessage(type, message);
    expect(type, QRegularExpression(QRegularExpression::anchoredPattern(
                     QRegularExpression::escape(QString::fromUtf8(message)))));
}

void expectMessage(QtMsgType type, const QRegularExpression& pattern)
{
    QTest::ignoreMessage(type, pattern);
    expect(type, pattern);
}

void logMessage(QtMsgType type, const QString& message)
{
    QMutexLocker locker(&expectationsLock);
    const QString line = QLatin1String(type == QtWarningMsg ? "Warning: " : "Critical: ") + message;
    // From the innermost log outwards, so an enclosing log also gets the lines of those opened
    // within it.
    for (MessageLog* log = openLog; log != nullptr; log = log->m_outer)
        log->m_lines.append(line);
}

namespace {
// One list and one saved handler serve the whole program, so only one DebugLines may live at a
// time: a second would save debugLinesHandler as its own predecessor, which would then call
// itself.
QStringList debugLines;
QtMessageHandler handlerBeforeDebugLines = nullptr;

void debugLinesHandler(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtDebugMsg) {
        debugLines.append(message);
    }
    // Passing on all types keeps the warning checks of exec working while a DebugLines lives.
    handlerBeforeDebugLines(type, context, message);
}
} // namespace

DebugLines::DebugLines()
{
    debugLines.clear();
    handlerBeforeDebugLines = qInstallMessageHandler(debugLinesHandler);
}

DebugLines::~DebugLines()
{
    qInstallMessageHandler(handlerBeforeDebugLines);
}

QStringList DebugLines::lines() const
{
    return debugLines;
}

MessageLog::MessageLog()
{
    QMutexLocker locker(&expectationsLock);
    m_outer = openLog;
    openLog = this;
}

MessageLog::~MessageLog()
{
    QMutexLocker locker(&expectationsLock);
    // Logs close in the reverse order of their opening.
    openLog = m_outer;
}

QStringList MessageLog::lines() const
{
    // The copy is made under the lock, as another thread may be adding a line.
    QMutexLocker locker(&expectationsLock);
    return m_lines;
}

// --- pictures -----------------------------------------------------------------

namespace {

// Runs from 0 for black to 1 for white, the three weights adding up to 1. The channels are made
// linear first: a grey of 128 gives about 0.216, not 0.5.
double relativeLuminance(QRgb rgb)
{
    auto linear = [](int channel) {
        const double c = channel / 255.0;
        // Channels up to 10 (10 / 255 = 0.0392) take the straight part, 11 and above the power
        // curve.
        return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(qRed(rgb)) + 0.7152 * linear(qGreen(rgb)) + 0.0722 * linear(qBlue(rgb));
}

} // namespace

QRgb groundColour(const QImage& image)
{
    // One format for any source picture; RGB_MASK then drops the alpha byte, so colours differing
    // only in alpha count as one. A null image has no pixels and yields 0.
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> counts;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            ++counts[rgb.pixel(x, y) & RGB_MASK];
    QRgb ground = 0;
    int most = 0;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // On a tie the colour met first in the hash stays, and that order is not defined.
        if (it.value() > most) {
            most = it.value();
            ground = it.key();
        }
    }
    return ground;
}

double contrastRatio(QRgb first, QRgb second)
{
    const double a = relativeLuminance(first);
    const double b = relativeLuminance(second);
    // Independent of the argument order: black and white give 1.05 / 0.05 = 21, equal colours 1.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QRgb textColour(const QImage& image)
{
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QSet<QRgb> colours;
    for (int y = 0; y < rgb.height(); ++y)
        for (int x = 0; x < rgb.width(); ++x)
            colours.insert(rgb.pixel(x, y) & RGB_MASK);
    const QRgb background = groundColour(rgb);
    const double ground = relativeLuminance(background);
    // Starting from the ground makes a picture of a single colour return that colour, hence a
    // contrast of 1.
    QRgb text = background;
    // The absolute distance serves light text on dark as well as dark on light. Blended glyph
    // edges lie nearer to the ground and lose to the core.
    for (const QRgb colour : qAsConst(colours))
        if (std::fabs(relativeLuminance(colour) - ground) > std::fabs(relativeLuminance(text) - ground))
            text = colour;
    return text;
}

double textContrast(const QImage& image)
{
    if (image.isNull())
        return 1.0;
    return contrastRatio(textColour(image), groundColour(image));
}

class TextRecorder::Engine : public QPaintEngine {
public:
    // Claiming all features keeps QPainter from emulating any, so positions arrive untransformed
    // and the transform comes through updateState.
    Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}

    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // The painter flags only what changed, so the last transform and pen are kept between calls.
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyTransform)
            m_transform = state.transform();
        if (state.state() & QPaintEngine::DirtyPen)
            m_colour = state.pen().color();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        // `p` is the left end of the baseline: at (10, 30) with ascent 12, descent 3 and width 40
        // the box is (10, 18), 40 by 15. For rotated text mapRect then gives the upright bounding
        // rectangle.
        const QRectF box(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        texts.append({item.text(), m_transform.mapRect(box), m_colour});
    }
    Type type() const override { return QPaintEngine::User; }

    // begin does not clear the list, so painting twice on one recorder adds up the texts.
    QList<TextRecorder::Text> texts;

private:
    QTransform m_transform;
    QColor m_colour;
};

TextRecorder::TextRecorder(const QSize& size) : m_size(size), m_engine(new Engine)
{
}

// Defined here because unique_ptr needs the complete Engine to delete it, and the header only
// declares that class.
TextRecorder::~TextRecorder() = default;

QList<TextRecorder::Text> TextRecorder::texts() const
{
    return m_engine->texts;
}

QPaintEngine* TextRecorder::paintEngine() const
{
    return m_engine.get();
}

int TextRecorder::metric(PaintDeviceMetric metric) const
{
    switch (metric) {
    case PdmWidth:
        return m_size.width();
    case PdmHeight:
        return m_size.height();
    case PdmWidthMM:
        // Millimetres at 96 dpi, 25.4 / 96 in whole numbers: 480 pixels give 127. Multiplying
        // first keeps the division from cutting the factor to 0.
        return m_size.width() * 254 / 960;
    case PdmHeightMM:
        return m_size.height() * 254 / 960;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
        return 96;
    case PdmDevicePixelRatioScaled:
        // The ratio 1 in Qt's fixed-point scale, so one logical pixel is one device pixel.
        return int(devicePixelRatioFScale());
    case PdmNumColors:
        return INT_MAX;
    case PdmDepth:
        return 32;
    default:
        return 1;
    }
}

QString artifactPath(const QString& relative)
{
    const QString path = QStringLiteral(GMLX_TEST_ARTIFACTS_DIR "/") + relative;
    // Only the folders before the last name are made: "a/b.png" creates "a".
    QDir().mkpath(QFileInfo(path).path());
    return path;
}

// --- workspace fixtures -------------------------------------------------------

const QString kGroupPath = QString::fromLatin1(synthetic::wks::kGroupPath);
// These strings are built during static initialisation, so a static object in another source file
// must not read them in its own initialiser.
const QString kDerivedGroupPath = QString::fromLatin1(synthetic::wks::kDerivedGroupPath);
const QString kUserPath = QString::fromLatin1(synthetic::wks::kUserPath);
const QString kFastDim = QString::fromLatin1(synthetic::wks::kFastDim);
const QString kSlowDim = QString::fromLatin1(synthetic::wks::kSlowDim);
const QString kSpeedPath = QString::fromLatin1(synthetic::wks::kSpeedPath);
const QString kEnginePath = QString::fromLatin1(synthetic::wks::kEnginePath);
const QString kLatitudePath = QString::fromLatin1(synthetic::wks::kLatitudePath);

void flushDeferred()
{
    // Naming the event type runs the deletions without a return to the event loop. Repeating
    // reaches objects whose deletion was posted by a destructor, and the fixed count ends even if
    // deletions keep coming.
    for (int i = 0; i < 16; ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

WorkspaceItem* itemOf(const QModelIndex& index)
{
    // The void pointer has to be cast to TreeItem first; qobject_cast then gives null for an
    // invalid index or another kind of node.
    return qobject_cast<WorkspaceItem*>(static_cast<TreeItem*>(index.internalPointer()));
}

fwkArchiveQueryManagerImpl* queryEngineOf(WorkspaceChannel* channel)
{
    ProbeQuery probe(channel->getPath().toLatin1().constData(), 0);
    if (!channel->queryData(&probe, false))
        return nullptr;
    // Read while the probe is still attached; the probe must be removed before it goes out of
    // scope.
    fwkArchiveQueryManagerImpl* engine = probe.manager();
    channel->removeQuery(&probe);
    return engine;
}

bool OneContextTranslator::loadItalian()
{
    return m_catalogue.load(QStringLiteral(":/translations/gmlx_it.qm"));
}

QString OneContextTranslator::translate(const char* context, const char* source, const char* disambiguation,
                                        int n) const
{
    // A null string makes Qt ask the next translator and finally fall back to the source text.
    return qstrcmp(context, m_context) == 0 ? m_catalogue.translate(context, source, disambiguation, n)
                                            : QString();
}

bool touch(const QString& path)
{
    QFile file(path);
    // The folder must exist before the file is opened. WriteOnly also empties a file already
    // there.
    return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly);
}

bool WorkspaceFolder::create()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // After a failure here the model stays null, which destroy accepts.
    if (!m_dir->isValid() || !QDir(m_dir->path()).mkpath(QStringLiteral("Circuit")) ||
        !QDir(m_dir->path()).mkpath(QStringLiteral("derived"))) {
        return false;
    }
    m_model = new WorkspaceDataModel();
    return true;
}

// Safe to repeat, since the model pointer and the folder are reset.
void WorkspaceFolder::destroy()
{
    if (m_model != nullptr && m_model->isWorkspaceOpen()) {
        m_model->closeWorkspace();
    }
    delete m_model;
    m_model = nullptr;
    // The manager goes with the wrapper's deferred deletion; files close first.
    flushDeferred();
    m_dir.reset();
}

_fwkCODE writeSession(const QString& path, const SyntheticSessionOptions& options)
{
    // The encoded name is a temporary that lives until the call returns.
    return writeSyntheticSession(QFile::encodeName(path).constData(), options);
}

} // namespace AppTestSupport
