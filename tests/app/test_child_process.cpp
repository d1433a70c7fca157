// The starts of other programs: whatever another thread opens meanwhile, the
// started program gets nothing of this process but its standard streams.
#include "AppTestSupport.h"

#include "Process/ChildProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>

#include <algorithm>
#include <array>
#include <atomic>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Must stay a multiple of kBatch in startAttached(): 200 starts make ten batches of 20. A batch
// that overshot would return more reports than the test's size check accepts.
constexpr int kStarts = 200;

// While it lives, a thread opens a file over and over without close-on-exec,
// as the archive library opens its files, keeping the last few open.
class Opener {
public:
    explicit Opener(const QString& path) : m_path(QFile::encodeName(path)), m_thread([this]() { run(); }) {}
    ~Opener()
    {
        // The flag has to be set before the join, or run() would never leave its loop and the join
        // would block forever.
        m_stop = true;
        m_thread.join();
    }
    Opener(const Opener&) = delete;
    Opener& operator=(const Opener&) = delete;

    // Read from the test's thread while run() is still counting, hence the atomic counter.
    int opened() const { return m_opened; }

private:
    void run()
    {
        std::array<int, 8> held;
        // -1 marks an unused slot; 0 cannot, since it is a valid descriptor.
        held.fill(-1);
        // The slots form a ring: the ninth open comes back to slot 0 and closes the first
        // descriptor before replacing it, so at most eight are open at once.
        for (size_t next = 0; !m_stop; next = (next + 1) % held.size()) {
            if (held[next] >= 0)
                ::close(held[next]);
            held[next] = ::open(m_path.constData(), O_RDONLY);
            if (held[next] >= 0)
                ++m_opened;
        }
        for (const int fd : held)
            if (fd >= 0)
                ::close(fd);
    }

    const QByteArray m_path;
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_opened{0};
    // Declared last because members are initialised in declaration order: the thread runs at once
    // and uses the path, the flag and the counter.
    std::thread m_thread;
};

QString reporter()
{
    return QStringLiteral(GMLX_DESCRIPTOR_REPORT);
}

// The reports of kStarts attached starts, read from their output; a batch
// runs at a time.
QList<QByteArray> startAttached()
{
    constexpr int kBatch = 20;
    QList<QByteArray> reports;
    while (reports.size() < kStarts) {
        std::array<ChildProcess::Process, kBatch> batch;
        // The whole batch is started before any process is waited for, which packs the starts
        // closely together while the other thread is opening.
        for (ChildProcess::Process& process : batch)
            ChildProcess::start(&process, reporter(), {});
        for (ChildProcess::Process& process : batch) {
            // One bad start or exit gives up with an empty list, which the caller's size check
            // turns into a failure.
            if (!process.waitForFinished() || process.exitStatus() != QProcess::NormalExit ||
                process.exitCode() != 0)
                return {};
            reports.append(process.readAllStandardOutput());
        }
    }
    return reports;
}

// The reports of kStarts detached starts, written into `folder`; each
// started program is reaped once ended.
QList<QByteArray> startDetached(const QTemporaryDir& folder)
{
    QList<qint64> pids;
    for (int i = 0; i < kStarts; ++i) {
        qint64 pid = 0;
        // The index names the report file, "0" to "199", so the reports can be read back in order
        // of start.
        if (!ChildProcess::startDetached(reporter(), {folder.filePath(QString::number(i))}, &pid) || pid <= 0)
            return {};
        pids.append(pid);
    }
    const auto written = [&folder]() {
        return QDir(folder.path()).entryList({QStringLiteral("*[0-9]")}, QDir::Files).size() == kStarts;
    };
    // An ended process keeps its /proc entry until its parent collects it, so a missing entry
    // shows it was reaped as well as ended.
    const auto reaped = [&pids]() {
        return std::none_of(pids.cbegin(), pids.cend(), [](qint64 pid) {
            return QFileInfo::exists(QStringLiteral("/proc/%1").arg(pid));
        });
    };
    if (!QTest::qWaitFor(written, 60000) || !QTest::qWaitFor(reaped, 60000))
        return {};
    QList<QByteArray> reports;
    for (int i = 0; i < kStarts; ++i) {
        QFile report(folder.filePath(QString::number(i)));
        reports.append(report.open(QIODevice::ReadOnly) ? report.readAll() : QByteArray());
    }
    return reports;
}

} // namespace

class TestChildProcess : public QObject {
    Q_OBJECT

private slots:
    void startedProgramsGetNoDescriptor_data();
    void startedProgramsGetNoDescriptor();
};

void TestChildProcess::startedProgramsGetNoDescriptor_data()
{
    QTest::addColumn<bool>("detached");
    QTest::newRow("attached") << false;
    QTest::newRow("detached, in a session of its own, reaped") << true;
}

void TestChildProcess::startedProgramsGetNoDescriptor()
{
    QFETCH(bool, detached);
    QTemporaryFile held;
    QVERIFY(held.open());
    QTemporaryDir folder;
    QVERIFY(folder.isValid());

    QList<QByteArray> reports;
    {
        const Opener opener(held.fileName());
        reports = detached ? startDetached(folder) : startAttached();
        // Without a single successful open the starts would have met no competing descriptor, and
        // a pass would prove nothing.
        QVERIFY(opener.opened() > 0);
    }
    QCOMPARE(reports.size(), kStarts);

    int inherited = 0;
    int holding = 0;
    QByteArray first;
    for (const QByteArray& report : reports) {
        // The first line of a report is the session id, the rest its descriptors: "4711\n" gives
        // session 4711 and an empty remainder, which counts as holding none. An attached program
        // must share this process's session, a detached one must not.
        const bool ownSession = report.left(report.indexOf('\n')).toLongLong() != ::getsid(0);
        QCOMPARE(ownSession, detached);
        const QByteArray descriptors = report.mid(report.indexOf('\n') + 1);
        if (descriptors.isEmpty())
            continue;
        ++holding;
        // Tells descriptors leaked from the opener thread apart from others; both kinds fail the
        // test.
        if (descriptors.contains(QFile::encodeName(held.fileName())))
            ++inherited;
        if (first.isEmpty())
            first = descriptors;
    }
    QVERIFY2(holding == 0,
             qPrintable(QStringLiteral("%1 of %2 started programs held descriptors, %3 the file "
                                       "the other thread opens; the first:\n%4")
                            .arg(holding)
                            .arg(kStarts)
                            .arg(inherited)
                            .arg(QString::fromLocal8Bit(first))));
}

ORVANE_QTEST_GUILESS_MAIN(TestChildProcess)
#include "test_child_process.moc"
