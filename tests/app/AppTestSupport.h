// What the Qt tests of the application share: the message handler that fails
// a test on an unexpected warning, the test entry points that install it, and
// the fixtures of a workspace over synthetic sessions.
#ifndef ORVANE_APP_TEST_SUPPORT_H
#define ORVANE_APP_TEST_SUPPORT_H

#include "ProbeQuery.h"
#include "SyntheticSession.h"
#include "fwkArchiveQueryManagerImpl.h"

#include <QColor>
#include <QList>
#include <QModelIndex>
#include <QPaintDevice>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTranslator>
#include <QtTest>

#include <memory>

class QImage;
class QObject;
class QRegularExpression;
class WorkspaceChannel;
class WorkspaceDataModel;
class WorkspaceItem;

namespace AppTestSupport {

// --- messages -----------------------------------------------------------------
// Warnings and critical messages the application writes by design, which no
// test has to expect one by one: the one allow-list of the Qt tests.
bool isAllowedMessage(QtMsgType type, const QString& message);

// Runs the test object as QTest::qExec does, with every warning or critical
// message that is neither allowed nor expected failing the running test
// function (and the program). Debug and info lines pass.
int exec(QObject* testObject, int argc, char** argv);

// A warning a test provokes on purpose: QTest::ignoreMessage, known to the
// handler as expected.
void expectMessage(QtMsgType type, const char* message);
void expectMessage(QtMsgType type, const QRegularExpression& pattern);

// Every warning and critical message written while it lives, allowed and
// expected ones included, as a user sees them in the terminal: "Warning: "
// or "Critical: " and the message. Needs the handler that exec installs.
class MessageLog {
public:
    MessageLog();
    ~MessageLog();
    MessageLog(const MessageLog&) = delete;
    MessageLog& operator=(const MessageLog&) = delete;
    QStringList lines() const;

private:
    friend void logMessage(QtMsgType type, const QString& message);
    QStringList m_lines;
    MessageLog* m_outer; // an enclosing log, which sees the lines too
};

// Every debug line written while it lives; the lines go on to the handler
// that was installed before.
class DebugLines {
public:
    DebugLines();
    ~DebugLines();
    DebugLines(const DebugLines&) = delete;
    DebugLines& operator=(const DebugLines&) = delete;
    QStringList lines() const;
};

// --- pictures -----------------------------------------------------------------
// The contrast ratio of text in a grabbed picture, as the web accessibility
// guidelines define it (1 to 21; 4.5 is their minimum for body text): between
// the picture's commonest colour, its background, and the pixel farthest
// from it in relative luminance, the core of a glyph.
double textContrast(const QImage& image);

// The commonest colour of a picture: its ground.
QRgb groundColour(const QImage& image);

// The colour of a picture farthest from its ground in relative luminance:
// the core of its text.
QRgb textColour(const QImage& image);

// The contrast ratio of two colours by their relative luminance (1 to 21).
double contrastRatio(QRgb first, QRgb second);

// A paint device that keeps only the texts painted on it, each with the box of
// its glyph run (advance by ascent plus descent) in device pixels and its pen
// colour: what a widget draws as text, read by painting it here
// (QWidget::render).
class TextRecorder : public QPaintDevice {
public:
    struct Text {
        QString text;
        QRectF box;
        QColor colour;
    };

    explicit TextRecorder(const QSize& size);
    ~TextRecorder() override;
    TextRecorder(const TextRecorder&) = delete;
    TextRecorder& operator=(const TextRecorder&) = delete;

    QList<Text> texts() const;

    QPaintEngine* paintEngine() const override;

protected:
    int metric(PaintDeviceMetric metric) const override;

private:
    class Engine;
    QSize m_size;
    std::unique_ptr<Engine> m_engine;
};

// Where a test keeps the picture `relative` (a path under the build's
// test-artifacts folder) for a reader to look at; its folder is made.
QString artifactPath(const QString& relative);

// --- files --------------------------------------------------------------------
// Makes an empty file at `path`, with its folder; false when either fails.
bool touch(const QString& path);

// --- workspace fixtures -------------------------------------------------------
// Paths of the synthetic session's items in a workspace.
extern const QString kGroupPath;
extern const QString kDerivedGroupPath;
extern const QString kUserPath;
extern const QString kFastDim;
extern const QString kSlowDim;
extern const QString kSpeedPath;
extern const QString kEnginePath;
extern const QString kLatitudePath;

// Writes a synthetic session archive at `path`; 0 on success.
_fwkCODE writeSession(const QString& path, const SyntheticSessionOptions& options);

// Runs the deferred deletions posted so far and those they post in turn.
void flushDeferred();

// The workspace node behind an index of the data model.
WorkspaceItem* itemOf(const QModelIndex& index);

using ::ProbeQuery;

// The channel's query engine, found through a probe of the channel that
// leaves no result behind; null when the probe fails.
fwkArchiveQueryManagerImpl* queryEngineOf(WorkspaceChannel* channel);

// Gives a GPS gadget (map, coloured track) its channels again: empty when
// the current lap got new queries while the former latitude query stays on
// the result's register, else what is wrong.
template <typename Gadget>
QString channelsAgainKeepTheFormerQueries(Gadget& gadget, const QList<WorkspaceChannel*>& channels)
{
    const fwkArchiveQueryImpl* const former = gadget.latitudeQuery(0);
    if (former == nullptr || former->getQueryData() == nullptr)
        return QStringLiteral("no first query with a result");
    gadget.addChannelsToPlot(channels);
    const fwkArchiveQueryImpl* const current = gadget.latitudeQuery(0);
    if (current == nullptr || current == former)
        return QStringLiteral("no new query");
    const fwkArchiveQueryDataImpl* result = current->getQueryData();
    if (result == nullptr || !result->getQueries()->contains(current))
        return QStringLiteral("the new query has no result");
    if (!result->getQueries()->contains(former))
        return QStringLiteral("the former query left its result");
    return QString();
}

// The compiled Italian catalogue, answering for one translation context
// only: a text looked up under any other context stays English.
class OneContextTranslator : public QTranslator {
public:
    explicit OneContextTranslator(const char* context) : m_context(context) {}
    // Loads ":/translations/gmlx_it.qm"; false when it cannot.
    bool loadItalian();
    bool isEmpty() const override { return m_catalogue.isEmpty(); }
    QString translate(const char* context, const char* source, const char* disambiguation,
                      int n) const override;

private:
    const char* m_context;
    QTranslator m_catalogue;
};

// A temporary folder with "Circuit" (the session archives) and "derived"
// (the derived archives), and a data model over it.
class WorkspaceFolder {
public:
    // Creates the folder and the model; false when the folder fails.
    bool create();
    // Closes the workspace, deletes the model with its deferred deletions and
    // then the folder.
    void destroy();

    QString path(const QString& name) const { return m_dir->filePath(name); }
    QString derivedFolder() const { return path(QStringLiteral("derived")); }
    WorkspaceDataModel* model() const { return m_model; }

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    WorkspaceDataModel* m_model = nullptr;
};

} // namespace AppTestSupport

// QTEST_MAIN and QTEST_GUILESS_MAIN with the message handler installed.
#if defined(QT_WIDGETS_LIB)
#include <QApplication>
#define ORVANE_QTEST_APPLICATION QApplication
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
#define ORVANE_QTEST_APPLICATION QGuiApplication
#else
#define ORVANE_QTEST_APPLICATION QCoreApplication
#endif

#define ORVANE_QTEST_MAIN_WITH(Application, TestObject)                                                      \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        Application app(argc, argv);                                                                         \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return AppTestSupport::exec(&tc, argc, argv);                                                        \
    }

#define ORVANE_QTEST_MAIN(TestObject) ORVANE_QTEST_MAIN_WITH(ORVANE_QTEST_APPLICATION, TestObject)
#define ORVANE_QTEST_GUILESS_MAIN(TestObject) ORVANE_QTEST_MAIN_WITH(QCoreApplication, TestObject)

#endif
