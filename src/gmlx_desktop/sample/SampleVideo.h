// A session video made from GStreamer's still colour bars by gst-launch-1.0:
// 320x240 at 25 fps, H.264 in MP4 (MPEG-4 part 2 where no H.264 encoder is
// installed), under 2 MB for ten minutes. The sample sessions' videos and the player's tests use it.
#ifndef GMLX_SAMPLE_VIDEO_H
#define GMLX_SAMPLE_VIDEO_H

#include <QString>

namespace SampleVideo {

// True when gst-launch-1.0 and gst-inspect-1.0 are on the PATH.
bool toolsFound();

// Writes a video of `durationMs` (whole frames of 40 ms) at `path`, replacing
// it only once the video is complete; false with the reason in `error`.
bool write(const QString& path, unsigned int durationMs, QString* error);

} // namespace SampleVideo

#endif
