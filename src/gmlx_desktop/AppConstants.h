// The application's common constants and shared enumerations.
#ifndef GMLX_APP_CONSTANTS_H
#define GMLX_APP_CONSTANTS_H

#include <QDir>
#include <QMetaType>
#include <QString>

// Vehicle identity: which vehicle model an archive was recorded with.
enum CarId_t {
    CARID_UNKNOWN = 0,
    CARID_MODEL_1 = 1,
    CARID_MODEL_2 = 2,
    CARID_MODEL_3 = 3,
    CARID_MODEL_4 = 4,
    CARID_MODEL_5 = 5,
    CARID_MODEL_6 = 6,
    CARID_MODEL_7 = 7,
    CARID_MODEL_8 = 8
};

// Which data a gadget shows: the current lap, the reference lap or both.
enum DataSetType_t { DATASET_LAP = 0, DATASET_REF = 1, DATASET_CMP = 2 };
Q_DECLARE_METATYPE(DataSetType_t)

// The vehicle identity of a model code (exact, case-sensitive); any other
// text, the empty one included, is CARID_UNKNOWN.
inline CarId_t carIdFromModelCode(const QString& code)
{
    static const struct {
        const char* code;
        CarId_t id;
    } kModels[] = {
        {"MX40", CARID_MODEL_1},  {"MX30", CARID_MODEL_2}, {"MX10", CARID_MODEL_3}, {"MX11", CARID_MODEL_4},
        {"MX31R", CARID_MODEL_5}, {"MX12", CARID_MODEL_6}, {"MX41", CARID_MODEL_7}, {"MX42", CARID_MODEL_8},
    };
    for (const auto& model : kModels) {
        if (code == QLatin1String(model.code)) {
            return model.id;
        }
    }
    return CARID_UNKNOWN;
}

namespace AppConstants {

// Workspace files: the normal one and that of vehicle identity 5 in the
// workspace folder, and their factory copies in the application folder.
inline constexpr const char WORKSPACE_FILE[] = "5.wks";
inline constexpr const char KWTR_WORKSPACE_FILE[] = "kwtr.wks";
inline constexpr const char DEFAULT_WORKSPACE_FILE[] = "default.wks";
inline constexpr const char DEFAULT_KWTR_WORKSPACE_FILE[] = "default_kwtr.wks";

inline constexpr const char DEFAULT_LANGUAGE[] = "English";
// Model code of vehicle identity 4.
inline constexpr const char DEFAULT_CAR_MODEL[] = "MX11";

// The hidden per-user folder and the paths inside it, computed once from the
// home folder at their first use (during start-up).
inline const QString& USER_DIR()
{
    static const QString path = QDir::homePath() + QStringLiteral("/.") + QStringLiteral("QVN");
    return path;
}
inline const QString& SETTINGS_FILE()
{
    static const QString path = USER_DIR() + QStringLiteral("/settings3.ini");
    return path;
}
inline const QString& DATA_DIR_DEFAULT()
{
    static const QString path = USER_DIR() + QStringLiteral("/tracks");
    return path;
}
inline const QString& WORKSPACE_DIR_DEFAULT()
{
    static const QString path = USER_DIR() + QStringLiteral("/workspace");
    return path;
}
inline const QString& DERIVED_DIR_DEFAULT()
{
    static const QString path = USER_DIR() + QStringLiteral("/temp");
    return path;
}

// Settings groups and keys (AppSettings reads and writes them).
inline constexpr const char MAINWINDOW_GROUP[] = "mainwindow";
inline constexpr const char POS_KEY[] = "pos";
inline constexpr const char SIZE_KEY[] = "size";
inline constexpr const char STATE_KEY[] = "state";
inline constexpr const char IS_MAXIMIZED_KEY[] = "isMaximized";

inline constexpr const char DATA_SESSION_GROUP[] = "dataSession";
inline constexpr const char SESSION_KEY[] = "session";
inline constexpr const char SESSION_LAP_KEY[] = "sessionLap";
inline constexpr const char REFERENCE_SESSION_KEY[] = "referenceSession";
inline constexpr const char REFERENCE_LAP_NUMBER_KEY[] = "referenceLapNumber";
inline constexpr const char REFERENCE_TIME_BEGIN_KEY[] = "referenceTimeBegin";
inline constexpr const char REFERENCE_TIME_END_KEY[] = "referenceTimeEnd";
// The session text of a slot that holds no archive.
inline constexpr const char INVALID_SESSION[] = "Invalid";

inline constexpr const char DIRECTORIES_GROUP[] = "directories";
inline constexpr const char DATA_DIR_KEY[] = "dataDir";
inline constexpr const char WKS_DIR_KEY[] = "wksDir";
inline constexpr const char DERIVED_DIR_KEY[] = "derivedDir";

inline constexpr const char LANGUAGE_GROUP[] = "language";
inline constexpr const char LANGUAGE_KEY[] = "language";

inline constexpr const char CAR_ID_GROUP[] = "carIdInfo";
inline constexpr const char CAR_ID_KEY[] = "carId";

inline constexpr const char MEASURE_UNITS_GROUP[] = "measureUnits";
inline constexpr const char DISTANCE_UNIT_KEY[] = "distance";
inline constexpr const char TEMPERATURE_UNIT_KEY[] = "temperature";
inline constexpr const char PRESSURE_UNIT_KEY[] = "pressure";

inline constexpr const char RECENT_LIST_GROUP[] = "Recent List";
inline constexpr const char RECENT_ARCHIVE_LIST_KEY[] = "recentArchiveList";
inline constexpr const char RECENT_WORKSPACE_LIST_KEY[] = "recentWorkspaceList";
// Entries a recent list keeps.
inline constexpr int MAX_RECENT_FILES = 5;

// Settings group and key of the explorer's hidden-channels access code (ten
// lowercase letters and digits); without it no search text shows them.
inline constexpr const char EXPLORER_GROUP[] = "explorer";
inline constexpr const char HIDDEN_CHANNELS_CODE_KEY[] = "hiddenChannelsCode";

} // namespace AppConstants

// The current folders: start folders of the file dialogs and the derived-data
// folder of every archive open. Empty until the start-up sets them.
inline QString CURRENT_DATA_DIR;
inline QString CURRENT_WORKSPACE_DIR;
inline QString CURRENT_DERIVED_DIR;

#endif
