// The session video of the player's tests, made at test time: five seconds
// of GStreamer's test pattern encoded to H.264 in MP4 by gst-launch-1.0
// (MPEG-4 part 2 where no H.264 encoder is installed).
#ifndef ORVANE_TEST_VIDEO_H
#define ORVANE_TEST_VIDEO_H

#include <QString>

namespace TestVideo {
constexpr int kDurationMs = 5000;

// Writes the video at `path`; false with the reason in `error`.
bool write(const QString& path, QString* error);
} // namespace TestVideo

#endif
