// The workspace save through a copy of the file: every save writes, and a
// save whose copy cannot be made (no room on the disk, a folder the user may
// not write) says why and leaves the file as it was.
#include "AppTestSupport.h"
#include "SmallFileSystem.h"
#include "Unprivileged.h"

#include "Model/LayoutStore.h"
#include "Model/WorkspaceDataModel.h"

#include "fwkArchiveImpl.h"
#include "fwkWorkspaceManagerImpl.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <thread>

using namespace AppTestSupport;

namespace {

// The release of a replaced copy, slowed as a file system that gives a large
// file's blocks back slowly would slow it (tmpfs gives them back at once):
// the next save then finds the room still held.
void slowRelease()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
}

// One layout with one plot of the session's speed; `generation` changes a
// value, so that two generations differ.
LayoutArrangement arrangement(int generation)
{
    LayoutArrangement a;
    a.hasLayouts = a.hasGraphs = true;
    a.managerProperties = {{QStringLiteral("autoSave"), QStringLiteral("false")},
                           {QStringLiteral("currentLayout"), QStringLiteral("0")}};
    a.layouts = {SavedLayout{QStringLiteral("Workspace"),
                             {SavedSubWindow{QStringLiteral("Plot"),
                                             {{QStringLiteral("x"), QString::number(10 * generation)},
                                              {QStringLiteral("y"), QStringLiteral("0")},
                                              {QStringLiteral("width"), QStringLiteral("400")},
                                              {QStringLiteral("height"), QStringLiteral("300")}}}}}};
    a.graphs = {SavedGraph{QStringLiteral("Plot"),
                           QStringLiteral("Plot1D"),
                           {{QStringLiteral("displayMode"), QStringLiteral("0")}},
                           {SavedChannel{QStringLiteral("vVehicleIC"),
                                         QString::fromLatin1(synthetic::wks::kSpeedPath),
                                         QString(),
                                         QString(),
                                         {{QStringLiteral("raw"), QStringLiteral("false")}}}}}};
    return a;
}

QByteArray contentOf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct stat statOf(const QString& path)
{
    struct stat st = {};
    stat(QFile::encodeName(path).constData(), &st);
    return st;
}

QString noCopyText(const char* reason)
{
    return QStringLiteral("Unable to write the workspace file: no copy of it can be made in its folder (%1). "
                          "The file is unchanged.")
        .arg(QLatin1String(reason));
}

} // namespace

class TestWorkspaceSave : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void saveOfWhatTheFileHoldsWritesIt();
    void saveAfterAnotherWriteWritesAgain();
    void noRoomForTheCopy();
    void largeWorkspaceSavedInARowWithRoomForOneCopy();
    void folderTheUserMayNotWrite();

private:
    // Builds the workspace in `folder` (created when missing), opens it and
    // saves generation 1 into it.
    void openIn(const QString& folder);
    // Mounts a file system of `size` at `folder` (made here), unmounted at
    // cleanup: "", or why it cannot be mounted.
    QString mountSmall(const QString& folder, const char* size)
    {
        std::string why;
        if (!QDir().mkpath(folder) ||
            !mountSmallFileSystem(QFile::encodeName(folder).toStdString(), size, &why)) {
            return QStringLiteral("cannot mount a small file system here (%1)").arg(why.c_str());
        }
        m_mounted = folder;
        return QString();
    }
    LayoutArrangement readBack() const
    {
        QStringList messages;
        const LayoutArrangement a = LayoutStore::read(
            m_model->getWksRef(), LayoutStore::typeIn({QStringLiteral("Plot1D")}), &messages);
        return messages.isEmpty() ? a : LayoutArrangement();
    }
    bool holds(const LayoutArrangement& a) const
    {
        const LayoutArrangement got = readBack();
        return got.layouts == a.layouts && got.graphs == a.graphs &&
               got.managerProperties == a.managerProperties;
    }

    WorkspaceFolder m_folder;
    WorkspaceDataModel* m_model = nullptr;
    QString m_session;
    QString m_wks;
    QString m_mounted;
};

void TestWorkspaceSave::init()
{
    QVERIFY(m_folder.create());
    m_model = m_folder.model();
    m_session = m_folder.path(QStringLiteral("Circuit/run.hdf5"));
    QCOMPARE(writeSession(m_session, shortSessionOptions(1)), 0);
}

void TestWorkspaceSave::cleanup()
{
    fwkArchiveImpl::setReleaseHook(nullptr);
    if (m_model != nullptr) {
        m_model->closeWorkspace();
    }
    if (!m_mounted.isEmpty()) {
        unmountSmallFileSystem(QFile::encodeName(m_mounted).toStdString());
        m_mounted.clear();
    }
    m_folder.destroy();
    m_model = nullptr;
}

void TestWorkspaceSave::openIn(const QString& folder)
{
    QVERIFY(QDir().mkpath(folder));
    m_wks = folder + QStringLiteral("/layouts.wks");
    QVERIFY(m_model->buildWorkspace(m_wks, m_session));
    QCOMPARE(m_model->openWorkspace(m_wks), 0);
    QStringList errors;
    QVERIFY2(LayoutStore::write(m_model, arrangement(1), &errors), qPrintable(errors.join('\n')));
    QVERIFY(holds(arrangement(1)));
}

// A save of what the file holds (the save a layout load forces, a Save with
// nothing changed) writes it all the same: the file is replaced by a complete
// new one holding the same arrangement.
void TestWorkspaceSave::saveOfWhatTheFileHoldsWritesIt()
{
    openIn(m_folder.path(QStringLiteral("ws")));
    const struct stat before = statOf(m_wks);
    QStringList errors;
    QVERIFY(LayoutStore::write(m_model, arrangement(1), &errors));
    QVERIFY(errors.isEmpty());
    const struct stat after = statOf(m_wks);
    // A save through a copy renames the file back into place.
    QVERIFY(after.st_ctim.tv_sec != before.st_ctim.tv_sec || after.st_ctim.tv_nsec != before.st_ctim.tv_nsec);
    QVERIFY(holds(arrangement(1)));
    QCOMPARE(QDir(m_folder.path(QStringLiteral("ws"))).entryList(QDir::Files), QStringList{"layouts.wks"});
}

// A save remembers what it wrote; a write to the file since then (here a
// stored value changed through the archive) makes the same save write again.
void TestWorkspaceSave::saveAfterAnotherWriteWritesAgain()
{
    openIn(m_folder.path(QStringLiteral("ws")));
    fwkArchiveGroupImpl* root = m_model->getWksRef()->getRootItem(USER_ARCHIVE);
    QVERIFY(root != nullptr);
    fwkArchiveHierarchicalItemImpl* layouts = root->getHierarchicalItem("Layouts");
    QVERIFY(layouts != nullptr);
    const fwkVariant seven(fwkTYPE_CHAR, "7", 2);
    QCOMPARE(layouts->setRecord("currentLayout", &seven), 0);
    QVERIFY(!holds(arrangement(1)));

    QStringList errors;
    QVERIFY(LayoutStore::write(m_model, arrangement(1), &errors));
    QVERIFY(errors.isEmpty());
    QVERIFY(holds(arrangement(1)));
}

// A disk with room for the workspace but not for a second copy of it.
void TestWorkspaceSave::noRoomForTheCopy()
{
    const QString small = m_folder.path(QStringLiteral("small"));
    const QString why = mountSmall(small, "8m");
    if (!why.isEmpty()) {
        QSKIP(qPrintable(why));
    }
    openIn(small);
    const off_t size = statOf(m_wks).st_size;
    QVERIFY(fillUp(QFile::encodeName(small).toStdString(), size / 2));
    const QByteArray content = contentOf(m_wks);

    QStringList errors;
    QVERIFY(!LayoutStore::write(m_model, arrangement(2), &errors));
    QCOMPARE(errors, QStringList{noCopyText("No space left on device")});
    QCOMPARE(contentOf(m_wks), content);
    QCOMPARE(QDir(small).entryList(QDir::Files), (QStringList{"filler", "layouts.wks"}));
    QVERIFY(holds(arrangement(1)));

    // With room again the same save goes through.
    QVERIFY(QFile::remove(small + QStringLiteral("/filler")));
    QVERIFY(LayoutStore::write(m_model, arrangement(2), &errors));
    QVERIFY(holds(arrangement(2)));
}

// A large workspace, whose replaced copies are given back on a thread, saved
// again and again on a disk with room for one copy: each save waits for the
// room of the copy before it, and all of it is back once the workspace is
// closed.
void TestWorkspaceSave::largeWorkspaceSavedInARowWithRoomForOneCopy()
{
    // The workspace grows with its channels' definitions, not their samples.
    SyntheticSessionOptions o = shortSessionOptions(1);
    o.extraChannels = 1200;
    m_session = m_folder.path(QStringLiteral("Circuit/large.hdf5"));
    QCOMPARE(writeSession(m_session, o), 0);
    const QString small = m_folder.path(QStringLiteral("small"));
    const QString why = mountSmall(small, "128m");
    if (!why.isEmpty()) {
        QSKIP(qPrintable(why));
    }
    openIn(small);
    const off_t size = statOf(m_wks).st_size;
    QVERIFY2(size > 4 << 20, qPrintable(QString::number(size)));
    // Closed and opened again, so that the room is measured with no copy held.
    m_model->closeWorkspace();
    QCOMPARE(m_model->openWorkspace(m_wks), 0);
    QVERIFY(fillUp(QFile::encodeName(small).toStdString(), size + size / 2));

    fwkArchiveImpl::setReleaseHook(slowRelease);
    for (int generation = 2; generation < 6; ++generation) {
        QStringList errors;
        QVERIFY2(LayoutStore::write(m_model, arrangement(generation), &errors),
                 qPrintable(errors.join('\n')));
    }
    QVERIFY(holds(arrangement(5)));
    QCOMPARE(QDir(small).entryList(QDir::Files), (QStringList{"filler", "layouts.wks"}));
    m_model->closeWorkspace();
    struct statvfs room = {};
    QCOMPARE(statvfs(QFile::encodeName(small).constData(), &room), 0);
    QVERIFY2(static_cast<off_t>(room.f_bavail * room.f_frsize) > size, "a copy's room is still held");
}

// A folder the user may not write takes no copy. Root writes whatever the
// permission bits say: under root the save runs in a child that has become
// "nobody".
void TestWorkspaceSave::folderTheUserMayNotWrite()
{
    const QString locked = m_folder.path(QStringLiteral("locked"));
    openIn(locked);
    const QByteArray content = contentOf(m_wks);
    QVERIFY(QFile::setPermissions(m_folder.path(QStringLiteral(".")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther |
                                      QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                              QFile::ExeOther | QFile::ReadGroup | QFile::ExeGroup));
    // Exit codes: 0, 1 when the save went through, 2 when its text is not the reason.
    auto run = [this]() -> int {
        QStringList errors;
        if (LayoutStore::write(m_model, arrangement(2), &errors)) {
            return 1;
        }
        if (errors != QStringList{noCopyText("Permission denied")}) {
            std::fprintf(stderr, "%s\n", qPrintable(errors.join('\n')));
            return 2;
        }
        return 0;
    };
    std::string skip;
    const int result = runUnprivileged(run, &skip);
    QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (result < 0) {
        QSKIP(skip.c_str());
    }
    QCOMPARE(result, 0);
    QCOMPARE(contentOf(m_wks), content);
    QCOMPARE(QDir(locked).entryList(QDir::Files), QStringList{"layouts.wks"});
    QVERIFY(holds(arrangement(1)));
}

ORVANE_QTEST_MAIN(TestWorkspaceSave)
#include "test_workspace_save.moc"
