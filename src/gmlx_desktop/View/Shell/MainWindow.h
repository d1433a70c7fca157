// The application's one top-level window: the data model, the docks, the
// menus, the settings and the workspace and archive flows.
#ifndef GMLX_MAIN_WINDOW_H
#define GMLX_MAIN_WINDOW_H

#include "AppConstants.h"

#include <QList>
#include <QMainWindow>
#include <QString>

#include <cstdint>

class ChangeWorkspaceNotification;
class HelpView;
class LayoutManager;
class QAction;
class LapViewer;
class QDockWidget;
class TimeTable;
class QMenu;
class QMessageBox;
class QPushButton;
class QTimer;
class QToolBar;
class QToolButton;
class QTranslator;
class TrackEditorLauncher;
class WorkspaceDataModel;
class WorkspaceExplorer;

class MainWindow : public QMainWindow {
    Q_OBJECT
    // Read by the layout manager, its child, when it builds its gadget actions.
    Q_PROPERTY(bool videoPlayable READ GetVideoPlayableFlag)

public:
    explicit MainWindow(const QString& title, QWidget* parent, Qt::WindowFlags flags);
    ~MainWindow() override;

    void SetVideoPlayableFlag(bool flag) { m_videoPlayable = flag; }
    bool GetVideoPlayableFlag() const { return m_videoPlayable; }
    QWidget* getMenuBar() const;

    WorkspaceDataModel* dataModel() const { return m_model; }
    WorkspaceExplorer* explorer() const { return m_explorer; }
    LayoutManager* layoutManager() const { return m_layoutManager; }
    HelpView* helpView() const { return m_helpView; }
    ChangeWorkspaceNotification* changeWorkspaceNotification() const { return m_notification; }
    bool isKwtrMode() const { return m_kwtrMode; }
    bool isStartingUp() const { return m_startingUp; }

    bool loadWorkspace(const QString& path);
    void checkWorkspace(QString path);
    void showChangeWorkspaceNotification();
    bool loadArchive(const QString& path);
    // Opens the archive in the given slot; false, with the error shown, when
    // the slot is taken or the archive does not open.
    bool loadArchive(const QString& path, int slot);
    void errorMessage(const QString& title, const QString& text, bool flag);
    void addArchiveToRecentList(const QString& path);
    void addWorkspaceToRecentList(const QString& path);
    QDockWidget* createDockWindow(QWidget* widget, const QString& title, Qt::DockWidgetAreas allowedAreas,
                                  Qt::DockWidgetArea area);
    void retranslateUi();
    void readSettings();
    void writeSettings();
    // The start-up sequence: folders, language, vehicle workspace, last
    // session with its lap and reference lap.
    void loadDefaultSettings();

signals:
    void settingsUpdated();
    void phononValidatorRelease();
    void reflapLoaded(bool loaded);
    void sigRefLapChanged(int lapNumber, int lapTimeMs, int lapStartMs);

public slots:
    // The track editor program ended: the launcher lets it go.
    void trackEditorClosed();
    // Loads the user manual into the help view.
    void loadHelpView();
    // Enables the video gadgets whatever the result; nothing connects it.
    void onPhononBackEndTestResult(bool result);
    void onLapChanged(QString eventNameBegin, QString eventDataBegin, QString eventNameEnd,
                      QString eventDataEnd, uint32_t timeBegin, uint32_t timeEnd, int archiveIndex,
                      QString group);

protected:
    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;

private slots:
    void onEnableWorkspaceExplorer(bool enable);
    void updateOpenArchiveActions(bool isOpen);
    void updateCloseArchiveActions(bool isOpen, int index);
    void updateRecentFileActions();
    void createWindowMenu();
    void clearRecentArchive();
    void clearRecentWorkspace();
    void about();
    void changeSettings();
    void setLanguage(const QString& language);
    void resetWorkspace();
    void createWorkspace();
    bool buildWorkspace(const QString& workspacePath, const QString& archivePath);
    void openWorkspace();
    void closeWorkspace();
    void openRecentWorkspace();
    void closeArchives();
    void closeArchive(int index);
    void openArchive();
    void openRecentArchive();
    void selectReferenceLap();
    void setDistanceInMiles(bool isDistanceInMiles);
    void showInfoDialog();
    // Starts the separate track editor program; no action reaches it.
    void startTrackEditor();

private:
    void createWidgets();
    void createActions();
    void createMenus();
    void createToolBars();
    // To the other workspace for the vehicle model `code`.
    void switchWorkspace(bool kwtr, const QString& code);
    // Whether a session of vehicle `id` works in the other workspace.
    bool needsOtherWorkspace(CarId_t id) const;
    // False when the user keeps the open workspace: the session at `path`
    // works in the other one, and asked about the layouts not saved in the
    // open one, the user answered No. Saved first on request.
    bool mayLeaveWorkspaceFor(const QString& path);
    // The question asked before the open workspace is given up, with its
    // buttons "Yes" (go on, returned) and "No" (`no`).
    QPushButton* askToLeaveWorkspace(QMessageBox* box, QPushButton** no) const;

    QString m_title;
    WorkspaceDataModel* m_model = nullptr;
    QWidget* m_lapData = nullptr;
    QWidget* m_referenceLapData = nullptr;
    WorkspaceExplorer* m_explorer = nullptr;
    LayoutManager* m_layoutManager = nullptr;
    TimeTable* m_timeTable = nullptr;
    LapViewer* m_lapViewer = nullptr;
    HelpView* m_helpView = nullptr;
    TrackEditorLauncher* m_trackEditor = nullptr;
    QTranslator* m_translators[2] = {nullptr, nullptr};
    QTimer* m_notificationTimer = nullptr;
    ChangeWorkspaceNotification* m_notification = nullptr;
    bool m_startingUp = true;
    // The reference slot is emptied for another reference: not an end of
    // the reference mode.
    bool m_replacingReference = false;
    bool m_kwtrMode = false;
    bool m_videoPlayable = false;
    QString m_language;

    // The stored session, read at start-up.
    QString m_session;
    void restoreReference();
    // Closes slot 1 for the reference that is loaded next.
    bool closeForAnotherReference();
    // Hands a chosen or restored reference lap (1-based) to the panel, the
    // time table and the gadgets.
    void showReferenceLap(int lap, int lapTimeMs, int lapStartMs);
    int m_sessionLap = 0;
    QString m_referenceSession;
    int m_referenceLapNumber = 0;
    int m_referenceTimeBegin = 0;
    int m_referenceTimeEnd = 0;

    QAction* m_newWorkspaceAct = nullptr;
    QAction* m_openWorkspaceAct = nullptr;
    QAction* m_closeWorkspaceAct = nullptr;
    QAction* m_openArchiveAct = nullptr;
    QAction* m_closeArchivesAct = nullptr;
    QAction* m_closeSlotAct[2] = {nullptr, nullptr};
    QMenu* m_closeArchiveMenu = nullptr;
    QToolButton* m_closeArchiveButton = nullptr;
    QList<QAction*> m_recentArchiveActs;
    QList<QAction*> m_recentWorkspaceActs;
    QAction* m_clearRecentArchivesAct = nullptr;
    QAction* m_clearRecentWorkspacesAct = nullptr;
    QAction* m_exitAct = nullptr;
    QAction* m_openReferenceLapAct = nullptr;
    QAction* m_settingsAct = nullptr;
    QAction* m_resetAct = nullptr;
    QAction* m_infoAct = nullptr;
    QAction* m_startTrackEditorAct = nullptr;
    QAction* m_aboutAct = nullptr;
    QAction* m_aboutQtAct = nullptr;
    QAction* m_helpAct = nullptr;
    QMenu* m_dataMenu = nullptr;
    QMenu* m_recentArchivesMenu = nullptr;
    QMenu* m_recentWorkspacesMenu = nullptr;
    QMenu* m_layoutsMenu = nullptr;
    QMenu* m_settingsMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QToolBar* m_fileToolBar = nullptr;
};

#endif
