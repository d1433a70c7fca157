// The error-log window and the single-instance application. The test program
// itself runs as a SingleApplication.
#include "AppTestSupport.h"
#include "View/Shell/SingleApplication.h"
#include "View/Shell/StdErrLog.h"

#include <QFile>
#include <QIcon>
#include <QPushButton>
#include <QTextBlock>
#include <QTextEdit>
#include <QtTest>

#include <cstdio>
#include <cstring>

#include <sys/ipc.h>
#include <sys/shm.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// A key of this run's own, so parallel runs do not meet.
QString testKey()
{
    // applicationPid() is static and needs no application object, which matters because the
    // TestApplication constructor asks for the key before its base is built.
    return QStringLiteral("orvane_test_single_%1").arg(QCoreApplication::applicationPid());
}

class TestApplication : public SingleApplication {
public:
    TestApplication(int& argc, char** argv) : SingleApplication(argc, argv, testKey()) {}
};

// The text colour of the view's paragraph `block`.
QColor blockColor(QTextEdit& view, int block)
{
    // Reads the paragraph's first fragment only. An empty paragraph has no fragment and its
    // default format answers black, so the callers check the text before the colour.
    return view.document()->findBlockByNumber(block).begin().fragment().charFormat().foreground().color();
}

QStringList paragraphs(QTextEdit& view)
{
    return view.toPlainText().split(QLatin1Char('\n'));
}

// The identity of the file behind the standard error stream.
QPair<dev_t, ino_t> stdErrFile()
{
    struct stat info {};
    ::fstat(::fileno(stderr), &info);
    // An inode number is unique only within its device, so both make the identity. Comparing
    // descriptor numbers would miss a redirect that keeps the number.
    return qMakePair(info.st_dev, info.st_ino);
}

} // namespace

// Qt Test runs the private slots in the order declared, initTestCase() first, in one process with
// one standard error stream. The log objects live on the stack, so they are destroyed before the
// next test starts.
class TestShellUtilities : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void redirectShowsWhatTheFileGained();
    void redirectGivesTheStreamBack();
    void handlerWritesTheTypeAndTheLogView_data();
    void handlerWritesTheTypeAndTheLogView();
    void logWindowClearsAndGoesAway();
    void clearButtonShowsItsIcon();
    void instancesShareNothing();
};

void TestShellUtilities::initTestCase()
{
    // A resource collection linked from a static library has to be registered by hand before a
    // path such as :clear can be found.
    Q_INIT_RESOURCE(gmlx_desktop);
}

void TestShellUtilities::redirectShowsWhatTheFileGained()
{
    QTextEdit view;
    StdErrRedirect redirect(&view, nullptr);
    const QString path = redirect.logFilePath();
    QVERIFY2(QFileInfo(path).fileName().endsWith(QLatin1String("_stderr.log")), qPrintable(path));
    QCOMPARE(QFileInfo(path).absolutePath(), QCoreApplication::applicationDirPath());

    const char twenty[] = "twenty characters!!\n";
    QCOMPARE(std::strlen(twenty), size_t(20));
    std::fputs(twenty, stderr);
    QTRY_COMPARE(view.toPlainText(), QStringLiteral("twenty characters!!\n"));
    QCOMPARE(blockColor(view, 0), QColor(Qt::red));

    // The same length again: nothing appended.
    QMetaObject::invokeMethod(&redirect, "fileChanged", Q_ARG(QString, path));
    QCOMPARE(view.toPlainText(), QStringLiteral("twenty characters!!\n"));

    // Only the new characters, as a paragraph of their own.
    std::fputs("more\n", stderr);
    // The first text ended in a line break, leaving an empty paragraph; the new one starts after
    // it, hence two breaks before "more".
    QTRY_COMPARE(view.toPlainText(), QStringLiteral("twenty characters!!\n\nmore\n"));

    // A file that got shorter shows whole.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("new\n");
    // Closing flushes the 4 bytes, so the slot finds a length of 4 where the file had 25 (20 + 5)
    // before.
    file.close();
    QMetaObject::invokeMethod(&redirect, "fileChanged", Q_ARG(QString, path));
    QCOMPARE(view.toPlainText(), QStringLiteral("twenty characters!!\n\nmore\n\nnew\n"));
}

void TestShellUtilities::redirectGivesTheStreamBack()
{
    const QPair<dev_t, ino_t> before = stdErrFile();
    QString path;
    {
        QTextEdit view;
        StdErrRedirect redirect(&view, nullptr);
        path = redirect.logFilePath();
        QVERIFY(QFile::exists(path));
        QVERIFY(stdErrFile() != before);
    }
    QVERIFY(!QFile::exists(path));
    QVERIFY(stdErrFile() == before);
    QVERIFY(std::fputs("", stderr) >= 0);
    QCOMPARE(std::ferror(stderr), 0);
}

void TestShellUtilities::handlerWritesTheTypeAndTheLogView_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("line");
    QTest::newRow("debug") << int(QtDebugMsg) << "Debug: lap 3";
    QTest::newRow("warning") << int(QtWarningMsg) << "Warning: lap 3";
    QTest::newRow("critical") << int(QtCriticalMsg) << "Critical: lap 3";
    QTest::newRow("info") << int(QtInfoMsg) << "";
}

// The message is expected twice: at once in black as given, then in red with its type in front,
// the colour the redirect uses for text from the log file.
void TestShellUtilities::handlerWritesTheTypeAndTheLogView()
{
    QFETCH(int, type);
    QFETCH(QString, line);
    StdErrLogWidget window(nullptr);
    QTextEdit* view = stdErrLogView();
    QVERIFY(view != nullptr);
    QCOMPARE(view->parentWidget(), &window);
    myMessageHandler(static_cast<QtMsgType>(type), "lap 3");
    QCOMPARE(paragraphs(*view).first(), QStringLiteral("lap 3"));
    QCOMPARE(blockColor(*view, 0), QColor(Qt::black));
    if (line.isEmpty()) {
        // An absence cannot be awaited, so the events get a fixed 100 ms in which a second
        // paragraph could turn up.
        QTest::qWait(100);
        QCOMPARE(paragraphs(*view).size(), 1);
    } else {
        // value(1) gives an empty string while the second paragraph is still missing, where at(1)
        // would be out of range.
        QTRY_COMPARE(paragraphs(*view).value(1), line);
        QCOMPARE(blockColor(*view, 1), QColor(Qt::red));
    }
}

void TestShellUtilities::logWindowClearsAndGoesAway()
{
    {
        StdErrLogWidget window(nullptr);
        auto* clear = window.findChild<QPushButton*>();
        QCOMPARE(clear->text(), QStringLiteral("Clear"));
        myMessageHandler(QtDebugMsg, "first");
        QVERIFY(!stdErrLogView()->toPlainText().isEmpty());
        clear->click();
        QVERIFY(stdErrLogView()->toPlainText().isEmpty());
    }
    // The view went with its window: the handler only prints.
    QVERIFY(stdErrLogView() == nullptr);
    myMessageHandler(QtDebugMsg, "after the window");
}

void TestShellUtilities::clearButtonShowsItsIcon()
{
    QVERIFY(QFile::exists(QStringLiteral(":clear")));
    StdErrLogWidget window(nullptr);
    const QIcon icon = window.findChild<QPushButton*>()->icon();
    QVERIFY(!icon.isNull());
    // An icon made from a file that cannot be read may still be non-null; only a pixmap shows that
    // the image loads.
    QVERIFY(!icon.pixmap(16, 16).isNull());
}

void TestShellUtilities::instancesShareNothing()
{
    auto* app = static_cast<SingleApplication*>(qApp);
    QSignalSpy spy(app, &SingleApplication::messageAvailable);
    QVERIFY(!app->isRunning());
    QVERIFY(!app->sendMessage(QStringLiteral("open Monza.nc")));
    app->checkForMessage();
    QCOMPARE(spy.size(), 0);
    // No shared-memory segment of this process exists for another instance
    // to find or write.
    struct shm_info usage {};
    // SHM_INFO is Linux's own: it returns the highest index in use in the kernel's segment table,
    // or -1 on failure, which would leave the loop without a pass and the list empty.
    const int highest = ::shmctl(0, SHM_INFO, reinterpret_cast<struct shmid_ds*>(&usage));
    QVERIFY(highest >= 0);
    QList<int> created;
    for (int index = 0; index <= highest; ++index) {
        struct shmid_ds info {};
        // SHM_STAT takes a table index instead of an id and returns the id. Entries that are
        // unused or unreadable give -1 and are skipped; the creator's process id then leaves out
        // segments of other programs.
        const int id = ::shmctl(index, SHM_STAT, &info);
        if (id >= 0 && info.shm_cpid == ::getpid()) {
            created.append(id);
        }
    }
    QCOMPARE(created, QList<int>());
}

ORVANE_QTEST_MAIN_WITH(TestApplication, TestShellUtilities)
#include "test_shell_utilities.moc"
