// The settings file "settings3.ini": the one reader and writer that the
// start-up, the recent lists, the settings dialog and the channels' units
// share. Every call opens the file with a QSettings object of its own (INI)
// and has written it by the time it returns; nothing keeps the file open.
// A missing file, a missing key or a value that is not of the key's type
// reads as the key's default.
#ifndef GMLX_APP_SETTINGS_H
#define GMLX_APP_SETTINGS_H

#include "AppConstants.h"

#include <QByteArray>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>

class AppSettings {
public:
    // Group "mainwindow".
    struct Window {
        QPoint pos{200, 200};
        QSize size{400, 400};
        QByteArray state;
        bool isMaximized = true;
    };

    // Group "dataSession": the session of slot 0 with its lap and the
    // reference of slot 1 with its lap and times in ms.
    struct Session {
        QString session = QLatin1String(AppConstants::INVALID_SESSION);
        int sessionLap = 0;
        QString referenceSession = QLatin1String(AppConstants::INVALID_SESSION);
        int referenceLapNumber = 0;
        int referenceTimeBegin = 0;
        int referenceTimeEnd = 0;
    };

    // Group "directories".
    struct Folders {
        QString dataDir;
        QString wksDir;
        QString derivedDir;
    };

    // Group "measureUnits", as the texts of the settings dialog's boxes.
    struct Units {
        QString distance;
        QString temperature;
        QString pressure;
    };

    static const QString& metres();
    static const QString& miles();
    static const QString& celsius();
    static const QString& fahrenheit();
    static const QString& bar();
    static const QString& psi();

    explicit AppSettings(const QString& fileName = AppConstants::SETTINGS_FILE());

    const QString& fileName() const { return m_fileName; }

    // Creates the hidden per-user folder with its parents; false when it
    // cannot be made.
    static bool makeUserFolder();

    Window window() const;
    bool setWindow(const Window& window) const;

    Session session() const;
    bool setSession(const QString& path) const;
    bool setSessionLap(int lap) const;
    bool setReference(const QString& path, int lapNumber, uint32_t timeBegin, uint32_t timeEnd) const;
    // The keys of a closed slot: "Invalid" and zeros.
    bool clearSession() const;
    bool clearReference() const;

    // The stored folder texts; a missing key reads as its default folder, or
    // as an empty text without `withDefaults`.
    Folders folders(bool withDefaults = true) const;
    bool setDataDir(const QString& path) const;
    bool setDerivedDir(const QString& path) const;
    // Start-up: each stored folder that does not exist (or is empty) is
    // replaced by its default, which is created with its parents; the
    // workspace and derived-data folders are then stored, the data folder is
    // not. The current folders become the absolute paths in use, which are
    // returned.
    Folders useFolders() const;
    // The current folders become the stored texts as they are.
    void useStoredFolders() const;

    QString language() const;
    bool setLanguage(const QString& language) const;
    // "English" or "Italiano"; any other text is "English".
    static QString supportedLanguage(const QString& language);

    QString carModel() const;
    bool setCarModel(const QString& code) const;
    // The stored model code; when the key is absent it is written with the
    // default code first.
    QString carModelStoringDefault() const;

    // The stored unit texts; `pressureDefault` because the car-status gadget
    // defaults to "bar" where the dialog shows "Bar".
    Units units(const QString& pressureDefault = bar()) const;
    // The unit texts as the channel nodes read them: each value as text, so
    // a value that is no single text (a list) reads as an empty text; the
    // pressure default is "bar".
    Units channelUnits() const;
    bool setUnits(const Units& units) const;

    // At most MAX_RECENT_FILES entries, newest first.
    QStringList recentArchives() const;
    QStringList recentWorkspaces() const;
    // Archives as passed; workspaces as absolute file paths. The path moves
    // to the front and occurs once.
    bool addRecentArchive(const QString& path) const;
    bool addRecentWorkspace(const QString& path) const;
    bool clearRecentArchives() const;
    bool clearRecentWorkspaces() const;

private:
    QStringList recentList(const char* key) const;
    bool addRecent(const char* key, const QString& path) const;

    QString m_fileName;
};

#endif
