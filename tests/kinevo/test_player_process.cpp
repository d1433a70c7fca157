// The Kinevo program as the application runs it: a separate process playing
// the generated test video, commanded over loopback UDP.
#include "AppTestSupport.h"
#include "PlayerPeer.h"
#include "TestVideo.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>

using namespace PlayerProtocol;

class TestPlayerProcess : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void playsSeeksPausesAndExits();

private:
    // Waits until a tick satisfies `wanted`, up to `ms`; the ticks seen on
    // the way are added to `seen`.
    template <typename Predicate> bool waitForTick(Predicate wanted, int ms, QList<qint64>* seen);

    QTemporaryDir m_dir;
    QString m_video;
    PlayerPeer m_peer;
};

void TestPlayerProcess::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // A ";" in the folder's name must not cut the media datagram.
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("Ring;2018")));
    const QString written = m_dir.filePath(QStringLiteral("written.mp4"));
    QString error;
    QVERIFY2(TestVideo::write(written, &error), qPrintable(error));
    m_video = m_dir.filePath(QStringLiteral("Ring;2018/session.mp4"));
    QVERIFY(QFile::rename(written, m_video));
    QVERIFY(m_peer.bind());
}

template <typename Predicate>
bool TestPlayerProcess::waitForTick(Predicate wanted, int ms, QList<qint64>* seen)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        QTest::qWait(20);
        const QList<qint64> ticks = m_peer.ticks();
        m_peer.received().clear();
        for (qint64 tick : ticks) {
            seen->append(tick);
            if (wanted(tick))
                return true;
        }
    }
    return false;
}

void TestPlayerProcess::playsSeeksPausesAndExits()
{
    QProcess player;
    player.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    player.start(QStringLiteral(KINEVO_PROGRAM), {QStringLiteral("Session Video")});
    QVERIFY(player.waitForStarted());
    const auto ended = qScopeGuard([&] {
        player.kill();
        player.waitForFinished();
    });

    // The player binds its port some time after it starts: the media and
    // "play;" go out until it reports a position past the start.
    QList<qint64> ticks;
    QElapsedTimer clock;
    clock.start();
    bool playing = false;
    while (!playing && clock.elapsed() < 60000) {
        m_peer.send(commandDatagram(Word::setMedia, mediaArgument(m_video)));
        m_peer.send(commandDatagram(Word::play));
        playing = waitForTick([](qint64 tick) { return tick >= 600; }, 500, &ticks);
    }
    QVERIFY2(playing, "no tick past 600 ms");
    QVERIFY(ticks.last() > ticks.first());

    // A junk position counts as 0: the video goes back to its start; the next
    // seek lands.
    const auto shown = [&ticks]() {
        return QStringLiteral("ticks: %1").arg(QVariant::fromValue(ticks).toStringList().join(' '));
    };
    ticks.clear();
    m_peer.send("setPosition;abc");
    QVERIFY2(waitForTick([](qint64 tick) { return tick < 500; }, 10000, &ticks), qPrintable(shown()));
    ticks.clear();
    m_peer.send(commandDatagram(Word::setPosition, QStringLiteral("2000")));
    QVERIFY2(waitForTick([](qint64 tick) { return tick >= 1900 && tick <= 2600; }, 10000, &ticks),
             qPrintable(shown()));

    // Paused, the ticks stop.
    m_peer.send(commandDatagram(Word::pause));
    QTest::qWait(400);
    m_peer.received().clear();
    QTest::qWait(800);
    QCOMPARE(m_peer.ticks(), QList<qint64>());

    // A second player finds the port taken: one line and a failure status.
    QProcess second;
    second.start(QStringLiteral(KINEVO_PROGRAM), {QStringLiteral("Second")});
    QVERIFY(second.waitForFinished(60000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QVERIFY(second.exitCode() != 0);
    QVERIFY2(second.readAllStandardError().contains("cannot bind 127.0.0.1:37755"), "no error line");

    // "exit;" ends the first with status 0 and no "exiting;".
    m_peer.send(commandDatagram(Word::exit));
    QVERIFY(player.waitForFinished(30000));
    QCOMPARE(player.exitStatus(), QProcess::NormalExit);
    QCOMPARE(player.exitCode(), 0);
    QTest::qWait(200);
    QVERIFY(!m_peer.received().contains("exiting;"));
}

ORVANE_QTEST_MAIN(TestPlayerProcess)
#include "test_player_process.moc"
