// The session video of the player's tests, made at test time: five seconds
// of the sample sessions' video.
#ifndef ORVANE_TEST_VIDEO_H
#define ORVANE_TEST_VIDEO_H

#include "sample/SampleVideo.h"

namespace TestVideo {
constexpr unsigned int kDurationMs = 5000;

// Writes the video at `path`; false with the reason in `error`.
inline bool write(const QString& path, QString* error)
{
    return SampleVideo::write(path, kDurationMs, error);
}
} // namespace TestVideo

#endif
