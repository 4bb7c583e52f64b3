#pragma once
// The route job's input: a track file, an NMEA log of RMC or GGA sentences,
// or a TAB-separated list of latitude, longitude and altitude. The reader
// recognises the kind, decodes each line and resamples every straight piece
// between two file points at a fixed step, keeping the points that fall
// inside the picture's frame as the input columns of the route table. In
// output mode every line read is also handed to the caller, as soon as it
// is read. Pure logic over the file and a frame: the job's window and
// progress come in as hooks.
#include <QString>

#include <cstdint>
#include <functional>
#include <vector>

#include "geodesy/transforms.h"

namespace route {

enum RouteFileKind : int16_t { kCoordinateList = 0, kTrackRoute = 1, kRmcLog = 2, kGgaLog = 3 };

constexpr qint64 kRouteFileByteLimit = 64LL * 1024 * 1024;
constexpr int32_t kRouteFileLineLimit = 99999;
constexpr qsizetype kRouteLineLimit = 64 * 1024;
constexpr int32_t kRoutePointLimit = 1000000;

// The four input columns of the route table, one row per stored point.
struct RouteInputColumns {
  std::vector<float> Latitude, Longitude, FileAltitude;
  std::vector<uint8_t> SegmentStart;  // 1: first point of a run inside the picture
  int32_t Count() const { return static_cast<int32_t>(Latitude.size()); }
};

// One line as decoded, handed to the caller in output mode.
struct RouteLine {
  int32_t number = 0;  // 1.. in the data
  float latitude = 0, longitude = 0, altitude = 0;
  bool segmentBreak = false;
};

struct RouteReadRequest {
  QString path;
  double stepMetres = 100;
  geodesy::PictureFrame frame;
  bool outputMode = false;
  // Called at the start and then at most once a second while counting and
  // reading; false stops the job.
  std::function<bool()> pump;
  std::function<void(int32_t lineCount)> lineCount;  // the number of lines to read (ProgressMaximum)
  // Output mode: every line as decoded, as soon as it is read, with the
  // run flag (the last resampled point lay inside the picture).
  std::function<void(const RouteLine& line, bool insidePicture)> perLine;
};

enum class RouteReadStatus {
  kRead,     // the columns hold the route (perhaps no point inside the picture)
  kStopped,  // the job was stopped
  kRefused,  // a file the reader does not take: message names it
};

struct RouteReadResult {
  RouteReadStatus status = RouteReadStatus::kRefused;
  RouteFileKind kind = kCoordinateList;
  bool nmea = false;        // an NMEA log: the mobile end's elevation comes from the terrain
  // A point's line gave an altitude: every track line, a list line with a
  // third field; never an NMEA log (its altitudes are 0, not the file's).
  bool altitudes = false;
  double altitudeFactor = 1;
  int32_t lines = 0;        // lines to read
  RouteInputColumns columns;
  QString message;          // why a file was refused, or a limit reached
};

// Reads and resamples the whole route. The columns are filled only by a
// complete read.
RouteReadResult ReadRouteFile(const RouteReadRequest& request);
// The same over bytes already read (tests and the fuzz program).
RouteReadResult ReadRouteBytes(const QByteArray& bytes, const RouteReadRequest& request);

// A decoded point the reader takes: finite, latitude within 90 degrees and
// longitude within 360 (tracks that count east from 0 to 360 included).
// Another makes the reader refuse the file at its line.
bool IsOnTheEarth(float latitude, float longitude);

// The longitude step from one route point to the next, taken the short way
// round: to - from brought within +-180 degrees, so that a piece across the
// 180 degree meridian (or across 0 in a track counted east from 0 to 360)
// is the short piece between its points, not one round the earth.
double LongitudeStep(double from, double to);

// Degrees and minutes (ddmm.mmmm for latitudes with 2 degree digits,
// dddmm.mmmm for longitudes with 3) with a hemisphere; negated unless the
// hemisphere is exactly "N" or "E" in any case. False when the text is too
// short to split.
bool DecodeNmeaAngle(const QString& text, int degreeDigits, const QString& hemisphere, float& value);

}  // namespace route
