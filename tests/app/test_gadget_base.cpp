// The gadget base over a synthetic session: saved properties, the archive
// slot a gadget shows, renaming, drops, the per-channel query holders and the
// gadget plug-in registry.
#include "AppConstants.h"
#include "AppTestSupport.h"
#include "ModalDriver.h"
#include "Model/ExplorerDragData.h"
#include "Model/WorkspaceChannel.h"
#include "Model/WorkspaceDataModel.h"
#include "TestGadgets.h"
#include "View/Gadget/DisplayChannelInfo.h"
#include "View/Gadget/GadgetNames.h"
#include "View/Gadget/GadgetPlugins.h"
#include "View/Gadget/GraphicArea.h"
#include "View/Gadget/GraphicSubWindow.h"
#include "View/Layouts/LayoutManager.h"
#include "fwkArchiveQueryManagerImpl.h"

#include <QDataStream>
#include <QDialogButtonBox>
#include <QDir>
#include <QDropEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>

#include <memory>

using namespace AppTestSupport;

namespace {

// Answers the modal dialogs of a rename one after the other: "=text" accepts
// the input dialog with that text, "cancel" cancels it, "box" closes a
// message box. Each dialog's shown text goes to `seen`.
void answerDialogs(QStringList answers, QStringList* seen)
{
    // An empty list ends the chain: no handler is set, so a test must list one answer for each
    // dialog it expects.
    if (answers.isEmpty())
        return;
    // The lambda owns a copy of the list, and it is mutable because takeFirst() shortens that
    // copy. `seen` is only a pointer, so the caller's list must outlive the last dialog.
    onNextModal([answers, seen](QWidget* modal) mutable {
        const QString answer = answers.takeFirst();
        auto* buttons = modal->findChild<QDialogButtonBox*>();
        // A line edit tells the input dialog from a message box. Its text is recorded before it is
        // overwritten, so `seen` gets the proposal and not the answer.
        if (auto* edit = modal->findChild<QLineEdit*>()) {
            seen->append(edit->text());
            if (answer == QLatin1String("cancel")) {
                buttons->button(QDialogButtonBox::Cancel)->click();
            } else {
                QVERIFY(answer.startsWith(QLatin1Char('=')));
                // mid(1) drops the "=", so "=Plot 2" enters "Plot 2" and a lone "=" enters an
                // empty name.
                edit->setText(answer.mid(1));
                buttons->button(QDialogButtonBox::Ok)->click();
            }
        } else {
            QCOMPARE(answer, QStringLiteral("box"));
            // The first label found is taken as the message text.
            seen->append(modal->findChild<QLabel*>()->text());
            buttons->button(QDialogButtonBox::Ok)->click();
        }
        // By now the list has lost the answer just given, so this call waits for the next dialog
        // with the rest. With {"=Plot", "box", "=Plot 2"} the second handler starts at "box".
        answerDialogs(answers, seen);
    });
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and also around each row of a
// data-driven one, so every row starts with a freshly built workspace and no test may rely on what
// another left behind.
class TestGadgetBase : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void savedPropertiesRestore();
    void interfaceCasts();
    void pluginRegistryOrder();
    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // for each row.
    void gadgetNames_data();
    void gadgetNames();
    void archiveSlots_data();
    void archiveSlots();
    void selectingTheShownSlotRequeriesNothing();
    void rename_data();
    void rename();
    void renameWithoutLayout();
    void dropsReadOnlyTheExplorerPayload();
    void samplesOfAChannel();
    void queriesLeaveTheRegister();
    void queriesAfterTheWorkspaceClosed();

private:
    // Gives null both when the path matches nothing and when it matches an item that is no
    // channel, such as a group. Tests that dereference the result rely on the path existing in the
    // synthetic session.
    WorkspaceChannel* channel(const QString& path) const
    {
        return qobject_cast<WorkspaceChannel*>(m_model->matchPath(path, QModelIndex()));
    }

    WorkspaceFolder m_folder;
    // Fetched from m_folder and usable only between init() and cleanup(). Nothing here deletes it
    // directly.
    WorkspaceDataModel* m_model = nullptr;
    QString m_session;
};

void TestGadgetBase::initTestCase()
{
    // mkpath() also succeeds when the directory is already there, so a repeated run passes.
    QVERIFY(QDir().mkpath(AppConstants::USER_DIR()));
}

void TestGadgetBase::init()
{
    // The order matters: the folder has to exist before its model and paths are used, and the
    // session file has to be written before a workspace is built on it and the archive opened. If
    // a check fails here, Qt Test skips the test function but still calls cleanup().
    QVERIFY(m_folder.create());
    m_model = m_folder.model();
    m_session = m_folder.path(QStringLiteral("Circuit/run1.hdf5"));
    const QString wks = m_folder.path(QStringLiteral("1.wks"));
    QCOMPARE(writeSession(m_session, shortSessionOptions(2)), 0);
    QVERIFY(m_model->buildWorkspace(wks, m_session));
    QCOMPARE(m_model->openWorkspace(wks), 0);
    // Only this one archive is opened. Later tests use slot 0 for queries that succeed and slot 1
    // as a slot without an archive.
    QCOMPARE(m_model->openArchive(m_session, m_folder.derivedFolder(), 0, false), 0);
}

void TestGadgetBase::cleanup()
{
    // The pointer is reset after the folder is destroyed, so no stale model address remains for a
    // later init() that fails early.
    m_folder.destroy();
    m_model = nullptr;
}

void TestGadgetBase::savedPropertiesRestore()
{
    TestGadget gadget(QStringLiteral("G"), nullptr);
    gadget.setCaption(QStringLiteral("before"));
    gadget.setScale(2.5);
    // The whole map is compared, so a property added to or dropped from the saved set shows up
    // here. showGrid was not set above and appears with its initial value.
    QCOMPARE(gadget.properties(),
             (QMap<QString, QVariant>{{"caption", "before"}, {"scale", 2.5}, {"showGrid", false}}));

    // A listed property the map lacks keeps its value; the rest are set,
    // converted to the property's type.
    QVERIFY(gadget.restore({{"caption", "after"}, {"showGrid", "true"}, {"unlisted", 7}}));
    // The string "true" arrives as the bool true, scale keeps the 2.5 set earlier because the map
    // lacks it, and the unlisted key does not make restore() fail.
    QCOMPARE(gadget.caption(), QStringLiteral("after"));
    QCOMPARE(gadget.scale(), 2.5);
    QCOMPARE(gadget.showGrid(), true);

    // A value that does not convert is still written: the result depends only
    // on setProperty.
    QVERIFY(gadget.restore({{"scale", "not a number"}}));
    // The text converts to a double of 0.0, which replaces the earlier 2.5 although restore()
    // returned true.
    QCOMPARE(gadget.scale(), 0.0);
}

void TestGadgetBase::interfaceCasts()
{
    TestGadget gadget(QStringLiteral("G"), nullptr);
    QObject* asObject = &gadget;
    // The cast starts from QObject*, so it works through the interface declared to Qt's
    // meta-object system. Comparing it with static_cast checks that it yields the address of the
    // interface part of the same object.
    QVERIFY(qobject_cast<AbstractGadget*>(asObject) == static_cast<AbstractGadget*>(&gadget));
    QWidget plain;
    QVERIFY(qobject_cast<AbstractGadget*>(static_cast<QObject*>(&plain)) == nullptr);

    TestGadgetPlugin plugin(nullptr);
    QVERIFY(qobject_cast<CustomGadgetInterface*>(static_cast<QObject*>(&plugin)) != nullptr);
    QVERIFY(qobject_cast<CustomGadgetInterface*>(static_cast<QObject*>(&gadget)) == nullptr);
    QCOMPARE(plugin.className(), QStringLiteral("TestGadget"));

    // The plug-in's gadget casts to the gadget interface, as the manager does.
    std::unique_ptr<QWidget> made(plugin.createGadget(QStringLiteral("Made"), nullptr));
    QVERIFY(qobject_cast<AbstractGadget*>(made.get()) != nullptr);
    // The name given to createGadget() becomes the window title, which is also what the rename
    // tests work on.
    QCOMPARE(made->windowTitle(), QStringLiteral("Made"));
    QCOMPARE(made->metaObject()->className(), "TestGadget");
}

void TestGadgetBase::pluginRegistryOrder()
{
    const QStringList& builtIn = GadgetPlugins::builtInClassNames();
    // These checks pin the size and the positions 0, 11 and 15 of the list. Adding, removing or
    // moving a built-in kind means adapting them.
    QCOMPARE(builtIn.size(), 16);
    QCOMPARE(builtIn.first(), QStringLiteral("Plot1D"));
    QCOMPARE(builtIn.at(11), QStringLiteral("widget_suspensionOrvane"));
    QCOMPARE(builtIn.last(), QStringLiteral("ColorTrackWidget"));

    // Plug-ins of built-in kinds come in menu order whatever the order they
    // registered in; the others follow in registration order.
    auto pluginNamed = [](const QString& className) {
        // className is captured by value because the factory runs later, in createPlugins(), when
        // the reference passed to pluginNamed() is no longer valid. The object name marks which
        // factory made a plug-in.
        return [className](QObject* parent, WorkspaceDataModel*) -> QObject* {
            auto* plugin = new TestGadgetPlugin(parent);
            plugin->setObjectName(className);
            return plugin;
        };
    };
    // An empty name and an empty factory are both refused, so neither turns up in the expected
    // list below.
    QVERIFY(!GadgetPlugins::registerFactory(QString(), pluginNamed("x")));
    QVERIFY(!GadgetPlugins::registerFactory(QStringLiteral("Empty"), GadgetPlugins::Factory()));
    // Registered before the built-in kinds on purpose: "TestGadget" must still come after them in
    // the result.
    TestGadgetPlugin::registerPlugin();
    // DiffTimePlot registers ahead of Plot1D here but has to be listed behind it.
    for (const char* name : {"DiffTimePlot", "Plot1D", "ColorTrackWidget"})
        QVERIFY(GadgetPlugins::registerFactory(QString::fromLatin1(name),
                                               pluginNamed(QString::fromLatin1(name))));
    // This factory makes a plain QObject and the next one returns null. Both can be registered,
    // and both drop out only when createPlugins() runs.
    QVERIFY(GadgetPlugins::registerFactory(
        QStringLiteral("NotAPlugin"),
        [](QObject* parent, WorkspaceDataModel*) { return new QObject(parent); }));
    QVERIFY(GadgetPlugins::registerFactory(
        QStringLiteral("Nothing"), [](QObject*, WorkspaceDataModel*) -> QObject* { return nullptr; }));
    const QStringList expected{"Plot1D",     "DiffTimePlot", "ColorTrackWidget",
                               "TestGadget", "NotAPlugin",   "Nothing"};
    QCOMPARE(GadgetPlugins::registeredClassNames(), expected);

    // Owns the created plug-ins and deletes them at the end of the function.
    QObject parent;
    const QList<QObject*> plugins = GadgetPlugins::createPlugins(&parent, m_model);
    QStringList made;
    for (QObject* plugin : plugins) {
        QCOMPARE(plugin->parent(), &parent);
        made.append(plugin->objectName());
    }
    // What is no plug-in is not handed out (and not kept).
    QCOMPARE(made, (QStringList{"Plot1D", "DiffTimePlot", "ColorTrackWidget", QString()}));
    // Six factories are registered. One returns null, and the plain QObject must have been deleted
    // again, since it was created with this parent and would otherwise make five children.
    QCOMPARE(parent.children().size(), 4);

    // The registry outlives this function, so it is emptied again to leave nothing for the tests
    // that follow. Removing a name a second time reports false.
    for (const QString& name : expected)
        QVERIFY(GadgetPlugins::unregisterFactory(name));
    QVERIFY(!GadgetPlugins::unregisterFactory(QStringLiteral("Plot1D")));
    QVERIFY(GadgetPlugins::registeredClassNames().isEmpty());
}

void TestGadgetBase::gadgetNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("withoutSuffix");
    QTest::addColumn<bool>("storable");
    QTest::addColumn<bool>("internal");
    QTest::newRow("plain") << "Plot_1"
                           << "Plot_1" << true << false;
    QTest::newRow("suffix") << "Delta - [LAP]"
                            << "Delta" << true << false;
    // The suffix rule leaves this name alone, but "::" separates the parts of a workspace path, so
    // it cannot be stored.
    QTest::newRow("path separator") << "Lap::2"
                                    << "Lap::2" << false << false;
    QTest::newRow("empty") << ""
                           << "" << false << false;
    QTest::newRow("internal") << "__Brumo2"
                              << "__Brumo2" << true << true;
    // For this name the title is tested as a whole: the caption makes it an ordinary title,
    // although removing the suffix gives "__Brumo2".
    QTest::newRow("internal name with a caption") << "__Brumo2 - [LAP]"
                                                  << "__Brumo2" << true << false;
    QTest::newRow("overlay helper") << "__Brumo__"
                                    << "__Brumo__" << true << true;
    // The overlay helper is the exception and stays internal with its caption attached.
    QTest::newRow("overlay helper with its caption") << "__Brumo__ - [LAP]"
                                                     << "__Brumo__" << true << true;
    QTest::newRow("near internal") << "__Brumo"
                                   << "__Brumo" << true << false;
}

void TestGadgetBase::gadgetNames()
{
    QFETCH(QString, name);
    QFETCH(QString, withoutSuffix);
    QFETCH(bool, storable);
    QFETCH(bool, internal);
    QCOMPARE(GadgetNames::withoutLapSuffix(name), withoutSuffix);
    QCOMPARE(GadgetNames::isStorableName(name), storable);
    // The raw title is passed, not the one without its suffix; the two rows with a captioned
    // internal name depend on that.
    QCOMPARE(GadgetNames::isInternalSubWindowTitle(name), internal);
}

void TestGadgetBase::archiveSlots_data()
{
    // Steps: "o<slot>" opens the slot (archive "A<slot>"), "c<slot>" closes
    // it, "s<slot>" shows it.
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("shown");
    // In these rows the label is visible only while slots 0 and 1 are both open. Its text follows
    // the shown slot even while it is hidden.
    QTest::addColumn<bool>("labelShown");
    QTest::addColumn<QString>("labelText");
    QTest::newRow("both open, slot 0") << "o0 o1" << 0 << true << "A0";
    QTest::newRow("both open, slot 1") << "o0 o1 s1" << 1 << true << "A1";
    QTest::newRow("one open") << "o0" << 0 << false << "A0";
    // Slots 0 and 1 open and slot 1 is shown; closing it falls back to slot 0, so the text is
    // "A0", and with one archive left the label is hidden.
    QTest::newRow("shown slot 1 closes") << "o0 o1 s1 c1" << 0 << false << "A0";
    // Slot 0 was never opened, so the fallback to it finds no archive and the text is empty.
    QTest::newRow("shown slot 1 closes, none open") << "o1 s1 c1" << 0 << false << "";
    // The fallback works in the other direction too: slot 1 is taken over without an "s1" step.
    QTest::newRow("shown slot 0 closes, slot 1 open") << "o0 o1 c0" << 1 << false << "A1";
    QTest::newRow("other slot closes") << "o0 o1 s1 c0" << 1 << false << "A1";
    // Opening, showing and closing slot 2 leave the state reached after "s1" unchanged.
    QTest::newRow("slot 2 ignored") << "o0 o1 s1 o2 s2 c2" << 1 << true << "A1";
}

void TestGadgetBase::archiveSlots()
{
    QFETCH(QString, steps);
    QFETCH(int, shown);
    QFETCH(bool, labelShown);
    QFETCH(QString, labelText);
    TestGadget gadget(QStringLiteral("G"), nullptr);
    // Qt treats the children of a hidden window as not visible, so the gadget is shown before the
    // label is checked.
    gadget.show();
    for (const QString& step : steps.split(QLatin1Char(' '))) {
        // The digits after the letter are the slot: "s1" selects slot 1. A step that starts with
        // neither "s" nor "o" is passed on as a close.
        const int slot = step.mid(1).toInt();
        if (step.startsWith(QLatin1Char('s')))
            gadget.selectSourceArchive(slot);
        else
            gadget.archiveStatusUpdate(step.startsWith(QLatin1Char('o')), slot,
                                       QStringLiteral("A%1").arg(slot));
    }
    QCOMPARE(gadget.archiveIndex(), shown);
    QCOMPARE(gadget.archiveLabelShown(), labelShown);
    QCOMPARE(gadget.archiveLabelText(), labelText);
}

void TestGadgetBase::selectingTheShownSlotRequeriesNothing()
{
    TestGadget gadget(QStringLiteral("G"), nullptr);
    gadget.addChannelsToPlot({channel(kSpeedPath)});
    // Adding a channel does not count as a reload, so the counts below come from slot changes
    // alone.
    QCOMPARE(gadget.dataReloads(), 0);
    gadget.selectSourceArchive(0);
    // Slot 0 is already shown and 5 is no valid slot, so both calls leave the counter at 0.
    gadget.selectSourceArchive(5);
    QCOMPARE(gadget.dataReloads(), 0);
    // Another slot moves the query there and loads it anew.
    QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^DisplayChannel::queryData error "));
    gadget.selectSourceArchive(1);
    // Slot 1 has no archive, so the query fails with the expected debug line, yet the gadget still
    // moves to the slot and counts one reload.
    QCOMPARE(gadget.archiveIndex(), 1);
    QCOMPARE(gadget.dataReloads(), 1);
}

void TestGadgetBase::rename_data()
{
    QTest::addColumn<QString>("title");
    QTest::addColumn<QStringList>("answers");
    QTest::addColumn<QString>("renamed");
    // The texts each dialog showed: the proposal, or the message box's text.
    QTest::addColumn<QStringList>("seen");
    const QString taken = QStringLiteral("A graphs with name %1 already exists, enter a different name");
    QTest::newRow("new name") << "Speed" << QStringList{"=Pace"} << "Pace" << QStringList{"Speed"};
    // The gadget's own title is not a clash, so no message box follows.
    QTest::newRow("own title") << "Speed" << QStringList{"=Speed"} << "Speed" << QStringList{"Speed"};
    QTest::newRow("cancelled") << "Speed" << QStringList{"cancel"} << "Speed" << QStringList{"Speed"};
    // An empty name ends the rename like a cancel, without asking again.
    QTest::newRow("empty") << "Speed" << QStringList{"="} << "Speed" << QStringList{"Speed"};
    // "Plot" is taken, so the box appears and the input dialog opens again. It proposes the
    // current title "Speed", not the refused "Plot".
    QTest::newRow("other title, asked again") << "Speed" << QStringList{"=Plot", "box", "=Plot 2"} << "Plot 2"
                                              << QStringList{"Speed", taken.arg("Plot"), "Speed"};
    // Titles are compared without the lap suffix.
    QTest::newRow("other title with suffix") << "Speed" << QStringList{"=Delta", "box", "cancel"} << "Speed"
                                             << QStringList{"Speed", taken.arg("Delta"), "Speed"};
    // The dialog shows "G" without the suffix, and the suffix is put back behind the new name.
    QTest::newRow("suffix kept") << "G - [LAP]" << QStringList{"=Forces"} << "Forces - [LAP]"
                                 << QStringList{"G"};
    QTest::newRow("suffix kept on own name")
        << "G - [LAP]" << QStringList{"=G"} << "G - [LAP]" << QStringList{"G"};
    // A name holding "::" could not be found again in the workspace.
    QTest::newRow("path separator") << "Speed" << QStringList{"=Lap::1", "box", "=Lap 1"} << "Lap 1"
                                    << QStringList{"Speed", GadgetNames::pathSeparatorMessage(), "Speed"};
}

void TestGadgetBase::rename()
{
    QFETCH(QString, title);
    QFETCH(QStringList, answers);
    QFETCH(QString, renamed);
    QFETCH(QStringList, seen);
    // The gadget in a sub-window of a layout beside two others.
    LayoutManager manager(m_model, nullptr);
    GraphicArea* area = manager.currentArea();
    for (const QString& other : {QStringLiteral("Plot"), QStringLiteral("Delta - [LAP]")}) {
        auto* window = new GraphicSubWindow(area, Qt::SubWindow);
        window->setWidget(new QWidget);
        window->setWindowTitle(other);
    }
    auto* gadget = new TestGadget(title, nullptr);
    area->addGadget(gadget, QIcon(), true);
    // Makes sure the neighbours are known to the manager before renaming; otherwise the rows
    // expecting a clash would prove nothing. Titles are listed here with their suffix.
    QCOMPARE(manager.getPlotNames(), (QStringList{"Plot", "Delta - [LAP]", title}));
    QStringList shown;
    // The answers must be set up first, because rename() does not return until its dialogs are
    // closed.
    answerDialogs(answers, &shown);
    gadget->rename();
    QCOMPARE(gadget->windowTitle(), renamed);
    // Comparing the whole list checks the number of dialogs as well as their texts.
    QCOMPARE(shown, seen);
}

void TestGadgetBase::renameWithoutLayout()
{
    // Without a layout manager above it any other name is free.
    TestGadget gadget(QStringLiteral("Speed"), nullptr);
    QStringList shown;
    answerDialogs({"=Plot"}, &shown);
    // The same "Plot" that is refused beside a sub-window of that title is accepted at the first
    // attempt here.
    gadget.rename();
    QCOMPARE(gadget.windowTitle(), QStringLiteral("Plot"));
}

void TestGadgetBase::dropsReadOnlyTheExplorerPayload()
{
    TestGadget gadget(QStringLiteral("G"), nullptr);
    QVERIFY(gadget.acceptDrops());

    // What another program drops: item-view data holding addresses (here of
    // a real channel node), the explorer's type from no explorer, or junk.
    QByteArray addresses;
    {
        QDataStream stream(&addresses, QIODevice::WriteOnly);
        // The first address is that of a live node, so a gadget that read it would add a real
        // channel and be noticed in addedLists() below.
        stream << quint64(reinterpret_cast<quintptr>(channel(kSpeedPath))) << quint64(0xdeadbeef);
    }
    QMimeData standard;
    standard.setData("application/x-qabstractitemmodeldatalist", addresses);
    QMimeData foreign;
    // The payload is well formed and names an existing channel. It must be refused because the
    // hand-made events have no explorer as their source.
    foreign.setData(ExplorerDragData::MIME_TYPE, ExplorerDragData::encode({kSpeedPath}));
    QMimeData junk;
    // The length is given explicitly: two control bytes and four letters make 6.
    junk.setData(ExplorerDragData::MIME_TYPE, QByteArray("\x01\x02junk", 6));
    for (QMimeData* data : {&standard, &foreign, &junk}) {
        QDragEnterEvent enter(QPoint(1, 1), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&gadget, &enter);
        QVERIFY(!enter.isAccepted());
        QDragMoveEvent move(QPoint(1, 1), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&gadget, &move);
        QVERIFY(!move.isAccepted());
        QDropEvent drop(QPointF(1, 1), Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        // The drop is sent even though the enter and move events were refused. Its effect is
        // checked after the loop, where no channel may have been added.
        QApplication::sendEvent(&gadget, &drop);
    }
    QVERIFY(gadget.addedLists().isEmpty());

    // The items of an explorer drop: channels only, in order; a drop without
    // any still reaches the gadget, with an empty list.
    WorkspaceChannel* speed = channel(kSpeedPath);
    WorkspaceChannel* latitude = channel(kLatitudePath);
    WorkspaceItem* group = m_model->matchPath(kGroupPath, QModelIndex());
    QVERIFY(speed != nullptr && latitude != nullptr && group != nullptr);
    // The group between the two channels is left out, and latitude stays ahead of speed although
    // that is not the order in which they were looked up.
    gadget.dropItems({latitude, group, speed});
    gadget.dropItems({group});
    QCOMPARE(gadget.addedLists(),
             (QList<QList<WorkspaceChannel*>>{{latitude, speed}, QList<WorkspaceChannel*>()}));
    // The second, empty drop neither adds a curve nor clears those already plotted.
    QCOMPARE(gadget.getPlottedCurveID(), (QStringList{kLatitudePath, kSpeedPath}));
}

void TestGadgetBase::samplesOfAChannel()
{
    WorkspaceChannel* speed = channel(kSpeedPath);
    DisplayChannelInfo holder(speed, false, 0, nullptr);
    QCOMPARE(holder.getPath(), kSpeedPath);
    QCOMPARE(holder.getChannel(), speed);
    QCOMPARE(holder.properties(), (QMap<QString, QVariant>{{"raw", false}}));
    // Before the query ran there is no sample.
    QCOMPARE(holder.getSampleAtTime(1000.0), 0.0);

    QVERIFY(holder.queryData(false));
    // Built from the same options as the file written in init(), so it supplies the expected
    // values independently of the archive.
    const SyntheticSession session(shortSessionOptions(2));
    // The expected value is rounded to float and back because the stored sample has single
    // precision; the unrounded double could differ by more than QCOMPARE tolerates.
    QCOMPARE(holder.getSampleAtTime(1000.0), double(float(session.sampleAt(1000.0).speedKmh)));
    // Before the first time stamp: the first sample.
    QCOMPARE(holder.getSampleAtTime(-50.0), double(float(session.sampleAt(0.0).speedKmh)));
    double min = 0.0;
    double max = 0.0;
    QVERIFY(holder.getSampleRange(&min, &max));
    QVERIFY(min <= max);

    // dataUpdated() of the node re-runs the query and reports it.
    QSignalSpy changed(&holder, &DisplayChannelInfo::dataChanged);
    // The signal is delivered directly within this thread, so the count can be checked on the next
    // line.
    emit speed->dataUpdated();
    QCOMPARE(changed.count(), 1);

    // A slot without archive fails with a debug line naming the channel and
    // the query, and still reports.
    QVERIFY(holder.setArchiveIndex(1));
    // The message has to be announced before the call that prints it, and Qt Test fails the test
    // if it never comes. One arg() fills both %1 places with the path.
    QTest::ignoreMessage(
        QtDebugMsg, qPrintable(QStringLiteral("DisplayChannel::queryData error %1 qui %1").arg(kSpeedPath)));
    holder.updateData(true);
    // One report came from the node's signal; changing the slot and the failed update together add
    // exactly one more.
    QCOMPARE(changed.count(), 2);
}

void TestGadgetBase::queriesLeaveTheRegister()
{
    WorkspaceChannel* speed = channel(kSpeedPath);
    // A request of our own beside a holder's, to look at the shared result.
    ProbeQuery probe(kSpeedPath.toUtf8().constData(), 0);
    // The probe has to query first: the shared result is read from it afterwards.
    QVERIFY(speed->queryData(&probe, false));
    fwkArchiveQueryDataImpl* result = probe.getQueryData();
    QVERIFY(result != nullptr);

    // Deleting a gadget deletes its holders, which leave the shared result.
    auto* gadget = new TestGadget(QStringLiteral("G"), nullptr);
    gadget->addChannelsToPlot({speed});
    QVERIFY(gadget->channel(kSpeedPath)->queryData(false));
    // The holder asks for the same channel in the same slot as the probe, so both requests sit in
    // one result: the probe makes one, the holder the second.
    QCOMPARE(result->getQueries()->count(), 2);
    delete gadget;
    QCOMPARE(result->getQueries()->count(), 1);
    // The probe lives on the stack, so it is taken out of the register before it goes out of
    // scope. The result is not used after this.
    QVERIFY(speed->removeQuery(&probe));
}

void TestGadgetBase::queriesAfterTheWorkspaceClosed()
{
    // Holders outlive their channel nodes when the workspace closes first.
    auto* gadget = new TestGadget(QStringLiteral("G"), nullptr);
    gadget->addChannelsToPlot({channel(kSpeedPath), channel(kLatitudePath)});
    QVERIFY(gadget->channel(kSpeedPath)->queryData(false));
    // A QPointer turns null when its object is deleted, which lets the last check see that the
    // holder went with the gadget.
    QPointer<DisplayChannelInfo> holder = gadget->channel(kSpeedPath);
    QVERIFY(m_model->closeWorkspace());
    // Runs pending deferred deletions, so the channel nodes are really gone before the holder is
    // examined.
    flushDeferred();
    QVERIFY(holder->getChannel() == nullptr);
    // The path is not kept by the holder and is empty once the node is gone.
    QVERIFY(holder->getPath().isEmpty());
    QTest::ignoreMessage(QtDebugMsg, "DisplayChannel::queryData m_ch or m_query NULL");
    QVERIFY(!holder->queryData(true));
    // The samples of the successful query before the close are no longer served; the result is
    // 0.0, as for a holder that never ran a query.
    QCOMPARE(holder->getSampleAtTime(1000.0), 0.0);
    // Deleted by hand because the gadget has no parent, and only now, so that it outlives the
    // workspace.
    delete gadget;
    QVERIFY(holder.isNull());
}

ORVANE_QTEST_MAIN(TestGadgetBase)
#include "test_gadget_base.moc"
