// The sample data the application is shipped and tried with: a session of a
// car lapping the circuit "Valmora", its GPX track and the two factory
// workspaces built from it, written by the project's own code at build time.
//
// Layout under the output folder:
//   sample/Valmora/001_Valmora.hdf5  session of an "MX11"
//   sample/Valmora/002_Valmora.hdf5  session of an "MX31R" with a debug message
//   sample/Valmora/001_Valmora.mp4   session videos as long as the sessions
//   sample/Valmora/002_Valmora.mp4   (see SampleVideo.h)
//   sample/Valmora/Valmora.gpx       start line and sector lines at a third
//                                    and two thirds of the lap
//   default.wks                      workspace of the first session
//   default_kwtr.wks                 workspace of the second
#ifndef GMLX_SAMPLE_DATA_H
#define GMLX_SAMPLE_DATA_H

#include "SyntheticSession.h"

#include <QString>

class WorkspaceDataModel;

namespace SampleData {

constexpr const char* kCircuit = "Valmora";
constexpr const char* kSessionFile = "001_Valmora.hdf5";
constexpr const char* kKwtrSessionFile = "002_Valmora.hdf5";
constexpr const char* kVideoFile = "001_Valmora.mp4";
constexpr const char* kKwtrVideoFile = "002_Valmora.mp4";
constexpr const char* kTrackFile = "Valmora.gpx";
constexpr const char* kWorkspaceFile = "default.wks";
constexpr const char* kKwtrWorkspaceFile = "default_kwtr.wks";
constexpr const char* kCarModel = "MX11";
constexpr const char* kKwtrCarModel = "MX31R";
constexpr const char* kDebugMessage = "NCM_DBG_MOT_TRQ";
constexpr int kLaps = 7;
constexpr int kInvalidLap = 3;
constexpr int kSectors = 3; // the start line and two sector lines split the lap

// The sessions' options; `kwtr` for the second vehicle's session.
SyntheticSessionOptions sessionOptions(bool kwtr);

// Writes the session's circuit as a closed GPX track named `name`: the start
// marker at the lap line and a sector marker on a point placed exactly at
// each of its marker fractions. False with `error` set when it fails.
bool writeTrack(const SyntheticSession& session, const QString& name, const QString& path, QString* error);

// Writes at `path` (replacing it) the workspace of the session `archive`,
// opening on one empty layout as the factory workspaces do. False with
// `error` set when it fails.
bool writeWorkspace(WorkspaceDataModel* model, const QString& path, const QString& archive, QString* error);

// The circuit folder "sample/Valmora" under `outDir`.
QString circuitFolder(const QString& outDir);

// Writes everything under `outDir` (created when missing), replacing what is
// there. Without gst-launch-1.0 the videos are left out and `videosSkipped`
// is set. False with `error` set when any file fails.
bool write(const QString& outDir, QString* error, bool* videosSkipped);

} // namespace SampleData

#endif
