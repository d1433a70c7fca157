// The program's main window for whole-program tests, built as main.cpp
// builds it: the same set-up around the QApplication (meta-types, names,
// resources, gadget families registered once as the program registers them),
// settings in a temporary home of the test's own, and the sample sessions in
// the program's default data folder, where the archive picker finds them.
#ifndef ORVANE_PROGRAM_WINDOW_H
#define ORVANE_PROGRAM_WINDOW_H

#include "AppTestSupport.h"
#include "Model/SessionInfo.h"
#include "View/Shell/MainWindow.h"
#include "View/Shell/ProgramSetup.h"

#include <QApplication>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace ProgramWindow {

// Points HOME at a fresh temporary folder, removed at exit. First thing in
// main: the program's folders are fixed at their first use.
void useTemporaryHome();

// A user who never ran the program, with the sample circuit (its sessions
// and track) in the default data folder. False when a file fails.
bool freshUser();

// The circuit folder of the sample sessions under the data folder.
QString circuitFolder();
// The copy of a sample session ("001_Valmora.hdf5") in the circuit folder.
QString sampleSession(const char* fileName);

// Lap `lap` (counted from 1) of the sample session "001_Valmora.hdf5", as its
// lap triggers give it.
SessionInfo::Lap sampleLap(int lap);

// Writes, in the circuit folder, the sample session driven by a vehicle of
// model `carModel`, with the further fast channels `channels`: its path, or
// empty when the write fails.
QString writeVehicleSession(const QString& fileName, const char* carModel,
                            const std::vector<std::string>& channels = {});

// Makes the user's workspace (the one the program opens at start-up) the
// workspace of `session`, as if built from it. False when it fails.
bool useWorkspaceOf(const QString& session);

// The workspace of the vehicle that works in the second workspace, copied
// from its factory file into the workspace folder, as its user keeps it.
// False when the copy fails.
bool keepSecondWorkspace();

// The main window as main() makes it, shown and exposed.
std::unique_ptr<MainWindow> start();

// The session archives and workspaces (.hdf5, .wks files) this process holds
// open, one path per open descriptor, sorted.
QStringList openDataFiles();

// What process `pid` (this process when 0) holds open above the standard
// streams: the target of each descriptor ("/path/5.wks", "socket:[4711]"),
// sorted.
QStringList openDescriptors(qint64 pid = 0);

// While it lives, the stand-in player that a program in this process starts
// stays running, as the player does until it is told to exit, instead of
// ending at once; it ends them when it goes.
class RunningPlayers {
public:
    RunningPlayers();
    ~RunningPlayers();
    RunningPlayers(const RunningPlayers&) = delete;
    RunningPlayers& operator=(const RunningPlayers&) = delete;

    // The process ids of the stand-ins started so far, oldest first.
    QList<qint64> started() const;

private:
    QTemporaryDir m_folder;
};

} // namespace ProgramWindow

// The entry point of a whole-program test: main()'s set-up around the test
// object, run under the message handler of AppTestSupport.
#define ORVANE_PROGRAM_TEST_MAIN(TestObject)                                                                 \
    int main(int argc, char* argv[])                                                                         \
    {                                                                                                        \
        ProgramWindow::useTemporaryHome();                                                                   \
        prepareProgram();                                                                                    \
        QApplication app(argc, argv);                                                                        \
        app.setAttribute(Qt::AA_Use96Dpi, true);                                                             \
        setUpProgram();                                                                                      \
        TestObject tc;                                                                                       \
        QTEST_SET_MAIN_SOURCE_PATH                                                                           \
        return AppTestSupport::exec(&tc, argc, argv);                                                        \
    }

#endif
