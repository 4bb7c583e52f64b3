#pragma once
// CADRG charts: a frame file is a NITF file whose image holds 6 x 6
// subframes of 256 x 256 pixels, coded by vector quantisation of 4 x 4
// pixel kernels with colour tables. DecodeCadrgFrame reads the fixed fields
// it needs, checks every offset and length against the file before it reads
// or allocates, and decodes a frame that overlaps the picture into 1536 x
// 1536 pixels; MergeCadrg pastes every such frame of a chart folder.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <functional>

#include "core/jobsink.h"
#include "core/pixelarray.h"
#include "imagery/mergetarget.h"
#include "pictures/warp.h"

namespace imagery {

// The box of the last frame whose corners were read (north and east positive).
struct CadrgBoundsRecord {
  float MinLatitude = 90, MaxLatitude = -90, MinLongitude = 180, MaxLongitude = -180;
};
CadrgBoundsRecord& CadrgFrameBounds();

inline constexpr int32_t kCadrgFrameSide = 1536;

// The big-endian number of n (1..4) bytes at `at`; false when the bytes are
// not there or the number is 2^31 or more.
bool ReadBigEndian(const QByteArray& bytes, qsizetype at, int n, int32_t& value);

// One corner of IGEOLO ("451530N0734500W"); false when a digit is missing.
bool ParseCadrgCorner(const QByteArray& text, double& latitude, double& longitude);

// What decoding one frame file gave: whether the frame overlaps the box
// (strictly) and was decoded, and whether its corners were read, with the
// box they give.
struct CadrgFrameResult {
  bool decoded = false;
  bool cornersRead = false;
  CadrgBoundsRecord bounds;
};

// Decodes a frame file that overlaps the picture's box into frame (white
// where nothing is drawn). Touches nothing but its arguments, so workers
// decode frames ahead of the merge. A result that is not decoded leaves
// frame as it was, except after a stop (running answering false), which may
// leave it partly drawn.
CadrgFrameResult DecodeCadrgFrameAlone(const QString& path, float minLatitude, float minLongitude, float maxLatitude,
                                       float maxLongitude, core::PixelArray& frame,
                                       const std::function<bool()>& running);

// The same on the window thread: CadrgFrameBounds takes the box of a frame
// whose corners were read; true when it was decoded.
bool DecodeCadrgFrame(const QString& path, float minLatitude, float minLongitude, float maxLatitude,
                      float maxLongitude, core::PixelArray& frame, const std::function<bool()>& running);

// Pastes every overlapping frame of the folder tree (candidates in
// case-blind name order, so the later one wins where frames overlap) into
// the target, each as a latitude/longitude rectangle; ends with the keep
// question "CADRG" unless stopped. Frames are decoded ahead on worker threads
// (core::StudyThreads) and pasted in candidate order, so the pixels do not
// depend on the number of threads. A stop during a frame pastes nothing of
// it; the frames after it are not decoded.
void MergeCadrg(int16_t mode, MergeTarget& target, const QString& chartFolder, float contrast, float brightness,
                core::JobSink& sink);

}  // namespace imagery
