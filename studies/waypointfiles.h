#pragma once
// The address points of the best-site search, read from one of three text
// files by its extension: a track (.plt: latitude, longitude and altitude in
// metres or feet, from line 7 on), a label file (.dat: latitude and
// longitude, from line 2 on) or a unit list (.txt, TAB separated: latitude,
// longitude and elevation, from line 2 on). Every line counts, empty ones
// too; a file is read whole or refused with a reason that names the line.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <vector>

namespace studies {

struct Waypoint {
  float Latitude = 0;   // degrees north
  float Longitude = 0;  // degrees east
  float Height = 0;     // metres (0 in a label file)
};

enum class WaypointFormat : uint8_t { Unknown, Track, Labels, UnitList };

// By the path's extension, in any case: plt, dat, txt.
WaypointFormat WaypointFormatOf(const QString& path);

constexpr int32_t kMaxWaypoints = 1024;
constexpr qint64 kMaxWaypointFileBytes = 16 << 20;

struct WaypointRead {
  enum Status : uint8_t { Ok, UnknownExtension, CannotOpen, NotAFile, TooLarge, NotANumber, NoPoint, TooManyPoints };
  Status status = Ok;
  int32_t line = 0;      // NotANumber, TooManyPoints: the line (1 = the first)
  QString field;         // NotANumber: the field's text
  bool heights = false;  // the file gives heights (not a label file)
  std::vector<Waypoint> points;
  bool ok() const { return status == Ok; }
};

// The points of a file's bytes (code page 1256 text) in the given format.
WaypointRead DecodeWaypoints(const QByteArray& bytes, WaypointFormat format);
// The file at path, by its extension; at most kMaxWaypointFileBytes. A name
// that is there but names no regular file (a folder, a pipe) is NotAFile.
WaypointRead ReadWaypointFile(const QString& path);
// NotAFile where the name is there but is not a regular file, CannotOpen
// where it is not there, Ok for a regular file (followed through links).
WaypointRead::Status WaypointFileKind(const QString& path);

// The message for a refused file, naming it (and the line): the maximum of
// 1024 points in the words the search has always used, the other reasons
// after "waypoint file: path".
QString WaypointReadMessage(const WaypointRead& read, const QString& path);

}  // namespace studies
