// The application's common constants and shared enumerations.
#ifndef GMLX_APP_CONSTANTS_H
#define GMLX_APP_CONSTANTS_H

#include <QDir>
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

namespace AppConstants {

// The hidden per-user folder under the home folder.
inline QString userFolder()
{
    return QDir::homePath() + QStringLiteral("/.QVN");
}

// The INI settings file.
inline QString SETTINGS_FILE()
{
    return userFolder() + QStringLiteral("/settings3.ini");
}

// Data, workspace and derived-data folders inside the per-user folder.
inline QString DATA_FOLDER()
{
    return userFolder() + QStringLiteral("/tracks");
}
inline QString WORKSPACE_FOLDER()
{
    return userFolder() + QStringLiteral("/workspace");
}
inline QString DERIVED_FOLDER()
{
    return userFolder() + QStringLiteral("/temp");
}

// Settings group and keys of the measurement units.
inline constexpr const char* MEASURE_UNITS_GROUP = "measureUnits";
inline constexpr const char* DISTANCE_UNIT_KEY = "distance";
inline constexpr const char* TEMPERATURE_UNIT_KEY = "temperature";
inline constexpr const char* PRESSURE_UNIT_KEY = "pressure";

// Settings group and key of the explorer's hidden-channels access code (ten
// lowercase letters and digits); without it no search text shows them.
inline constexpr const char* EXPLORER_GROUP = "explorer";
inline constexpr const char* HIDDEN_CHANNELS_CODE_KEY = "hiddenChannelsCode";

} // namespace AppConstants

#endif
